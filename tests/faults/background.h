// Runs the built ringscan in the background with its PID known, so that a fault test can signal
// it, read its memory use and wait for its end. Standard output and standard error go to files
// of a private folder; the child dies with the test (PR_SET_PDEATHSIG) and is killed by its PID
// when the test lets go of it while it still runs.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_process.h"

namespace faults {

inline std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Polls `ready` every 20 ms for up to `seconds`: a wait for a state, never a timing.
inline bool wait_until(const std::function<bool()>& ready, int seconds = 30) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ready();
}

class Background {
public:
    // Starts launch.binary with launch.args and the environment changes of launch; false when the
    // child could not be made. Standard output goes to `stdout_fd` when one is given (the caller
    // keeps or closes the other end of its pipe).
    bool start(const support::Launch& launch, int stdout_fd = -1) {
        std::vector<std::string> argv_s{launch.binary};
        argv_s.insert(argv_s.end(), launch.args.begin(), launch.args.end());
        std::vector<std::string> env_s = support::detail::child_environment(launch);
        std::vector<char*> argv = support::detail::c_strings(argv_s);
        std::vector<char*> envp = support::detail::c_strings(env_s);
        std::string out = dir_.file("stdout"), err = dir_.file("stderr");
        pid_ = fork();
        if (pid_ == 0) exec_child(out.c_str(), err.c_str(), stdout_fd, argv.data(), envp.data());
        return pid_ > 0;
    }

    ~Background() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            reap(true);
        }
    }

    pid_t pid() const { return pid_; }
    bool running() { return pid_ > 0 && !reap(false); }
    void signal(int sig) const { kill(pid_, sig); }

    // Waits up to `seconds` for the end; the child is killed when it runs longer. The status is
    // the exit status, or 128 + the signal that ended it.
    int finish(int seconds = 60) {
        if (!wait_until([this] { return !running(); }, seconds)) {
            kill(pid_, SIGKILL);
            reap(true);
            timed_out_ = true;
        }
        return status_;
    }
    bool timed_out() const { return timed_out_; }

    std::string out() const { return read_text(dir_.file("stdout")); }
    std::string err() const { return read_text(dir_.file("stderr")); }

    // The system call the child waits in (/proc/PID/syscall), -1 while it runs.
    long waits_in() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/syscall");
        long number = -1;
        in >> number;
        return in ? number : -1;
    }

    // Whether the child has a handler of its own for `sig` (SigCgt of /proc/PID/status).
    bool catches(int sig) const {
        std::istringstream status(read_text("/proc/" + std::to_string(pid_) + "/status"));
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigCgt:", 0) == 0)
                return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1) & 1) != 0;
        return false;
    }

    // Resident set size in kilobytes from /proc, or -1.
    long rss_kb() const {
        std::istringstream status(read_text("/proc/" + std::to_string(pid_) + "/status"));
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
        return -1;
    }

private:
    [[noreturn]] static void exec_child(const char* out, const char* err, int stdout_fd,
                                        char** argv, char** envp) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::signal(SIGPIPE, SIG_DFL);  // as a shell starts it, whatever the test process ignores
        int in_fd = open("/dev/null", O_RDONLY);
        int out_fd = stdout_fd >= 0 ? stdout_fd : open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err_fd = open(err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in_fd, 0);
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        for (int fd = 3; fd < 1024; ++fd) close(fd);
        execve(argv[0], argv, envp);
        _exit(127);
    }

    // True once the child has ended (its status is then recorded).
    bool reap(bool block) {
        if (!ended_) ended_ = support::reap_child(pid_, block, status_);
        return ended_;
    }

    support::TempDir dir_;
    pid_t pid_ = -1;
    bool ended_ = false;
    bool timed_out_ = false;
    int status_ = -1;
};

}  // namespace faults
