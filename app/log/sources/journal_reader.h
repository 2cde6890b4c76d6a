// The systemd journal read through libsystemd's sd-journal: the system's journal or the files of
// one directory, its boots, and the kernel entries of one boot, oldest first, then as they arrive.
// Where the build has no libsystemd (and on Windows) every call answers that the journal is not
// available.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/log/sources/journal_line.h"

struct Journal;  // an open journal, defined by the reader
struct JournalClose {
    void operator()(Journal* j) const;
};
using JournalPtr = std::unique_ptr<Journal, JournalClose>;

// One boot the journal holds: its 32-hex-digit ID and the times of its first and last entry.
struct JournalBoot {
    std::string id;
    uint64_t first_usec = 0;
    uint64_t last_usec = 0;
};

// Whether this build can read the journal at all.
bool journal_available();

// The message of a journal that cannot be used: "ringscan: the systemd journal is not available on
// this system".
const char* journal_unavailable_message();

// Opens the system's journal (`dir` null) or the journal files in `dir` and its machine folders.
// A file that is corrupt or truncated is left out with one line in `warnings`. Null with
// "ringscan: cannot read the journal: REASON" in `error` when nothing can be read.
JournalPtr journal_open(const std::string* dir, std::vector<std::string>& warnings,
                        std::string& error);

// Whether the journal files' pages that libsystemd maps are kept under a bound of some 24 MB (the
// default), or left to the kernel: faster, but a whole journal read counts its files' size in
// this process's resident size.
void journal_bound_pages(Journal& j, bool bounded);

// Every boot of the journal, oldest first; false with the reason in `error`.
bool journal_boots(Journal& j, std::vector<JournalBoot>& boots, std::string& error);

// The ID of the boot this system is running; false when the system does not tell.
bool journal_running_boot(std::string& id);

// From here on, journal_next gives the kernel entries of the boot `boot_id` (empty: of any boot),
// oldest first.
bool journal_select_boot(Journal& j, const std::string& boot_id, std::string& error);

// From here on, journal_next starts at the first entry at or after `usec` (microseconds since
// the epoch) among those journal_select_boot chose; false with the reason in `error`.
bool journal_seek_time(Journal& j, int64_t usec, std::string& error);

// The next entry into `entry` (its message stays valid until the next call), its PRIORITY read
// only `with_priority`: 1, or 0 at the end, or -1 with the reason in `error`. Entries without
// MESSAGE are passed over.
int journal_next(Journal& j, bool with_priority, JournalEntry& entry, std::string& error);

// Waits until the journal has changed, `stop_fd` is readable or `out_fd` failed or hung up (its
// reader has gone: `out_gone` is set): true then, false with the reason in `error`.
bool journal_wait(Journal& j, int stop_fd, int out_fd, bool& out_gone, std::string& error);
