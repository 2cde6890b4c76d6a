// What the fuzz targets share: a private temporary folder (under $TMPDIR) removed at exit, a fake
// `dmesg` first on PATH that prints one file, quiet standard streams, and turning fuzz bytes into
// argument lists.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz {

// A folder made once per process and removed with its contents when the process exits normally
// (the test script also points TMPDIR at a folder of its own that it removes). The name lives in
// a plain array so that it outlasts every static object the exit handler might otherwise see
// destroyed already.
inline const char* temp_dir_name() {
    static char name[4096];
    if (name[0]) return name;
    const char* base = getenv("TMPDIR");
    std::snprintf(name, sizeof name, "%s/ringscan-fuzz-XXXXXX", base && *base ? base : "/tmp");
    if (!mkdtemp(name)) {
        std::perror("mkdtemp");
        std::abort();
    }
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(temp_dir_name(), ec);
    });
    return name;
}

inline std::string temp_dir() { return temp_dir_name(); }

inline void write_bytes(const std::string& path, const void* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::abort();
    }
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    if (std::fclose(f) != 0) std::abort();
}

inline std::string read_bytes(const std::string& path) {
    std::string out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
    return out;
}

// Installs `dmesg` (it prints the file log_path() whatever its arguments) first on PATH, once.
inline const std::string& fake_dmesg_log() {
    static std::string log = [] {
        std::string bin = temp_dir() + "/bin";
        mkdir(bin.c_str(), 0755);
        std::string log_path = temp_dir() + "/log";
        std::string script = "#!/bin/sh\nexec cat '" + log_path + "'\n";
        write_bytes(bin + "/dmesg", script.data(), script.size());
        chmod((bin + "/dmesg").c_str(), 0755);
        const char* old = getenv("PATH");
        setenv("PATH", (bin + ":" + (old ? old : "/usr/bin:/bin")).c_str(), 1);
        write_bytes(log_path, "", 0);
        return log_path;
    }();
    return log;
}

// The option parser prints help and errors: point the C streams stdout and stderr at /dev/null
// once so that millions of runs stay quiet. Descriptors 1 and 2 stay as they are, so sanitizer
// and libFuzzer reports still reach the terminal.
inline void quiet_stdio() {
    static bool done = [] {
        std::FILE* null_out = std::fopen("/dev/null", "w");
        if (!null_out) return false;
        std::fflush(stdout);
        std::fflush(stderr);
        stdout = null_out;
        stderr = null_out;
        return true;
    }();
    (void)done;
}

// "--file -" reads standard input to its end: point descriptor 0 at /dev/null once, so that such
// an argument list meets an empty input instead of waiting on the terminal.
inline void empty_stdin() {
    int null_in = open("/dev/null", O_RDONLY);
    if (null_in > 0) {
        dup2(null_in, 0);
        close(null_in);
    }
}

// Splits fuzz bytes at NUL bytes into at most `max_args` arguments (the rest stays in the last).
inline std::vector<std::string> split_args(const uint8_t* data, size_t size, size_t max_args) {
    std::vector<std::string> args;
    if (size == 0) return args;
    args.emplace_back();
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && args.size() < max_args) args.emplace_back();
        else if (data[i] != 0) args.back() += char(data[i]);
    }
    return args;
}

// Takes one byte from the front of the input (0 when it is used up).
inline uint8_t take_byte(const uint8_t*& data, size_t& size) {
    if (size == 0) return 0;
    --size;
    return *data++;
}

// Takes a word of at most 7 bytes (its length from one byte) as an argument can carry it: no NUL,
// and no leading "-" that would make it an option.
inline std::string take_word(const uint8_t*& data, size_t& size) {
    size_t n = take_byte(data, size) % 8;
    if (n > size) n = size;
    std::string word(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    for (char& c : word)
        if (c == '\0') c = 'x';
    if (!word.empty() && word[0] == '-') word[0] = 'x';
    return word;
}

}  // namespace fuzz

[[noreturn]] inline void fuzz_check_failed(const char* what, const char* file, int line) {
    char msg[512];
    int n = std::snprintf(msg, sizeof msg, "fuzz check failed: %s at %s:%d\n", what, file, line);
    ssize_t ignored = write(2, msg, n > 0 ? size_t(n) : 0);
    (void)ignored;
    std::abort();
}

// A violated property is a crash, so that libFuzzer keeps the input and the replay test fails.
#define FUZZ_CHECK(cond) \
    do { \
        if (!(cond)) fuzz_check_failed(#cond, __FILE__, __LINE__); \
    } while (0)
