// Runs a program (by default the built ringscan) as a child process for tests: given arguments,
// environment changes, an optional directory put first on PATH and standard input text; captures
// standard output, standard error and the exit status. Also makes a fake `dmesg` for the log tests.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace support {

struct Launch {
#ifdef RINGSCAN_BINARY
    std::string binary = RINGSCAN_BINARY;
#else
    std::string binary;
#endif
    std::vector<std::string> args;                             // without the program name
    std::vector<std::pair<std::string, std::string>> set_env;  // added or replaced
    std::vector<std::string> unset_env;                        // removed
    std::string path_prefix;   // directory put first on PATH, when not empty
    std::string stdin_text;    // written to the child's standard input, then closed
    int timeout_seconds = 60;  // the child is killed (by its pid) when it runs longer
};

struct ProcessResult {
    std::string out;
    std::string err;
    int status = -1;  // exit status; 128 + signal number when killed by a signal
    int signal = 0;   // the signal that ended the child, 0 when it exited
    bool timed_out = false;
    std::string failure;  // why the child could not be started, empty when it ran
};

namespace detail {

inline std::vector<std::string> child_environment(const Launch& launch) {
    std::vector<std::string> env;
    auto removed = [&](const std::string& entry) {
        std::string name = entry.substr(0, entry.find('='));
        for (const auto& u : launch.unset_env)
            if (u == name) return true;
        for (const auto& s : launch.set_env)
            if (s.first == name) return true;
        return !launch.path_prefix.empty() && name == "PATH";
    };
    for (char** e = environ; *e; ++e)
        if (!removed(*e)) env.push_back(*e);
    for (const auto& s : launch.set_env) env.push_back(s.first + "=" + s.second);
    if (!launch.path_prefix.empty()) {
        const char* old = getenv("PATH");
        env.push_back("PATH=" + launch.path_prefix + ":" + (old ? old : "/usr/bin:/bin"));
    }
    return env;
}

inline std::vector<char*> c_strings(std::vector<std::string>& v) {
    std::vector<char*> out;
    for (auto& s : v) out.push_back(&s[0]);
    out.push_back(nullptr);
    return out;
}

// Child side after fork: wire the pipes to fds 0-2 and exec; only async-signal-safe calls.
[[noreturn]] inline void exec_child(int in_fd, int out_fd, int err_fd, char** argv, char** envp) {
    dup2(in_fd, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    execve(argv[0], argv, envp);
    const char msg[] = "run_process: exec failed\n";
    ssize_t ignored = write(2, msg, sizeof msg - 1);
    (void)ignored;
    _exit(127);
}

inline bool make_pipe(int fds[2]) { return pipe2(fds, O_CLOEXEC) == 0; }

// Feeds stdin and drains stdout/stderr together so that no pipe fills up and blocks the child.
inline void pump(pid_t pid, int in_w, int out_r, int err_r, const Launch& launch,
                 ProcessResult& res) {
    size_t written = 0;
    if (launch.stdin_text.empty()) {
        close(in_w);
        in_w = -1;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(launch.timeout_seconds);
    char buf[65536];
    while (out_r >= 0 || err_r >= 0) {
        pollfd fds[3] = {{out_r, POLLIN, 0}, {err_r, POLLIN, 0}, {in_w, POLLOUT, 0}};
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                           deadline - std::chrono::steady_clock::now())
                           .count());
        if (left <= 0) {
            res.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 3, left) < 0 && errno != EINTR) break;
        int* readers[2] = {&out_r, &err_r};
        std::string* sinks[2] = {&res.out, &res.err};
        for (int i = 0; i < 2; ++i) {
            if (*readers[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(*readers[i], buf, sizeof buf);
            if (n > 0) sinks[i]->append(buf, size_t(n));
            else if (n == 0 || errno != EINTR) {
                close(*readers[i]);
                *readers[i] = -1;
            }
        }
        if (in_w >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = write(in_w, launch.stdin_text.data() + written,
                              launch.stdin_text.size() - written);
            if (n > 0) written += size_t(n);
            if (n < 0 || written == launch.stdin_text.size()) {
                close(in_w);
                in_w = -1;
            }
        }
    }
    for (int fd : {in_w, out_r, err_r})
        if (fd >= 0) close(fd);
}

}  // namespace detail

// Waits for the child `pid`, or only looks when `block` is false; true once it has ended, with
// its exit status (128 + the signal that ended it) in `status`.
inline bool reap_child(pid_t pid, bool block, int& status) {
    int st = 0;
    pid_t r;
    do r = waitpid(pid, &st, block ? 0 : WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r != pid) return false;
    status = WIFSIGNALED(st) ? 128 + WTERMSIG(st) : WEXITSTATUS(st);
    return true;
}

// Whether the process `pid` has ended (gone, or a zombie nobody waited for yet).
inline bool process_ended(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t paren = all.rfind(')');
    return !stat.good() || paren == std::string::npos || all.compare(paren + 2, 1, "Z") == 0;
}

inline ProcessResult run_process(const Launch& launch) {
    ProcessResult res;
    std::vector<std::string> argv_s{launch.binary};
    argv_s.insert(argv_s.end(), launch.args.begin(), launch.args.end());
    std::vector<std::string> env_s = detail::child_environment(launch);
    std::vector<char*> argv = detail::c_strings(argv_s), envp = detail::c_strings(env_s);
    int in[2], out[2], err[2];
    if (!detail::make_pipe(in) || !detail::make_pipe(out) || !detail::make_pipe(err)) {
        res.failure = std::string("pipe: ") + strerror(errno);
        return res;
    }
    signal(SIGPIPE, SIG_IGN);  // a child that ignores its stdin must not kill the test
    pid_t pid = fork();
    if (pid < 0) {
        res.failure = std::string("fork: ") + strerror(errno);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        return res;
    }
    if (pid == 0) detail::exec_child(in[0], out[1], err[1], argv.data(), envp.data());
    close(in[0]);
    close(out[1]);
    close(err[1]);
    detail::pump(pid, in[1], out[0], err[0], launch, res);
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(st)) res.status = WEXITSTATUS(st);
    if (WIFSIGNALED(st)) {
        res.signal = WTERMSIG(st);
        res.status = 128 + res.signal;
    }
    return res;
}

