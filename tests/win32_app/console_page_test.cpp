// UTF-8 log text in a Windows console: while ringscan.exe writes to a console, the console's
// output code page is UTF-8, and the old one comes back when it ends, also by Ctrl+C; output
// into a pipe stays the bytes as they are.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/win32_app/temp_dir.h"
#include "tests/win32_app/win_process.h"
#include "tests/win32_app/write_bytes.h"

using namespace win32_app;

namespace {

constexpr UINT kOldPage = 437;
const char kText[] =
    "temp\xc3\xa9rature \xc3\xa9lev\xc3\xa9"
    "e";  // "température élevée" in UTF-8
const wchar_t kShown[] = L"temp\u00e9rature \u00e9lev\u00e9e";

// The test stays on the console through Ctrl+C, which goes to every process there.
BOOL WINAPI stay(DWORD) { return TRUE; }

// A console of the test's own at code page 437, which the child shares as cmd's child would.
struct OwnConsole {
    HANDLE out = INVALID_HANDLE_VALUE;
    OwnConsole() {
        FreeConsole();
        if (!AllocConsole()) return;
        SetConsoleOutputCP(kOldPage);
        SetConsoleCtrlHandler(stay, TRUE);
        out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    }
    ~OwnConsole() {
        if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
        SetConsoleCtrlHandler(stay, FALSE);
        FreeConsole();
    }
    // The text of the screen's first rows.
    std::wstring screen() const {
        std::wstring cells(80 * 25, L' ');
        DWORD got = 0;
        ReadConsoleOutputCharacterW(out, &cells[0], DWORD(cells.size()), {0, 0}, &got);
        return cells.substr(0, got);
    }
};

// Starts ringscan.exe on the console of this process, its standard streams that console's.
HANDLE start_on_console(const std::vector<std::wstring>& args) {
    std::wstring line = command_line(args);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

// The screen's text for a message: other characters as their code in hex.
std::string printable(const std::wstring& w) {
    std::string s;
    char hex[16];
    for (wchar_t c : w) {
        if (c >= 0x20 && c < 0x7f) s += char(c);
        else s += (std::snprintf(hex, sizeof hex, "<%x>", unsigned(c)), hex);
    }
    return s;
}

bool wait_screen(const OwnConsole& con, const wchar_t* text) {
    for (int waited = 0; waited < 10000; waited += 50, Sleep(50))
        if (con.screen().find(text) != std::wstring::npos) return true;
    return false;
}

}  // namespace

TEST(Win32AppConsolePage, UtfEightTextShowsInTheConsoleAndTheOldPageComesBack) {
    TempDir dir(L"page");
    const std::wstring log = dir.file(L"utf8.log");
    ASSERT_TRUE(write_bytes(log, L"wb", std::string(kText) + "\n"));
    const struct {
        const char* name;
        bool follow;  // runs until Ctrl+C
    } cases[] = {{"a run that ends by itself", false}, {"a follow ended by Ctrl+C", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnConsole con;
        ASSERT_NE(con.out, INVALID_HANDLE_VALUE);
        std::vector<std::wstring> args = {L"--file", log, L"--color", L"never"};
        if (c.follow) args.push_back(L"-f");
        HANDLE app = start_on_console(args);
        ASSERT_NE(app, nullptr);
        EXPECT_TRUE(wait_screen(con, kShown)) << "not shown as UTF-8: " << printable(con.screen());
        if (c.follow) {
            EXPECT_EQ(GetConsoleOutputCP(), 65001u) << "while it runs";
            ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
        }
        EXPECT_EQ(WaitForSingleObject(app, 60000), WAIT_OBJECT_0);
        if (WaitForSingleObject(app, 0) == WAIT_TIMEOUT) TerminateProcess(app, 99);
        CloseHandle(app);
        EXPECT_EQ(GetConsoleOutputCP(), kOldPage) << "after it ended";
    }
}

TEST(Win32AppConsolePage, OutputIntoAPipeIsTheBytesAsTheyAre) {
    TempDir dir(L"page pipe");
    const std::wstring log = dir.file(L"utf8.log");
    ASSERT_TRUE(write_bytes(log, L"wb", std::string(kText) + "\n"));
    Finished f = run({L"--file", log, L"--color", L"never"});
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_NE(f.out.find(std::string("[debug] ") + kText + "\r\n"), std::string::npos) << f.out;
}
