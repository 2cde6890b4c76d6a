// Child processes tracked by process id: Windows needs the process handle to learn an exit code,
// so the handle registered for each id is kept here until its exit has been reported.
#include "backend_win32/internal.h"

using namespace bkw;

extern "C" int bk_win32_register_child(int pid, void* handle) {
    Lock lock(g_mu);
    g_children[pid] = static_cast<HANDLE>(handle);
    return 0;
}

extern "C" int bk_win32_child_exited(int pid, int* status) {
    Lock lock(g_mu);
    auto it = g_children.find(pid);
    if (it == g_children.end()) return -1;
    DWORD code = 0;
    if (!GetExitCodeProcess(it->second, &code)) return -1;
    if (code == STILL_ACTIVE) return 0;
    if (status) *status = static_cast<int>(code & 0xff);
    CloseHandle(it->second);
    g_children.erase(it);
    return pid;
}

extern "C" int bk_win32_kill_child(int pid) {
    Lock lock(g_mu);
    auto it = g_children.find(pid);
    // A registered child stays registered, so a later poll reports its exit and closes the handle.
    if (it != g_children.end()) return TerminateProcess(it->second, 1) ? 0 : -1;
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(pid));
    if (!process) return -1;
    BOOL ok = TerminateProcess(process, 1);
    CloseHandle(process);
    return ok ? 0 : -1;
}
