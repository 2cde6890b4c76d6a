// The console a program was started on, the POSIX form: never the program's own, nothing to
// leave, nothing to ask for colour codes, and no help word of its own.
#include "framework/platform.h"

bool bk_started_on_own_console() { return false; }

void bk_leave_console() {}

void bk_console_utf8() {}

// A terminal shows colour codes as they are, and a file or pipe is left to the caller.
BkConsole bk_console_colours(std::FILE*) { return BkConsole::none; }

const char* bk_native_help_word() { return nullptr; }
