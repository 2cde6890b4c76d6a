// The built ringscan running while the test talks to it: its standard input is a pipe the test
// writes to, its standard output and error pipes the test reads as they fill, so that a test can
// wait for each line to arrive, signal the process by its PID and read how much CPU it used. The
// child dies with the test (PR_SET_PDEATHSIG) and is killed by its PID if the test lets go of it
// while it runs.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_process.h"

namespace live {

using Clock = std::chrono::steady_clock;

class LiveRun {
public:
    LiveRun() = default;
    LiveRun(const LiveRun&) = delete;
    LiveRun& operator=(const LiveRun&) = delete;

    // Starts the child with `stdin_text` (at most a pipe's 64 KiB) already in its input pipe;
    // false when it could not be made.
    bool start(const support::Launch& launch, const std::string& stdin_text = "") {
        std::vector<std::string> argv_s{launch.binary};
        argv_s.insert(argv_s.end(), launch.args.begin(), launch.args.end());
        std::vector<std::string> env_s = support::detail::child_environment(launch);
        std::vector<char*> argv = support::detail::c_strings(argv_s);
        std::vector<char*> envp = support::detail::c_strings(env_s);
        int in[2], out[2], err[2];
        if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) return false;
        signal(SIGPIPE, SIG_IGN);
        in_ = in[1];
        if (!write_in(stdin_text)) return false;  // there before the child looks
        pid_ = fork();
        if (pid_ == 0) exec_child(in[0], out[1], err[1], argv.data(), envp.data());
        close(in[0]);
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
        return pid_ > 0;
    }

    ~LiveRun() {
        close_in();
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            reap(true);
        }
        for (int fd : {out_, err_})
            if (fd >= 0) close(fd);
    }

    pid_t pid() const { return pid_; }
    void signal_it(int sig) const { kill(pid_, sig); }

    bool write_in(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = write(in_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno != EINTR) return false;
            if (n > 0) done += size_t(n);
        }
        return true;
    }
    void close_in() {
        if (in_ >= 0) close(in_);
        in_ = -1;
    }

    // Reads what arrives until standard output is `want` (true) or `seconds` pass (false).
    bool wait_out(const std::string& want, int seconds = 10) {
        return wait_for([&] { return out == want; }, seconds);
    }

    // Reads until `ready` holds or `seconds` pass.
    bool wait_for(const std::function<bool()>& ready, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (!ready()) {
            if (Clock::now() >= end || !pump(50)) return ready();
        }
        return true;
    }

    // Waits up to `seconds` for the end, reading the rest of the output; the status is the exit
    // status or 128 + the signal. A child that runs longer is killed and gets -1.
    int finish(int seconds = 10) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while ((out_ >= 0 || err_ >= 0) && Clock::now() < end) pump(50);
        while (!reap(false) && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!ended_) {
            kill(pid_, SIGKILL);
            reap(true);
            return -1;
        }
        return status_;
    }

    // CPU time the child has used so far, in nanoseconds (scheduler run time), or -1.
    long long cpu_ns() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/schedstat");
        long long ns = -1;
        in >> ns;
        return in ? ns : -1;
    }

    std::string out, err;

private:
    [[noreturn]] static void exec_child(int in_fd, int out_fd, int err_fd, char** argv,
                                        char** envp) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(in_fd, 0);
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        execve(argv[0], argv, envp);
        _exit(127);
    }

    // One wait of up to `ms` for output; false once both pipes have ended.
    bool pump(int ms) {
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        if (out_ < 0 && err_ < 0) return false;
        if (poll(fds, 2, ms) < 0) return errno == EINTR;
        int* readers[2] = {&out_, &err_};
        std::string* sinks[2] = {&out, &err};
        char buf[65536];
        for (int i = 0; i < 2; ++i) {
            if (*readers[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(*readers[i], buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, size_t(n));
            } else if (n == 0 || errno != EINTR) {
                close(*readers[i]);
                *readers[i] = -1;
            }
        }
        return true;
    }

    bool reap(bool block) {
        if (!ended_) ended_ = support::reap_child(pid_, block, status_);
        return ended_;
    }

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    bool ended_ = false;
    int status_ = -1;
};

}  // namespace live
