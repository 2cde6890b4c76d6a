// Runs ringscan.exe as a child of a Windows test program: arguments, environment changes, and
// standard output and error read while it runs, so a test can wait for text and then act.
#pragma once

#include <windows.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace win32_app {

// The built ringscan.exe; the build names it by its Unix path, which Wine serves as drive Z:.
inline std::wstring ringscan_path() {
    std::string unix_path = RINGSCAN_BINARY;
    std::wstring path = unix_path[0] == '/' ? L"Z:" : L"";
    for (char c : unix_path) path += c == '/' ? L'\\' : wchar_t(c);
    return path;
}

// ringscanw.exe, the window program built beside it.
inline std::wstring ringscanw_path() {
    std::wstring path = ringscan_path();
    return path.insert(path.size() - 4, L"w");
}

inline std::wstring command_line(const std::vector<std::wstring>& args) {
    std::wstring line = L"\"" + ringscan_path() + L"\"";
    for (const std::wstring& a : args) line += L" \"" + a + L"\"";
    return line;
}

using EnvList = std::vector<std::pair<std::wstring, std::wstring>>;

// How to start ringscan.exe: its arguments, the variables to drop from or to set in this
// process's environment, and the folder it starts in (empty: this process's own).
struct Launch {
    std::vector<std::wstring> args;
    std::vector<std::wstring> unset_env;
    EnvList set_env;
    std::wstring folder;
};

// This process's environment with the launch's changes, as CreateProcessW takes it.
inline std::wstring environment_for(const Launch& launch) {
    std::vector<std::wstring> drop = launch.unset_env;
    for (const auto& v : launch.set_env) drop.push_back(v.first);
    std::wstring block;
    wchar_t* env = GetEnvironmentStringsW();
    for (const wchar_t* e = env; *e; e += wcslen(e) + 1) {
        std::wstring entry = e, name = entry.substr(0, entry.find(L'='));
        bool dropped = false;
        for (const std::wstring& u : drop)
            dropped = dropped || _wcsicmp(u.c_str(), name.c_str()) == 0;
        if (!dropped) block += entry + L'\0';
    }
    FreeEnvironmentStringsW(env);
    for (const auto& v : launch.set_env) block += v.first + L'=' + v.second + L'\0';
    return block + L'\0';
}

// The value of a variable of this process's environment ("" when unset).
inline std::wstring environment_value(const wchar_t* name) {
    wchar_t buf[32768];
    DWORD n = GetEnvironmentVariableW(name, buf, 32768);
    return n > 0 && n < 32768 ? std::wstring(buf, n) : std::wstring();
}

// This process's PATH with folder in front.
inline std::wstring path_with(const std::wstring& folder) {
    return folder + L";" + environment_value(L"PATH");
}

class Running {
public:
    Running() = default;
    Running(const Running&) = delete;
    ~Running() {
        if (process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT)
            TerminateProcess(process_, 99);  // only the child this test started
        for (std::thread& t : readers_)
            if (t.joinable()) t.join();
        if (process_) CloseHandle(process_);
    }

    bool start(const std::vector<std::wstring>& args, const std::vector<std::wstring>& unset_env,
               std::string& err, const EnvList& set_env = {}) {
        return start(Launch{args, unset_env, set_env, {}}, err);
    }

