// The framework's general calls in their POSIX form: folders, streams, pipes, waits, and what
// the system tells about itself.
#include "framework/platform.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "framework/platform/internal.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

bool bk_make_dir(const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }

bool bk_is_terminal(std::FILE* fp) { return isatty(fileno(fp)) != 0; }

bool bk_utc_time(std::time_t t, std::tm& out) { return gmtime_r(&t, &out) != nullptr; }

bool bk_local_time(std::time_t t, std::tm& out, long& utc_offset) {
    if (!localtime_r(&t, &out)) return false;
    utc_offset = out.tm_gmtoff;
    return true;
}

// The write end never blocks: a signal handler writing into a full pipe must not stall the thread
// it interrupted, and a full pipe already holds a wake-up byte.
bool bk_make_pipe(int fds[2]) {
    int made[2];
    if (pipe2(made, O_CLOEXEC) != 0) return false;
    const int flags = fcntl(made[1], F_GETFL);
    if (flags < 0 || fcntl(made[1], F_SETFL, flags | O_NONBLOCK) != 0) {
        close(made[0]);
        close(made[1]);
        return false;
    }
    fds[0] = made[0];
    fds[1] = made[1];
    return true;
}

// errno is kept, since a signal handler calls this in the middle of other code.
void bk_write_wake_byte(int fd) {
    const int saved = errno;
    const char one = 1;
    ssize_t n = write(fd, &one, 1);
    (void)n;  // EAGAIN: a full pipe already holds a wake-up byte
    errno = saved;
}

void bk_wait_readable(int fd, int timeout_ms) {
    struct pollfd p = {fd, POLLIN, 0};
    (void)poll(&p, 1, timeout_ms);  // readable, timed out or interrupted: the caller looks again
}

// The end of input and errors count too: a read then returns at once.
bool bk_input_ready(int fd) {
    struct pollfd p = {fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

// Standard output is watched for errors and hang-ups only (no events asked): a reader that has
// gone shows there at once, not at the next write.
bool bk_wait_input(int fd, int wake_fd, int out_fd) {
    struct pollfd p[3] = {{fd, POLLIN, 0}, {wake_fd, POLLIN, 0}, {out_fd, 0, 0}};  // -1 skipped
    (void)poll(p, 3, -1);  // input, a wake byte or a signal: the caller looks again
    return !(p[2].revents & (POLLERR | POLLHUP));
}

// Before any other file is opened, the lowest free number is the closed one.
void bk_fill_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int null_fd = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null_fd < 0 || null_fd == fd) continue;
        dup2(null_fd, fd);
        close(null_fd);
    }
}

// "e": close-on-exec.
std::FILE* bk_open_file(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), (std::string(mode) + "e").c_str());
}

double bk_read_uptime() {
    double seconds = 0.0;
    std::FILE* fp = bk_open_file("/proc/uptime", "r");
    if (!fp) return 0.0;
    if (std::fscanf(fp, "%lf", &seconds) != 1) seconds = 0.0;
    std::fclose(fp);
    return seconds;
}

unsigned bk_count_processes() {
    DIR* dir = opendir("/proc");
    if (!dir) return 0;
    unsigned count = 0;
    while (struct dirent* entry = readdir(dir)) {
        if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9') ++count;
    }
    closedir(dir);
    return count;
}

std::string bk_host_name() {
    char name[256] = {0};
    if (gethostname(name, sizeof name - 1) != 0) return std::string();
    return name;
}

long bk_process_id() { return long(getpid()); }

const char kPathSeparators[] = "/";
