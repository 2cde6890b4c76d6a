// Reading files, pipes and child processes as they grow, the Windows form of each call that
// following a log needs.
#include <cerrno>

#include "framework/platform.h"
#include "framework/platform/internal.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <thread>

int bk_open_read(const std::string& path) { return _open(path.c_str(), _O_RDONLY | _O_BINARY); }

long bk_read_some(int fd, char* dst, size_t room) {
    unsigned n = room < 0x7fffffffu ? unsigned(room) : 0x7fffffffu;
    return _read(fd, dst, n);
}

void bk_close_fd(int fd) { _close(fd); }

// Windows has no inodes: a file's creation time tells a new file at the same path from the old.
BkFileState bk_fd_state(int fd) {
    struct _stat64 st;
    return _fstat64(fd, &st) == 0 ? state_of(st, (st.st_mode & _S_IFREG) != 0, st.st_ctime)
                                  : BkFileState{};
}

BkFileState bk_path_state(const std::string& path) {
    struct _stat64 st;
    return _stat64(path.c_str(), &st) == 0 ? state_of(st, (st.st_mode & _S_IFREG) != 0, st.st_ctime)
                                           : BkFileState{};
}

bool bk_rewind(int fd) { return _lseeki64(fd, 0, SEEK_SET) == 0; }

// No change notices here: the caller looks on its timer.
bool bk_watch_start(BkFileWatch&, const std::string&) { return false; }

void bk_watch_file(BkFileWatch&, const std::string&) {}

// Steps of 125 ms: a stop is seen within an eighth of a second, and the looks at the wake pipe
// stay under 10 a second.
bool bk_watch_wait(BkFileWatch&, int wake_fd, int, int timeout_ms) {
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::milliseconds(timeout_ms);
    while (wake_fd < 0 || !bk_input_ready(wake_fd)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now());
        if (left.count() <= 0) return true;
        std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(125)));
    }
    return true;
}

void bk_watch_stop(BkFileWatch&) {}

bool bk_start_reader(const std::string& program, const std::vector<std::string>& args,
                     BkReader& r) {
    r.stream = bk_open_command(program, args);
    if (!r.stream) return false;
    r.fd = _fileno(r.stream);
    return true;
}

// _pclose waits for the program, which would never come for one still running.
int bk_end_reader(BkReader& r, bool output_ended) {
    int status = r.stream && output_ended ? bk_close_command(r.stream) : -1;
    r.stream = nullptr;
    r.fd = -1;
    return status;
}
