// Started as a double-click starts it, with a console of its own and no DISPLAY (Windows has
// none), ringscan.exe opens its window and leaves the console; started from cmd it stays the
// console command. ringscanw.exe opens the window however it is started, with no console at all.
#include <gtest/gtest.h>

#include "tests/win32_app/app_window.h"
#include "tests/win32_app/win_process.h"

using namespace win32_app;

namespace {

// Starts a command line with the environment less DISPLAY; with a console of its own when asked.
HANDLE start_line(std::wstring line, bool new_console) {
    std::wstring env = environment_for(Launch{{}, {L"DISPLAY"}, {}, {}});
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    DWORD flags = CREATE_UNICODE_ENVIRONMENT | (new_console ? CREATE_NEW_CONSOLE : 0);
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, flags, &env[0], nullptr, &si,
                        &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// The window of a ringscan.exe of any process, waited for (a guard against hanging).
HWND wait_window(DWORD& pid, int deadline_ms) {
    for (int waited = 0; waited < deadline_ms; waited += 20, Sleep(20)) {
        if (HWND hwnd = find_window(0)) {
            GetWindowThreadProcessId(hwnd, &pid);
            return hwnd;
        }
    }
    return nullptr;
}

// Ends the process if it still runs (only one this test started), and closes the handle.
struct Owned {
    HANDLE process = nullptr;
    ~Owned() {
        if (!process) return;
        if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) TerminateProcess(process, 99);
        CloseHandle(process);
    }
};

// A window of ringscan appears, its process has no console, and closing the window ends it with
// status 0.
void expect_window_without_console() {
    DWORD pid = 0;
    HWND hwnd = wait_window(pid, 60000);
    ASSERT_NE(hwnd, nullptr) << "no window appeared";
    Owned app{OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, pid)};
    ASSERT_NE(app.process, nullptr);
    FreeConsole();
    EXPECT_FALSE(AttachConsole(pid)) << "the window's process has a console";
    FreeConsole();
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(app.process, 60000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(app.process, &code);
    EXPECT_EQ(code, 0u);
}

}  // namespace

TEST(Win32AppDoubleClick, AConsoleOfItsOwnOpensTheWindowAndIsLeft) {
    // `start` gives the program a new console of its own, as Explorer does. Attaching to its
    // console fails only when it has none: it has left the one it was given, before writing
    // anything there (it echoes the example data once the window is up).
    Owned cmd{start_line(L"cmd.exe /c start \"\" \"" + ringscan_path() + L"\"", false)};
    ASSERT_NE(cmd.process, nullptr);
    expect_window_without_console();
}

// cmd shares its console with the program it runs: the console command, which ends by itself.
TEST(Win32AppDoubleClick, FromCmdWithoutDisplayItStaysTheConsoleCommand) {
    Owned cmd{start_line(L"cmd.exe /c \"\"" + ringscan_path() + L"\"\"", true)};
    ASSERT_NE(cmd.process, nullptr);
    ASSERT_EQ(WaitForSingleObject(cmd.process, 60000), WAIT_OBJECT_0) << "it did not end";
    DWORD code = 99;
    GetExitCodeProcess(cmd.process, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(find_window(0), nullptr);
}

TEST(Win32AppDoubleClick, RingscanwOpensTheWindowWithNoConsoleAtAll) {
    const struct {
        const char* name;
        std::wstring line;
        bool new_console;
    } cases[] = {
        {"a double-click", L"cmd.exe /c start \"\" \"" + ringscanw_path() + L"\"", false},
        {"from cmd, on its console", L"cmd.exe /c \"\"" + ringscanw_path() + L"\"\"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Owned cmd{start_line(c.line, c.new_console)};
        ASSERT_NE(cmd.process, nullptr);
        expect_window_without_console();
        WaitForSingleObject(cmd.process, 60000);
    }
}
