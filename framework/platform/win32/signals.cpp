// The signals a process stops on and SIGPIPE, the Windows form: only SIGINT and SIGTERM exist,
// and Windows has no SIGPIPE and cuts no call short.
#include <csignal>

#include "framework/platform.h"

void bk_survive_broken_pipe() {}

void bk_end_as_broken_pipe() {}

// A console's Ctrl+C runs the handler on a thread of its own: no call of this one is cut short.
void bk_catch_stop(void (*handler)(int)) {
    std::signal(SIGTERM, handler);
    std::signal(SIGINT, handler);
}

void bk_interrupt_blocking_calls() {}
