// A program run as a child whose standard output is read while it runs (POSIX): found in PATH's
// absolute folders only and run by its full path without a shell, started with the default
// signals and an empty signal mask, given no descriptor but the standard three, ended with its
// parent, and waited for within a bound.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <cstdlib>

#include "framework/platform.h"

namespace {

constexpr int kGraceMs = 1000;  // how long an ended or asked-to-end program gets to go
constexpr int kLookMs = 5;      // steps of the bounded wait

// The system's own default path for programs, for a PATH that is unset.
std::string default_path() {
    size_t n = confstr(_CS_PATH, nullptr, 0);
    std::string path(n, '\0');
    if (n == 0 || confstr(_CS_PATH, &path[0], n) == 0) return "/bin:/usr/bin";
    path.resize(n - 1);
    return path;
}

bool is_program(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Empty and relative entries would name the current folder, which may hold anyone's program.
std::string find_on_path(const std::string& program) {
    const char* env = std::getenv("PATH");
    const std::string list = env ? std::string(env) : default_path();
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string dir = list.substr(start, end - start);
        start = end + 1;
        if (dir.empty() || dir[0] != '/') continue;
        std::string candidate = dir + (dir.back() == '/' ? "" : "/") + program;
        if (is_program(candidate)) return candidate;
    }
    return "";
}

// The child's side, async-signal-safe calls only. Every signal is still blocked here, so one sent
// to the new group now waits until the default action is back, and then has it.
[[noreturn]] void run_child(const char* full, char* const* argv, int out_fd, int null_fd,
                            pid_t parent) {
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) (void)sigaction(sig, &dfl, nullptr);
#if defined(__linux__)
    (void)prctl(PR_SET_PDEATHSIG, SIGKILL);  // a parent that dies unawares takes it along
#endif
    if (getppid() != parent) _exit(127);  // the parent died before that could take hold
    setpgid(0, 0);
    dup2(out_fd, 1);
    dup2(null_fd, 2);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(full, argv);
    _exit(127);
}

// Waits up to `ms` for `pid` (no bound when negative); true once it ended, with its status.
bool wait_child(pid_t pid, int ms, int& status) {
    const struct timespec step = {0, kLookMs * 1000000L};
    for (int waited = 0;; waited += kLookMs) {
        int st = 0;
        pid_t got = waitpid(pid, &st, ms < 0 ? 0 : WNOHANG);
        if (got == pid) {
            status = WIFSIGNALED(st) ? 128 + WTERMSIG(st) : WEXITSTATUS(st);
            return true;
        }
        if (got < 0 && errno != EINTR) return true;  // not ours to wait for: nothing to tell
        if (ms >= 0 && waited >= ms) return false;
        if (ms >= 0) nanosleep(&step, nullptr);
    }
}

// The pipe the program's output comes through and /dev/null for its standard error,
// all closed on exec; false, with nothing left open, when either cannot be had.
bool child_descriptors(int (&out)[2], int& null_fd) {
    null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_fd < 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(null_fd);
        return false;
    }
#if defined(F_SETPIPE_SZ)
    fcntl(out[0], F_SETPIPE_SZ, 1 << 20);  // a program that writes fast wakes the reader less
#endif
    return true;
}

// Forks the child with every signal blocked until it has put back the default actions; its pid,
// or -1.
pid_t fork_child(const char* full, char* const* argv, int out_fd, int null_fd) {
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) run_child(full, argv, out_fd, null_fd, parent);
    if (pid > 0) setpgid(pid, pid);  // also here, so that the group exists before it is signalled
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return pid;
}

}  // namespace

bool bk_start_reader(const std::string& program, const std::vector<std::string>& args,
                     BkReader& r) {
    const std::string full = find_on_path(program);
    if (full.empty()) return false;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    int null_fd = -1;
    if (!child_descriptors(out, null_fd)) return false;
    const pid_t pid = fork_child(full.c_str(), argv.data(), out[1], null_fd);
    close(out[1]);
    close(null_fd);
    if (pid < 0) {
        close(out[0]);
        return false;
    }
    r.fd = out[0];
    r.pid = pid;
    return true;
}

// An ended program not yet waited for keeps its group id, so the kills reach no one else.
int bk_end_reader(BkReader& r, bool output_ended) {
    const pid_t pid = pid_t(r.pid);
    if (pid > 0 && !output_ended) kill(-pid, SIGTERM);
    if (r.fd >= 0) close(r.fd);
    int status = -1;
    if (pid > 0 && !wait_child(pid, kGraceMs, status)) {
        kill(-pid, SIGKILL);
        wait_child(pid, -1, status);
    }
    r.fd = -1;
    r.pid = -1;
    return status;
}
