// The file calls of file_calls.h and bk_is_dangling_link in their POSIX form.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "framework/platform/file_calls.h"
#include "framework/platform_file.h"

int bk_file_create_new(const std::string& name) {
    return open(name.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0666);
}

int bk_file_open_append(const std::string& path) {
    int fd = open(path.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_APPEND | O_CLOEXEC,
                  0666);
    return fd < 0 && errno == EEXIST ? open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC) : fd;
}

// A device node moved away would be gone from the system: such a path is written in place.
int bk_file_open_device(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode) ||
        S_ISDIR(st.st_mode))
        return -1;
    const int saved = errno;
    int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat opened;
    if (fd >= 0 && (fstat(fd, &opened) != 0 || S_ISREG(opened.st_mode))) {
        close(fd);  // replaced by a file meanwhile: the new file beside it serves
        fd = -1;
    }
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    errno = saved;
    return fd;
}

std::FILE* bk_file_stream(int fd, const char* mode) {
    std::FILE* fp = fdopen(fd, mode);
    if (fp) return fp;
    const int saved = errno;
    close(fd);
    errno = saved;
    return nullptr;
}

void bk_file_remove(const std::string& name) { unlink(name.c_str()); }

bool bk_file_replace(const std::string& from, const std::string& to) {
    return rename(from.c_str(), to.c_str()) == 0;
}

bool bk_is_dangling_link(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0;
}
