#include "app/result.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/kernel_log.h"

void print_result(const Result& r) {
    std::fwrite(r.output.data(), 1, r.output.size(), stdout);
    std::fflush(stdout);
    for (const std::string& line : r.errors) std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

bool stdout_written(std::string& err) {
    // A failed flush leaves the data buffered, so flushing again fails again and sets errno afresh.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    err = std::string("write error: ") + std::strerror(errno ? errno : EIO);
    return false;
}

Result mock_result() {
    static const char* const lines[] = {
        "[    1.234567] info: EXT4-fs (sda1): mounted filesystem with ordered data mode\n",
        "[    2.345678] notice: audit: backlog limit exceeded\n",
        "[    3.456789] warning: CPU0: temperature above threshold\n",
        "[    4.567890] ata1.00: error: device failed to respond\n",
        "[    5.678901] Kernel panic - not syncing: VFS: unable to mount root fs\n",
    };
    Result r;
    r.output = "kernel log: 5 line(s) shown of 5 total\n";
    for (const char* line : lines) {
        int rank = guess_level(line);
        r.output += fmt("%s[%s] %s\x1b[0m", level_colours[rank], levels[rank], line);
    }
    r.output += "example kernel log, 5 lines info..emerg\n";
    return r;
}

std::string fmt(const char* format, ...) {
    char buf[8192];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0) return std::string();
    return std::string(buf, size_t(n) < sizeof buf ? size_t(n) : sizeof buf - 1);
}

std::string trim(const std::string& s) {
    const char* blanks = " \t\r\n";
    size_t begin = s.find_first_not_of(blanks);
    if (begin == std::string::npos) return std::string();
    size_t end = s.find_last_not_of(blanks);
    return s.substr(begin, end - begin + 1);
}
