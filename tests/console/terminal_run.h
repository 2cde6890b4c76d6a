// Runs the built ringscan with its standard output on a pseudo-terminal, as in an interactive
// shell: for the behaviour that depends on whether standard output is a terminal.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace cli {

// The terminal in raw mode, so that the bytes arrive as written (no "\n" to "\r\n").
inline int open_raw_terminal(int& master) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t;
    if (slave < 0 || tcgetattr(slave, &t) != 0) return -1;
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    return slave;
}

// Whether this machine can open a pseudo-terminal (a chroot without /dev/pts cannot).
inline bool terminal_available() {
    int master = -1, slave = open_raw_terminal(master);
    if (slave >= 0) close(slave);
    if (master >= 0) close(master);
    return slave >= 0;
}

// Reads the terminal until the child has closed it (EIO) or `seconds` have passed.
inline bool read_terminal(int master, std::string& out, int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    char buf[4096];
    for (;;) {
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                           deadline - std::chrono::steady_clock::now())
                           .count());
        pollfd p = {master, POLLIN, 0};
        if (left <= 0 || (poll(&p, 1, left) < 0 && errno != EINTR)) return false;
        ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) out.append(buf, size_t(n));
        else if (n == 0 || errno != EINTR) return true;
    }
}

// Standard output (in `out`) and status of ringscan run with `launch`'s arguments and environment
// and its standard output on a terminal; standard input and error are /dev/null.
inline support::ProcessResult run_on_terminal(const support::Launch& launch) {
    support::ProcessResult res;
    int master = -1, slave = open_raw_terminal(master);
    if (slave < 0) {
        res.failure = std::string("pseudo-terminal: ") + strerror(errno);
        if (master >= 0) close(master);
        return res;
    }
    std::vector<std::string> argv_s{launch.binary};
    argv_s.insert(argv_s.end(), launch.args.begin(), launch.args.end());
    std::vector<std::string> env_s = support::detail::child_environment(launch);
    std::vector<char*> argv = support::detail::c_strings(argv_s);
    std::vector<char*> envp = support::detail::c_strings(env_s);
    int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    pid_t pid = fork();
    if (pid == 0) support::detail::exec_child(null_fd, slave, null_fd, argv.data(), envp.data());
    close(slave);
    close(null_fd);
    if (pid < 0 || !read_terminal(master, res.out, launch.timeout_seconds)) {
        res.failure = pid < 0 ? "fork failed" : "no end of output in time";
        if (pid > 0) kill(pid, SIGKILL);
    }
    close(master);
    int st = 0;
    while (pid > 0 && waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(st)) res.status = WEXITSTATUS(st);
    return res;
}

}  // namespace cli
