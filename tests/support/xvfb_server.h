// A private X server: `Xvfb -displayfd FD -screen 0 SCREEN -nolisten tcp`, which picks a free
// display number itself, so that binaries run in parallel. The child gets PR_SET_PDEATHSIG, so a
// crashing parent does not leave its server behind; the server is ended by its PID when the object
// goes away. Free of GoogleTest, for the fuzz targets too.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace support {

class XvfbServer {
public:
    XvfbServer() = default;
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer() { stop(); }

    // Starts `Xvfb -displayfd FD -screen 0 SCREEN -nolisten tcp` and waits until it is ready.
    bool start(const std::string& screen, std::string& err) {
        int fds[2];
        if (pipe(fds) != 0) {
            err = std::string("pipe: ") + strerror(errno);
            return false;
        }
        pid_ = fork();
        if (pid_ < 0) {
            err = std::string("fork: ") + strerror(errno);
            close(fds[0]);
            close(fds[1]);
            return false;
        }
        if (pid_ == 0) exec_child(fds, screen);
        close(fds[1]);
        bool ok = read_display_number(fds[0], err);
        close(fds[0]);
        if (!ok) stop();
        return ok;
    }

    // Ends the server by its PID and reaps it.
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    const std::string& display_name() const { return name_; }
    pid_t pid() const { return pid_; }

private:
    [[noreturn]] static void exec_child(int fds[2], const std::string& screen) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        int null_fd = open("/dev/null", O_RDWR);
        if (null_fd >= 0) {
            dup2(null_fd, 0);
            dup2(null_fd, 1);
            dup2(null_fd, 2);
        }
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }

    bool read_display_number(int fd, std::string& err) {
        std::string number;
        char c = 0;
        ssize_t n;
        while ((n = read(fd, &c, 1)) == 1 && c != '\n') number += c;
        if (n < 0 && errno == EINTR) return read_display_number(fd, err);
        if (number.empty()) {
            err = "Xvfb ended before it reported a display (is the xvfb package installed?)";
            return false;
        }
        name_ = ":" + number;
        return true;
    }

    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace support
