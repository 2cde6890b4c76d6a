// The file calls of file_calls.h and bk_is_dangling_link in their Windows form.
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "framework/platform/file_calls.h"
#include "framework/platform_file.h"

// The one KERNEL32 call needed here, declared by hand so that <windows.h> stays in the backend.
extern "C" __declspec(dllimport) int __stdcall MoveFileExA(const char* from, const char* to,
                                                           unsigned long flags);

namespace {

constexpr unsigned long kMoveReplaceExisting = 0x1, kMoveWriteThrough = 0x8;

int open_flags(const std::string& path, int flags) {
    int fd = -1;
    return _sopen_s(&fd, path.c_str(), flags, _SH_DENYNO, _S_IREAD | _S_IWRITE) == 0 ? fd : -1;
}

}  // namespace

int bk_file_create_new(const std::string& name) {
    return open_flags(name, _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY);
}

int bk_file_open_append(const std::string& path) {
    int fd = open_flags(path, _O_CREAT | _O_EXCL | _O_WRONLY | _O_APPEND | _O_TEXT);
    return fd < 0 && errno == EEXIST ? open_flags(path, _O_WRONLY | _O_APPEND | _O_TEXT) : fd;
}

// Windows keeps no device files in folders.
int bk_file_open_device(const std::string&) { return -1; }

std::FILE* bk_file_stream(int fd, const char* mode) {
    std::FILE* fp = _fdopen(fd, mode);
    if (fp) return fp;
    const int saved = errno;
    _close(fd);
    errno = saved;
    return nullptr;
}

void bk_file_remove(const std::string& name) { _unlink(name.c_str()); }

bool bk_file_replace(const std::string& from, const std::string& to) {
    if (MoveFileExA(from.c_str(), to.c_str(), kMoveReplaceExisting | kMoveWriteThrough))
        return true;
    errno = EACCES;
    return false;
}

bool bk_is_dangling_link(const std::string&) { return false; }
