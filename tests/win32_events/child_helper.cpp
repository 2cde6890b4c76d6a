// A child process for the tests: "exit N" ends with exit code N; "wait PID" runs until the
// process PID (the test) ends or it is killed; "atoms" prints the first atoms of a fresh
// process, the last one after closing a display.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend_win32/internal.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "exit") == 0)
        ExitProcess(static_cast<UINT>(std::strtoul(argv[2], nullptr, 10)));
    if (argc == 3 && std::strcmp(argv[1], "wait") == 0) {
        HANDLE parent = OpenProcess(SYNCHRONIZE, FALSE, std::strtoul(argv[2], nullptr, 10));
        if (parent) WaitForSingleObject(parent, INFINITE);
        return 7;
    }
    if (argc == 2 && std::strcmp(argv[1], "atoms") == 0) {
        Atom before = XInternAtom(nullptr, "WM_PROTOCOLS", True);
        Atom first = XInternAtom(nullptr, "WM_PROTOCOLS", False);
        Atom second = XInternAtom(nullptr, "WM_DELETE_WINDOW", False);
        XCloseDisplay(XOpenDisplay(nullptr));  // atoms outlive the display
        Atom again = XInternAtom(nullptr, "WM_PROTOCOLS", False);
        std::printf("%lu %lu %lu %lu\n", before, first, second, again);
        return 0;
    }
    return 2;
}
