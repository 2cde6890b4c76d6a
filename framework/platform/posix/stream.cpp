// Reading files and pipes as they grow, the POSIX form of each call that following a log needs
// (the programs read while they run are in child.cpp).
#include "framework/platform.h"
#include "framework/platform/internal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/inotify.h>
#endif

int bk_open_read(const std::string& path) { return open(path.c_str(), O_RDONLY | O_CLOEXEC); }

long bk_read_some(int fd, char* dst, size_t room) { return long(read(fd, dst, room)); }

void bk_close_fd(int fd) { close(fd); }

BkFileState bk_fd_state(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 ? state_of(st, S_ISREG(st.st_mode), st.st_ino) : BkFileState{};
}

BkFileState bk_path_state(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? state_of(st, S_ISREG(st.st_mode), st.st_ino)
                                        : BkFileState{};
}

bool bk_rewind(int fd) { return lseek(fd, 0, SEEK_SET) == 0; }

#if defined(__linux__)

// The file's own changes, and the folder's new entries: a replaced file appears as one of those.
constexpr uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF |
                                 IN_DELETE_SELF;
constexpr uint32_t kFolderEvents = IN_CREATE | IN_MOVED_TO;

static std::string folder_of(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool bk_watch_start(BkFileWatch& w, const std::string& path) {
    w.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (w.fd < 0) return false;
    if (inotify_add_watch(w.fd, folder_of(path).c_str(), kFolderEvents) >= 0) {
        bk_watch_file(w, path);
        if (w.file_wd >= 0) return true;
    }
    bk_watch_stop(w);
    return false;
}

void bk_watch_file(BkFileWatch& w, const std::string& path) {
    if (w.fd < 0) return;
    if (w.file_wd >= 0) (void)inotify_rm_watch(w.fd, w.file_wd);  // gone with a deleted file
    w.file_wd = inotify_add_watch(w.fd, path.c_str(), kFileEvents);
}

void bk_watch_stop(BkFileWatch& w) {
    if (w.fd >= 0) close(w.fd);
    w.fd = -1;
    w.file_wd = -1;
}

#else

bool bk_watch_start(BkFileWatch&, const std::string&) { return false; }

void bk_watch_file(BkFileWatch&, const std::string&) {}

void bk_watch_stop(BkFileWatch&) {}

#endif

// Notices only say that something changed; the caller looks at the file itself, so they are
// read and dropped. A watch fd of -1 leaves the timer, the wake byte and the output.
bool bk_watch_wait(BkFileWatch& w, int wake_fd, int out_fd, int timeout_ms) {
    struct pollfd p[3] = {{w.fd, POLLIN, 0}, {wake_fd, POLLIN, 0}, {out_fd, 0, 0}};
    if (poll(p, 3, timeout_ms) <= 0) return true;
    if (p[2].revents & (POLLERR | POLLHUP)) return false;
    if (!(p[0].revents & POLLIN)) return true;
    alignas(8) char notices[4096];
    while (read(w.fd, notices, sizeof notices) > 0) {
    }
    return true;
}
