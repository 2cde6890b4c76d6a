// Writing files that a path names without harm to what the path points at (platform/file_out.cpp):
// a file written whole goes into a new file beside the path, which then takes the path's place
// in one step, so that a reader never sees half of it and a symbolic link there is replaced
// rather than followed; a log opened to append is created only as a new file, never through a
// symbolic link.
#pragma once

#include <cstdio>
#include <string>

// A file being written whole for a path.
struct BkFileOut {
    std::FILE* fp = nullptr;
    std::string temp;  // the new file beside the path; empty when writing into a device in place
};

// Opens a new file beside `path` for writing (binary); where `path` names a device or a pipe
// (POSIX), opens that itself instead, without following a symbolic link. False with errno set.
bool bk_file_out_open(const std::string& path, BkFileOut& out);

// Closes the file and moves the new file over `path`, replacing a file or a symbolic link there
// (never the link's target). False with errno set; the new file is then removed.
bool bk_file_out_commit(BkFileOut& out, const std::string& path);

// Closes the file and removes the new file, after a failed write.
void bk_file_out_discard(BkFileOut& out);

// Opens `path` to append text: an existing file as it is; a missing one created new, never
// through a symbolic link (POSIX: O_CREAT | O_EXCL | O_NOFOLLOW). Null with errno set.
std::FILE* bk_open_append(const std::string& path);

// True when `path` is a symbolic link whose target does not exist (never on Windows).
bool bk_is_dangling_link(const std::string& path);