// The built ringscan with these arguments, DISPLAY, NO_COLOR and the theme variables removed, an
// optional directory first on PATH.
inline Launch ringscan_launch(const std::vector<std::string>& args,
                              const std::string& path_prefix = "") {
    Launch launch;
    launch.args = args;
    launch.unset_env = {"DISPLAY", "BRISK_THEME", "BRISK_RENDER_MODE", "BRISK_ROUNDED", "NO_COLOR"};
    launch.path_prefix = path_prefix;
    return launch;
}

// Shorthand: runs ringscan_launch(args, path_prefix) to its end.
inline ProcessResult run_ringscan(const std::vector<std::string>& args,
                                  const std::string& path_prefix = "") {
    return run_process(ringscan_launch(args, path_prefix));
}

// A private temporary directory, removed with everything in it when the object goes.
struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/ringscan-test-XXXXXX";
        if (mkdtemp(tmpl)) path = tmpl;
    }
    ~TempDir() {
        if (path.empty()) return;
        Launch rm;
        rm.binary = "/bin/rm";
        rm.args = {"-rf", "--", path};
        run_process(rm);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return path + "/" + name; }
};

inline bool write_file(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(f);
}

// Adds bytes at the end of a file, as a log writer does while a follow reads it.
inline bool append_file(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::app);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(f);
}

// The bytes a FakeDmesg prints, when they are given in the test instead of as a fixture file.
struct FixtureText {
    std::string bytes;
};

// A directory holding an executable `dmesg` that ignores its arguments and prints a fixture file.
// Put `path()` first on PATH (Launch::path_prefix) so that the log command finds it.
// Given a second text, it prints that one when called with --decode, as dmesg then puts each
// line's "FACILITY:LEVEL : " before it. Given a follow script, a call with --follow-new runs that
// shell text instead (lines with pauses, then a wait or an exit) with the same arguments; the
// script's $0 is the file follow.sh in path().
struct FakeDmesg {
    TempDir dir;
    explicit FakeDmesg(const std::string& fixture_path) { install(fixture_path, ""); }
    explicit FakeDmesg(const FixtureText& text, const std::string& follow_script = "") {
        write_file(dir.file("log.txt"), text.bytes);
        install(dir.file("log.txt"), "", follow_script);
    }
    FakeDmesg(const FixtureText& text, const FixtureText& decoded,
              const std::string& follow_script = "") {
        write_file(dir.file("log.txt"), text.bytes);
        write_file(dir.file("decoded.txt"), decoded.bytes);
        install(dir.file("log.txt"), dir.file("decoded.txt"), follow_script);
    }
    const std::string& path() const { return dir.path; }

private:
    void install(const std::string& fixture_path, const std::string& decoded_path,
                 const std::string& follow_script = "") {
        std::string script = dir.file("dmesg"), body = "#!/bin/sh\n";
        if (!follow_script.empty()) {
            write_file(dir.file("follow.sh"), follow_script);
            body += "case \" $* \" in *\" --follow-new \"*) exec sh '" + dir.file("follow.sh") +
                    "' \"$@\" ;; esac\n";
        }
        if (!decoded_path.empty())
            body += "case \" $* \" in *' --decode '*) exec cat '" + decoded_path + "' ;; esac\n";
        write_file(script, body + "exec cat '" + fixture_path + "'\n");
        chmod(script.c_str(), 0755);
    }
};

}  // namespace support