    // Starts ringscan.exe; false with a message when it cannot be started.
    bool start(const Launch& launch, std::string& err) {
        HANDLE out_read, out_write, err_read, err_write;
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        if (!CreatePipe(&out_read, &out_write, &sa, 0)) return err = "CreatePipe failed", false;
        if (!CreatePipe(&err_read, &err_write, &sa, 0)) {
            CloseHandle(out_read);
            CloseHandle(out_write);
            err = "CreatePipe failed";
            return false;
        }
        SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        si.hStdOutput = out_write;
        si.hStdError = err_write;
        std::wstring line = command_line(launch.args), env = environment_for(launch);
        const wchar_t* folder = launch.folder.empty() ? nullptr : launch.folder.c_str();
        PROCESS_INFORMATION pi{};
        BOOL ok = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE,
                                 CREATE_UNICODE_ENVIRONMENT, &env[0], folder, &si, &pi);
        CloseHandle(out_write);
        CloseHandle(err_write);
        if (!ok) {
            CloseHandle(out_read);
            CloseHandle(err_read);
            err = "CreateProcessW failed with error " + std::to_string(GetLastError());
            return false;
        }
        CloseHandle(pi.hThread);
        process_ = pi.hProcess;
        pid_ = pi.dwProcessId;
        readers_.emplace_back([this, out_read] { read_all(out_read, out_); });
        readers_.emplace_back([this, err_read] { read_all(err_read, err_); });
        return true;
    }

    DWORD pid() const { return pid_; }

    // Processor time the child has used so far, user and kernel together, in milliseconds.
    long long cpu_ms() const {
        FILETIME created, ended, kernel, user;
        if (!GetProcessTimes(process_, &created, &ended, &kernel, &user)) return -1;
        auto ms = [](const FILETIME& t) {
            return ((long long)t.dwHighDateTime << 32 | t.dwLowDateTime) / 10000;
        };
        return ms(kernel) + ms(user);
    }

    std::string out() {
        std::lock_guard<std::mutex> lock(mu_);
        return out_;
    }
    std::string err() {
        std::lock_guard<std::mutex> lock(mu_);
        return err_;
    }

    // True once standard output holds text at least count times; false when the child ended
    // first or the deadline (a guard against hanging, not a measurement) passed.
    bool wait_for_output(const std::string& text, int count, int deadline_ms = 60000) {
        for (auto end = now() + std::chrono::milliseconds(deadline_ms); now() < end;) {
            if (occurrences(out(), text) >= count) return true;
            if (WaitForSingleObject(process_, 20) == WAIT_OBJECT_0)
                return occurrences(out(), text) >= count;
        }
        return false;
    }

    // The exit status, once the child and its output have ended; -1 past the deadline.
    int wait_exit(int deadline_ms = 60000) {
        if (WaitForSingleObject(process_, DWORD(deadline_ms)) != WAIT_OBJECT_0) return -1;
        for (std::thread& t : readers_) t.join();
        DWORD code = 0;
        GetExitCodeProcess(process_, &code);
        return int(code);
    }

    static int occurrences(const std::string& s, const std::string& text) {
        int n = 0;
        for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + 1)) ++n;
        return n;
    }

private:
    static std::chrono::steady_clock::time_point now() { return std::chrono::steady_clock::now(); }

    void read_all(HANDLE pipe, std::string& into) {
        char buf[4096];
        DWORD n = 0;
        while (ReadFile(pipe, buf, sizeof buf, &n, nullptr) && n > 0) {
            std::lock_guard<std::mutex> lock(mu_);
            into.append(buf, n);
        }
        CloseHandle(pipe);
    }

    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
    std::mutex mu_;
    std::string out_, err_;
    std::vector<std::thread> readers_;
};

// Runs to the end and returns the exit status (-1 when it could not start or did not end).
struct Finished {
    std::string out, err;
    int status = -1;
};

inline Finished run(const Launch& launch) {
    Running r;
    Finished f;
    if (!r.start(launch, f.err)) return f;
    f.status = r.wait_exit();
    f.out = r.out();
    f.err = r.err();
    return f;
}

inline Finished run(const std::vector<std::wstring>& args,
                    const std::vector<std::wstring>& unset_env = {}) {
    return run(Launch{args, unset_env, {}, {}});
}

// Text without the CR of the Windows runtime's CR LF line ends.
inline std::string lf(std::string s) {
    std::string out;
    for (char c : s)
        if (c != '\r') out += c;
    return out;
}

}  // namespace win32_app
