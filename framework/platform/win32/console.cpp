// The console a program was started on: whether it is the program's own (a double-click from
// Explorer gives a console program a new console), leaving it, asking it for colour codes, and
// the platform's way of asking for help.
#include "framework/platform.h"

#include <io.h>

#include <cstdint>

// The few KERNEL32 calls needed here, declared by hand so that <windows.h> stays in the backend.
extern "C" {
__declspec(dllimport) unsigned long __stdcall GetConsoleProcessList(unsigned long* ids,
                                                                    unsigned long count);
__declspec(dllimport) int __stdcall FreeConsole();
__declspec(dllimport) int __stdcall GetConsoleMode(void* console, unsigned long* mode);
__declspec(dllimport) int __stdcall SetConsoleMode(void* console, unsigned long mode);
}

namespace {

constexpr unsigned long kVirtualTerminalProcessing = 0x0004;  // ENABLE_VIRTUAL_TERMINAL_PROCESSING

void* os_handle(std::FILE* fp) { return reinterpret_cast<void*>(_get_osfhandle(_fileno(fp))); }

bool console_mode(std::FILE* fp, unsigned long& mode) {
    void* h = os_handle(fp);
    return h != reinterpret_cast<void*>(intptr_t(-1)) && GetConsoleMode(h, &mode) != 0;
}

}  // namespace

bool bk_started_on_own_console() {
    unsigned long ids[2], mode = 0;
    return GetConsoleProcessList(ids, 2) == 1 && console_mode(stdout, mode);
}

void bk_leave_console() {
    std::fflush(stdout);
    std::fflush(stderr);
    FreeConsole();
    // The old console handles are dead, and Windows may hand their values out again for files
    // opened later: nothing meant for the console may land in a screenshot or a log.
    (void)std::freopen("NUL", "w", stdout);
    (void)std::freopen("NUL", "w", stderr);
}

BkConsole bk_console_colours(std::FILE* fp) {
    unsigned long mode = 0;
    if (!console_mode(fp, mode)) return BkConsole::none;
    if (mode & kVirtualTerminalProcessing) return BkConsole::colour;
    bool on = SetConsoleMode(os_handle(fp), mode | kVirtualTerminalProcessing) != 0;
    return on ? BkConsole::colour : BkConsole::plain;
}

const char* bk_native_help_word() { return "/?"; }
