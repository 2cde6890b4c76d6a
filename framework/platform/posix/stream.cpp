// Reading files, pipes and child processes as they grow, the POSIX form of each call that
// following a log needs.
#include <cerrno>

#include "framework/platform.h"
#include "framework/platform/internal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/inotify.h>
#endif

int bk_open_read(const std::string& path) { return open(path.c_str(), O_RDONLY | O_CLOEXEC); }

long bk_read_some(int fd, char* dst, size_t room) {
    for (;;) {
        ssize_t n = read(fd, dst, room);
        if (n >= 0 || errno != EINTR) return long(n);
    }
}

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
// read and dropped. A watch fd of -1 leaves the timer and the wake byte.
void bk_watch_wait(BkFileWatch& w, int wake_fd, int timeout_ms) {
    struct pollfd p[2] = {{w.fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
    if (poll(p, 2, timeout_ms) <= 0 || !(p[0].revents & POLLIN)) return;
    alignas(8) char notices[4096];
    while (read(w.fd, notices, sizeof notices) > 0) {
    }
}

// The child runs only async-signal-safe calls between fork and exec; the argument list is built
// before the fork.
bool bk_start_reader(const std::string& program, const std::vector<std::string>& args,
                     BkReader& r) {
    std::vector<const char*> argv{program.c_str()};
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return false;
#if defined(F_SETPIPE_SZ)
    fcntl(out[0], F_SETPIPE_SZ, 1 << 20);  // a program that writes fast wakes the reader less
#endif
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        dup2(out[1], 1);
        int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) dup2(null_fd, 2);
        execvp(argv[0], const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return false;
    }
    setpgid(pid, pid);  // also here, so that the group exists before anything signals it
    r.fd = out[0];
    r.pid = pid;
    return true;
}

// An ended program not yet waited for keeps its group id, so the kill reaches no one else.
int bk_end_reader(BkReader& r, bool output_ended) {
    if (r.pid > 0 && !output_ended) kill(-pid_t(r.pid), SIGTERM);
    if (r.fd >= 0) close(r.fd);
    int st = 0, status = -1;
    pid_t got = -1;
    while (r.pid > 0 && (got = waitpid(pid_t(r.pid), &st, 0)) < 0 && errno == EINTR) {
    }
    if (got > 0) status = WIFSIGNALED(st) ? 128 + WTERMSIG(st) : WEXITSTATUS(st);
    r.fd = -1;
    r.pid = -1;
    return status;
}
