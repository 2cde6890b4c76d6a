// The framework's general calls in their Windows form: folders, streams, pipes, waits, and what
// the system tells about itself.
#include "framework/platform.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "framework/platform/internal.h"

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

// The one KERNEL32 call needed here, declared by hand so that <windows.h> stays in the backend.
extern "C" __declspec(dllimport) int __stdcall PeekNamedPipe(void* pipe, void* buffer,
                                                             unsigned long size,
                                                             unsigned long* read,
                                                             unsigned long* available,
                                                             unsigned long* left);
extern "C" __declspec(dllimport) int __stdcall GetComputerNameA(char* buffer, unsigned long* size);

bool bk_make_dir(const std::string& path) { return _mkdir(path.c_str()) == 0; }

bool bk_is_terminal(std::FILE* fp) { return _isatty(_fileno(fp)) != 0; }

bool bk_utc_time(std::time_t t, std::tm& out) { return gmtime_s(&out, &t) == 0; }

// The offset is how far the local fields, read as UTC, lie from the time itself.
bool bk_local_time(std::time_t t, std::tm& out, long& utc_offset) {
    if (localtime_s(&out, &t) != 0) return false;
    std::tm fields = out;
    utc_offset = long(_mkgmtime(&fields) - t);
    return true;
}

bool bk_make_pipe(int fds[2]) {
    int made[2];
    if (_pipe(made, 4096, _O_BINARY) != 0) return false;
    fds[0] = made[0];
    fds[1] = made[1];
    return true;
}

void bk_write_wake_byte(int fd) {
    const int saved = errno;
    const char one = 1;
    (void)_write(fd, &one, 1);
    errno = saved;
}

static bool pipe_has_byte(int fd) {
    intptr_t handle = _get_osfhandle(fd);
    unsigned long available = 0;
    if (handle == -1) return false;
    return PeekNamedPipe(reinterpret_cast<void*>(handle), nullptr, 0, nullptr, &available,
                         nullptr) != 0 &&
           available > 0;
}

// Windows has no readiness wait for anonymous pipes: look every few milliseconds instead.
void bk_wait_readable(int fd, int timeout_ms) {
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!pipe_has_byte(fd)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now());
        if (left.count() <= 0) return;
        std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(10)));
    }
}

// A file, a pipe's end or a failed peek lets a read return at once; a console would wait.
bool bk_input_ready(int fd) {
    intptr_t handle = _get_osfhandle(fd);
    unsigned long available = 0;
    if (handle == -1) return true;
    if (PeekNamedPipe(reinterpret_cast<void*>(handle), nullptr, 0, nullptr, &available, nullptr))
        return available > 0;
    return !_isatty(fd);
}

// A console is read at once: its read waits for a line by itself.
bool bk_wait_input(int fd, int wake_fd, int) {
    while (!bk_input_ready(fd) && !_isatty(fd) && !pipe_has_byte(wake_fd))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return true;
}

void bk_fill_standard_descriptors() {}

// "N": the handle is not inherited by the programs this process starts.
std::FILE* bk_open_file(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), (std::string(mode) + "N").c_str());
}

double bk_read_uptime() { return 0.0; }

unsigned bk_count_processes() { return 0; }

std::string bk_host_name() {
    char name[256];
    unsigned long size = sizeof name;
    return GetComputerNameA(name, &size) ? std::string(name, size) : std::string();
}

long bk_process_id() { return long(_getpid()); }

// Where a path's folders end: at "/" and at a backslash.
const char kPathSeparators[] = "/\\";
