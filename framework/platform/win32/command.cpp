// Running a program for its standard output, the Windows form: it finds the program itself,
// because cmd.exe would take one from the current folder first.
#include "framework/platform.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cwchar>

namespace {

std::wstring widen_ascii(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Only "C:\..." and "\\server\..." name a folder without the current one's help.
bool is_absolute(const std::wstring& dir) {
    bool drive = dir.size() >= 3 && dir[1] == L':' && (dir[2] == L'\\' || dir[2] == L'/');
    bool unc = dir.size() >= 2 && dir[0] == L'\\' && dir[1] == L'\\';
    return drive || unc;
}

bool is_file(const std::wstring& path) {
    struct _stat st;
    return _wstat(path.c_str(), &st) == 0 && (st.st_mode & _S_IFREG) != 0;
}

// The list's entries between semicolons, with the quotes that may surround a folder removed.
std::vector<std::wstring> split_list(const wchar_t* list) {
    std::vector<std::wstring> out;
    std::wstring item;
    for (const wchar_t* p = list;; ++p) {
        if (*p && *p != L';') {
            if (*p != L'"') item += *p;
            continue;
        }
        if (!item.empty()) out.push_back(item);
        item.clear();
        if (!*p) return out;
    }
}

// The first PATH folder, absolute ones only, holding program with an extension of PATHEXT.
// A path with '%' or '"' is passed over: cmd.exe would expand or end it.
std::wstring find_on_path(const std::string& program) {
    const wchar_t* path = _wgetenv(L"PATH");
    const wchar_t* pathext = _wgetenv(L"PATHEXT");
    std::vector<std::wstring> exts = split_list(pathext ? pathext : L".COM;.EXE;.BAT;.CMD");
    for (std::wstring dir : split_list(path ? path : L"")) {
        if (!is_absolute(dir)) continue;
        if (dir.back() != L'\\' && dir.back() != L'/') dir += L'\\';
        for (const std::wstring& ext : exts) {
            std::wstring candidate = dir + widen_ascii(program) + ext;
            if (candidate.find_first_of(L"%\"") != std::wstring::npos) continue;
            if (is_file(candidate)) return candidate;
        }
    }
    return L"";
}

// An argument as cmd.exe and the program's own parser both read it back: quoted unless plain
// (a batch file would split at '=' or ',').
std::wstring quoted_arg(const std::string& arg) {
    bool plain = !arg.empty() && arg.find_first_not_of(
                                     "abcdefghijklmnopqrstuvwxyz"
                                     "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                     "0123456789-_.:/") == std::string::npos;
    return plain ? widen_ascii(arg) : L"\"" + widen_ascii(arg) + L"\"";
}

}  // namespace

std::FILE* bk_open_command(const std::string& program, const std::vector<std::string>& args) {
    std::wstring full = find_on_path(program);
    if (full.empty()) return nullptr;
    std::wstring line = L"\"" + full + L"\"";
    for (const std::string& a : args) line += L" " + quoted_arg(a);
    // cmd /c drops the first and the last quote of a line that starts with one; the outer pair
    // keeps the program's own quotes whatever else the line holds.
    return _wpopen((L"\"" + line + L" 2>nul\"").c_str(), L"r");
}

int bk_close_command(std::FILE* stream) { return _pclose(stream); }

bool bk_has_system_event_log() { return true; }
