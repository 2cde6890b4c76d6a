// A folder of the test's own under the Windows temporary directory, removed with the files and
// the folders inside it that it handed out.
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace win32_app {

class TempDir {
public:
    explicit TempDir(const std::wstring& tag) {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        path_ = std::wstring(base) + L"ringscan-" + tag + L"-" +
                std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    TempDir(const TempDir&) = delete;
    ~TempDir() {
        for (const std::wstring& f : files_) DeleteFileW(f.c_str());
        for (auto f = folders_.rbegin(); f != folders_.rend(); ++f) RemoveDirectoryW(f->c_str());
        RemoveDirectoryW(path_.c_str());
    }
    const std::wstring& path() const { return path_; }
    std::wstring file(const std::wstring& name) {
        return *files_.insert(path_ + L"\\" + name).first;
    }
    // A folder inside, which the test or the program makes (inner ones after outer ones).
    std::wstring folder(const std::wstring& name) {
        folders_.push_back(path_ + L"\\" + name);
        return folders_.back();
    }

private:
    std::wstring path_;
    std::set<std::wstring> files_;
    std::vector<std::wstring> folders_;
};

// Paths here are plain ASCII, so a byte per character is enough for the stdio calls.
inline std::string narrow(const std::wstring& w) {
    std::string s;
    for (wchar_t c : w) s += char(c);
    return s;
}

}  // namespace win32_app
