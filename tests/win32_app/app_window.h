// ringscan.exe's window as a test under Wine meets it: found by its process and title, clicked,
// scrolled and typed into through SendInput, its client area read back with BitBlt, and the
// clipboard read.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace win32_app {

const char kTitle[] = "ringscan - util_boxgui";

// The visible top-level window of the given process (0: of any) with the tool's title, or null.
inline HWND find_window(DWORD pid) {
    struct Search {
        DWORD pid;
        HWND found;
    } search{pid, nullptr};
    EnumWindows(
        [](HWND hwnd, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            char title[64] = {};
            GetWindowTextA(hwnd, title, sizeof title);
            bool ours = s->pid == 0 || owner == s->pid;
            if (ours && IsWindowVisible(hwnd) && std::string(title) == kTitle) {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        LPARAM(&search));
    return search.found;
}

// Waits up to ten seconds for the process's window; null when it did not appear.
inline HWND wait_window(DWORD pid) {
    HWND hwnd = nullptr;
    for (int i = 0; i < 500 && !hwnd; ++i, Sleep(20)) hwnd = find_window(pid);
    return hwnd;
}

// The window on top and in front, the pointer at a point of its client area.
inline void point_at_client(HWND hwnd, int x, int y) {
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(hwnd);
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    SetCursorPos(p.x, p.y);
}

inline void click_at_client(HWND hwnd, int x, int y) {
    point_at_client(hwnd, x, y);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
}

// Notches of the wheel at a point of the client area: away from the user for a positive count.
inline void wheel_at_client(HWND hwnd, int x, int y, int notches) {
    point_at_client(hwnd, x, y);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_WHEEL;
    in.mi.mouseData = DWORD(notches * WHEEL_DELTA);
    SendInput(1, &in, sizeof(INPUT));
}

// Presses and releases each virtual key in turn in the window brought to the front, with Shift
// held around all of them when asked.
inline void press_keys(HWND hwnd, const std::vector<WORD>& keys, bool shift = false) {
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(hwnd);
    std::vector<INPUT> in;
    auto key = [&in](WORD vk, bool up) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        in.push_back(i);
    };
    if (shift) key(VK_SHIFT, false);
    for (WORD vk : keys) {
        key(vk, false);
        key(vk, true);
    }
    if (shift) key(VK_SHIFT, true);
    SendInput(UINT(in.size()), in.data(), sizeof(INPUT));
}

// A key chord through SendInput to the window in front: the keys go down in order and come up in
// the reverse order (VK_CONTROL then 'C' is Ctrl+C).
inline void chord(HWND hwnd, const std::vector<WORD>& keys) {
    SetForegroundWindow(hwnd);
    std::vector<INPUT> in;
    for (WORD k : keys) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = k;
        in.push_back(i);
    }
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = *k;
        i.ki.dwFlags = KEYEVENTF_KEYUP;
        in.push_back(i);
    }
    SendInput(UINT(in.size()), in.data(), sizeof(INPUT));
}

// The Windows form of a text: UTF-16, CR LF line ends.
inline std::wstring windows_text(const std::string& text) {
    std::wstring out;
    for (char c : text) {
        if (c == '\n') out += L'\r';
        out += wchar_t(c);
    }
    return out;
}

// Empties the clipboard, so that a later read sees only what was copied after it.
inline void clear_clipboard() {
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    CloseClipboard();
}

// The clipboard's CF_UNICODETEXT, empty when it holds none.
inline std::wstring clipboard_text() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
        if (const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(h))) text = p;
        GlobalUnlock(h);
    }
    CloseClipboard();
    return text;
}

// Puts `text` on the clipboard as CF_UNICODETEXT, as another program's copy does.
inline bool set_clipboard_text(const std::wstring& text) {
    size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
    void* p = mem ? GlobalLock(mem) : nullptr;
    if (!p || !OpenClipboard(nullptr)) {
        if (mem) GlobalFree(mem);
        return false;
    }
    std::memcpy(p, text.c_str(), bytes);
    GlobalUnlock(mem);
    EmptyClipboard();
    bool ok = SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
    CloseClipboard();
    if (!ok) GlobalFree(mem);
    return ok;
}

// The client area's pixels as 0xRRGGBB, row by row; empty when they cannot be read.
struct ClientPixels {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t pixel(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};

inline ClientPixels read_client(HWND hwnd) {
    ClientPixels out;
    RECT r{};
    GetClientRect(hwnd, &r);
    out.width = r.right - r.left;
    out.height = r.bottom - r.top;
    HDC src = GetDC(hwnd);
    HDC mem = CreateCompatibleDC(src);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = out.width;
    bi.bmiHeader.biHeight = -out.height;  // top-down rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bitmap);
    if (bits && BitBlt(mem, 0, 0, out.width, out.height, src, 0, 0, SRCCOPY)) {
        GdiFlush();
        const uint32_t* p = static_cast<const uint32_t*>(bits);
        out.rgb.assign(p, p + size_t(out.width) * size_t(out.height));
        for (uint32_t& v : out.rgb) v &= 0xffffff;
    }
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(hwnd, src);
    return out;
}

}  // namespace win32_app
