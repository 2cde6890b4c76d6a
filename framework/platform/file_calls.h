// The system calls behind framework/platform_file.h, one form per system (platform/posix/file.cpp,
// platform/win32/file.cpp), for platform/file_out.cpp only. Each returns -1 or false with errno
// set on failure.
#pragma once

#include <cstdio>
#include <string>

// Creates `name` as a new file to write (binary), never through a symbolic link.
int bk_file_create_new(const std::string& name);

// Opens `path` to append text: created new (never through a symbolic link) when missing, else the
// existing file as it is.
int bk_file_open_append(const std::string& path);

// Opens the device, pipe or socket at `path` to write in place, without following a symbolic
// link; -1 with errno untouched when `path` names anything else (or nothing).
int bk_file_open_device(const std::string& path);

// A stream on `fd`; null, fd closed and errno kept, when none can be made.
std::FILE* bk_file_stream(int fd, const char* mode);

void bk_file_remove(const std::string& name);

// Moves `from` over `to` in one step, replacing a file or a symbolic link there.
bool bk_file_replace(const std::string& from, const std::string& to);
