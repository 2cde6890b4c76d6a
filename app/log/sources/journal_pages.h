// Keeping the pages of the journal files that libsystemd maps from growing this process's
// resident size without bound (journal_reader.cpp). Linux only: it reads /proc/self.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Whether `path` names a journal file: *.journal, or *.journal~ (one journald set aside).
bool journal_file_name(const std::string& path);

// The bytes of mapped files that count in this process's resident size (the "shared" field of
// /proc/self/statm), 0 when the system does not tell.
long journal_pages_resident();

// Whether `line`, one line of /proc/self/maps, is a mapping whose pages may be let go: shared and
// read-only (exactly "r--s"), past the file's first bytes, of a file named *.journal or
// *.journal~ inside one of `folders` (absolute, without symbolic links, as the kernel names them).
// Its address range into `from` and `to`.
bool journal_pages_line(const std::string& line, const std::vector<std::string>& folders,
                        uintptr_t& from, uintptr_t& to);

// Drops this process's pages of every mapping journal_pages_line accepts; false when
// /proc/self/maps cannot be read or the kernel refuses a mapping.
bool journal_pages_let_go(const std::vector<std::string>& folders);
