// Reading files, pipes and child processes as they grow: the POSIX and the Windows form of each
// call that following a log needs.
#include <cerrno>

#include "framework/platform.h"

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>

int bk_open_read(const std::string& path) { return _open(path.c_str(), _O_RDONLY | _O_BINARY); }

long bk_read_some(int fd, char* dst, size_t room) {
    unsigned n = room < 0x7fffffffu ? unsigned(room) : 0x7fffffffu;
    return _read(fd, dst, n);
}

void bk_close_fd(int fd) { _close(fd); }

#else

#include <fcntl.h>
#include <unistd.h>

int bk_open_read(const std::string& path) { return open(path.c_str(), O_RDONLY | O_CLOEXEC); }

long bk_read_some(int fd, char* dst, size_t room) {
    for (;;) {
        ssize_t n = read(fd, dst, room);
        if (n >= 0 || errno != EINTR) return long(n);
    }
}

void bk_close_fd(int fd) { close(fd); }

#endif
