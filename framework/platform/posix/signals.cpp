// The signals a process stops on and SIGPIPE, the POSIX form: the stop handlers cut blocking
// calls short, and a repeating alarm after the first stop makes sure that every later one is
// cut short too; SIGPIPE can be held off while a follow ends its command.
#include <signal.h>
#include <time.h>

#include "framework/platform.h"

namespace {

void do_nothing(int) {}

struct sigaction g_pipe_before;  // SIGPIPE's action as the process was started with it
bool g_pipe_held = false;

timer_t g_interrupter;           // sends SIGALRM once armed by bk_interrupt_blocking_calls
bool g_has_interrupter = false;  // set before any handler that reads it is installed

// The timer bk_interrupt_blocking_calls arms, made once; without one, a stop cuts short only the
// call it finds under way.
void make_interrupter() {
    if (g_has_interrupter) return;
    struct sigevent ev = {};
    ev.sigev_notify = SIGEV_SIGNAL;
    ev.sigev_signo = SIGALRM;
    g_has_interrupter = timer_create(CLOCK_MONOTONIC, &ev, &g_interrupter) == 0;
}

}  // namespace

// A handler that does nothing rather than SIG_IGN: an ignored signal stays ignored across exec.
void bk_survive_broken_pipe() {
    struct sigaction sa = {};
    sa.sa_handler = do_nothing;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    (void)sigaction(SIGPIPE, &sa, g_pipe_held ? nullptr : &g_pipe_before);
    g_pipe_held = true;
}

void bk_end_as_broken_pipe() {
    if (!g_pipe_held || g_pipe_before.sa_handler != SIG_DFL) return;
    (void)sigaction(SIGPIPE, &g_pipe_before, nullptr);
    (void)raise(SIGPIPE);
}

void bk_catch_stop(void (*handler)(int)) {
    struct sigaction sa = {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: the interrupted call returns EINTR
    sa.sa_handler = do_nothing;
    (void)sigaction(SIGALRM, &sa, nullptr);
    make_interrupter();
    sa.sa_handler = handler;
    (void)sigaction(SIGINT, &sa, nullptr);
    (void)sigaction(SIGTERM, &sa, nullptr);
    // A SIGHUP that the process was started with ignored (nohup) stays ignored.
    struct sigaction hup;
    if (sigaction(SIGHUP, nullptr, &hup) != 0 || hup.sa_handler != SIG_IGN)
        (void)sigaction(SIGHUP, &sa, nullptr);
}

// A signal cuts short only the call it finds under way: one that begins just after it (or, like
// a write after a partly done one, begins again) would wait on. timer_settime is
// async-signal-safe.
void bk_interrupt_blocking_calls() {
    if (!g_has_interrupter) return;
    const struct itimerspec every = {{0, 50 * 1000000L}, {0, 50 * 1000000L}};
    (void)timer_settime(g_interrupter, 0, &every, nullptr);
}
