// The console's output code page while the program writes there: UTF-8, so that log text in
// UTF-8 shows as it is, and the old page again once the program ends.
#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "framework/platform.h"

// The KERNEL32 calls needed here, declared by hand so that <windows.h> stays in the backend.
extern "C" {
__declspec(dllimport) int __stdcall GetConsoleMode(void* console, unsigned long* mode);
__declspec(dllimport) unsigned __stdcall GetConsoleOutputCP();
__declspec(dllimport) int __stdcall SetConsoleOutputCP(unsigned page);
__declspec(dllimport) int __stdcall SetConsoleCtrlHandler(int(__stdcall* handler)(unsigned long),
                                                          int add);
}

namespace {

constexpr unsigned kUtf8 = 65001;  // CP_UTF8

unsigned g_old_output_page = 0;  // the console's code page before; 0 while nothing was changed

void restore_output_page() {
    if (g_old_output_page != 0) SetConsoleOutputCP(g_old_output_page);
}

// Ctrl+C, Ctrl+Break and closing the console may end the process without exit's handlers: the
// console gets its code page back first, and the event goes on to the next handler.
int __stdcall on_console_event(unsigned long) {
    restore_output_page();
    return 0;
}

// The runtime's text mode would turn each byte into a character of its own locale on the way to
// a console; in binary mode the bytes reach the console, which reads them as UTF-8 and starts a
// new line at each LF. Unbuffered, the runtime may hand a console one byte at a time, and a
// character of several bytes would not survive that: the stream is buffered (every print ends
// in a flush).
bool write_bytes_to_console(std::FILE* fp) {
    unsigned long mode = 0;
    void* h = reinterpret_cast<void*>(_get_osfhandle(_fileno(fp)));
    if (h == reinterpret_cast<void*>(intptr_t(-1)) || !GetConsoleMode(h, &mode)) return false;
    std::fflush(fp);
    _setmode(_fileno(fp), _O_BINARY);
    std::setvbuf(fp, nullptr, _IOFBF, 64 * 1024);
    return true;
}

}  // namespace

void bk_console_utf8() {
    bool out = write_bytes_to_console(stdout), err = write_bytes_to_console(stderr);
    if (g_old_output_page != 0 || !(out || err)) return;
    unsigned old = GetConsoleOutputCP();
    if (old == kUtf8 || !SetConsoleOutputCP(kUtf8)) return;
    g_old_output_page = old;
    std::atexit(restore_output_page);
    SetConsoleCtrlHandler(on_console_event, 1);
}
