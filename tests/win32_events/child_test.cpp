// Real child processes registered, polled, and killed by process id.
#include <string>

#include "tests/win32_events/backend_window.h"

namespace {

// The helper program built beside this test program.
std::wstring helper_path() {
    wchar_t self[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, n);
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"win32_events_child.exe";
}

struct Child {
    int pid = 0;
    HANDLE handle = nullptr;  // given to the table
    HANDLE own = nullptr;     // the test's own handle, to wait for the end
};

Child start(const std::wstring& args, HANDLE stdout_write = nullptr) {
    std::wstring line = L"\"" + helper_path() + L"\" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (stdout_write) {
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = stdout_write;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    PROCESS_INFORMATION pi{};
    Child c;
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, stdout_write != nullptr, 0, nullptr,
                        nullptr, &si, &pi))
        return c;
    CloseHandle(pi.hThread);
    c.pid = static_cast<int>(pi.dwProcessId);
    c.handle = pi.hProcess;
    DuplicateHandle(GetCurrentProcess(), pi.hProcess, GetCurrentProcess(), &c.own, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    return c;
}

Child start_waiting() { return start(L"wait " + std::to_wstring(GetCurrentProcessId())); }

void finish(Child& c) {
    WaitForSingleObject(c.own, INFINITE);
    CloseHandle(c.own);
}

}  // namespace

TEST(Win32Child, ExitCodesReachStatusAsTheirLowEightBits) {
    const struct {
        unsigned code;
        int status;
    } cases[] = {{0, 0}, {256, 0}, {300, 44}, {3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Child child = start(L"exit " + std::to_wstring(c.code));
        ASSERT_NE(child.pid, 0);
        EXPECT_EQ(bk_win32_register_child(child.pid, child.handle), 0);
        finish(child);
        int status = -5;
        EXPECT_EQ(bk_win32_child_exited(child.pid, &status), child.pid);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(bk_win32_child_exited(child.pid, &status), -1);  // forgotten
    }
}

TEST(Win32Child, RunningChildPollsZeroUntilKilledThenReportsOne) {
    Child child = start_waiting();
    ASSERT_NE(child.pid, 0);
    bk_win32_register_child(child.pid, child.handle);
    int status = -5;
    EXPECT_EQ(bk_win32_child_exited(child.pid, &status), 0);
    EXPECT_EQ(bk_win32_child_exited(child.pid, &status), 0);
    EXPECT_EQ(status, -5);
    EXPECT_EQ(bk_win32_kill_child(child.pid), 0);
    finish(child);
    EXPECT_EQ(bk_win32_child_exited(child.pid, nullptr), child.pid);  // still registered
    EXPECT_EQ(bk_win32_child_exited(child.pid, &status), -1);
}

TEST(Win32Child, ExitCode259ReadsAsStillRunning) {
    Child child = start(L"exit 259");
    ASSERT_NE(child.pid, 0);
    bk_win32_register_child(child.pid, child.handle);
    finish(child);
    EXPECT_EQ(bk_win32_child_exited(child.pid, nullptr), 0);
}

TEST(Win32Child, KillFallsBackToTheProcessId) {
    Child child = start_waiting();
    ASSERT_NE(child.pid, 0);
    CloseHandle(child.handle);  // never registered
    EXPECT_EQ(bk_win32_kill_child(child.pid), 0);
    WaitForSingleObject(child.own, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(child.own, &code);
    EXPECT_EQ(code, 1u);
    CloseHandle(child.own);
    EXPECT_EQ(bk_win32_child_exited(child.pid, nullptr), -1);
    EXPECT_EQ(bk_win32_kill_child(0x7ffffff0), -1);  // neither registered nor a process
}

TEST(Win32Child, RegisteringAgainReplacesTheHandle) {
    const int pid = 0x7ffffff4;  // an id of the test's choosing
    Child first = start(L"exit 300");
    Child second = start(L"exit 5");
    ASSERT_NE(first.pid, 0);
    ASSERT_NE(second.pid, 0);
    bk_win32_register_child(pid, first.handle);
    bk_win32_register_child(pid, second.handle);
    finish(first);
    finish(second);
    int status = -5;
    EXPECT_EQ(bk_win32_child_exited(pid, &status), pid);
    EXPECT_EQ(status, 5);
    CloseHandle(first.handle);  // the table let go of it without closing it
}

// Atoms are numbered from 100 in the order of first use, so this needs a process of its own.
TEST(Win32Atoms, FirstAtomsOfAProcessAre100And101AndOutliveTheDisplay) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    ASSERT_TRUE(CreatePipe(&read_end, &write_end, &sa, 0));
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    Child child = start(L"atoms", write_end);
    CloseHandle(write_end);
    ASSERT_NE(child.pid, 0);
    std::string out;
    char buf[64];
    DWORD n = 0;
    while (ReadFile(read_end, buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
    CloseHandle(read_end);
    CloseHandle(child.handle);
    finish(child);
    EXPECT_EQ(out.substr(0, out.find_first_of("\r\n")), "0 100 101 100");
}
