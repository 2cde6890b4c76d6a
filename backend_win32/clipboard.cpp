// Selections, with the Windows clipboard as CLIPBOARD. The program keeps X's owner protocol:
// taking CLIPBOARD makes the backend ask the new owner for its text, as a requestor would (a
// SelectionRequest for UTF8_STRING into a property of the backend's own), and the owner's answer
// through XChangeProperty goes onto the clipboard as CF_UNICODETEXT, its line ends as CR LF.
#include "backend_win32/clipboard.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "backend_win32/internal.h"

namespace bkw {
namespace {

const char kBridgeProperty[] = "_BKW_CLIPBOARD_TEXT";
constexpr int kOpenAttempts = 5;  // another program may hold the clipboard open for a moment

struct Owner {
    Window window = None;
    Time time = 0;
};

std::map<Atom, Owner>& owners() {
    static std::map<Atom, Owner> table;
    return table;
}

bool g_emptying = false;  // inside the backend's own EmptyClipboard

// Converted clipboard text by requestor window and property, until it is read with removal.
std::map<std::pair<Window, Atom>, std::string>& converted() {
    static std::map<std::pair<Window, Atom>, std::string> table;
    return table;
}

Atom clipboard_atom() { return XInternAtom(g_display, "CLIPBOARD", False); }

void enqueue_clear(Window w, Atom selection, Time time) {
    XEvent e{};
    e.xselectionclear.type = SelectionClear;
    e.xselectionclear.window = w;
    e.xselectionclear.selection = selection;
    e.xselectionclear.time = time;
    enqueue(e);
}

void ask_owner_for_text(Window owner, Time time) {
    XEvent e{};
    XSelectionRequestEvent& r = e.xselectionrequest;
    r.type = SelectionRequest;
    r.owner = owner;
    r.requestor = owner;
    r.selection = clipboard_atom();
    r.target = XInternAtom(g_display, "UTF8_STRING", False);
    r.property = XInternAtom(g_display, kBridgeProperty, False);
    r.time = time;
    enqueue(e);
}

// UTF-8 without NUL bytes to UTF-16 with Windows line ends.
std::wstring windows_text(const unsigned char* data, int count) {
    std::string utf8(reinterpret_cast<const char*>(data), size_t(count));
    std::wstring out;
    for (wchar_t c : widen(utf8.c_str())) {
        if (c == L'\n') out += L'\r';
        out += c;
    }
    return out;
}

bool open_clipboard(HWND hwnd) {
    for (int i = 0; i < kOpenAttempts; ++i, Sleep(10))
        if (OpenClipboard(hwnd)) return true;
    return false;
}

bool put_on_clipboard(HWND hwnd, const std::wstring& text) {
    size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
    void* p = mem ? GlobalLock(mem) : nullptr;
    if (!p) {
        if (mem) GlobalFree(mem);
        return false;
    }
    std::memcpy(p, text.c_str(), bytes);
    GlobalUnlock(mem);
    if (!open_clipboard(hwnd)) {
        GlobalFree(mem);
        return false;
    }
    g_emptying = true;
    EmptyClipboard();
    g_emptying = false;
    bool ok = SetClipboardData(CF_UNICODETEXT, mem) != nullptr;  // the clipboard owns mem now
    CloseClipboard();
    if (!ok) GlobalFree(mem);
    return ok;
}

// UTF-16 from the clipboard to UTF-8 with LF line ends.
std::string utf8_text(const wchar_t* text) {
    std::wstring lf;
    for (const wchar_t* p = text; *p; ++p)
        if (!(p[0] == L'\r' && p[1] == L'\n')) lf += *p;
    int n = WideCharToMultiByte(CP_UTF8, 0, lf.c_str(), int(lf.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, lf.c_str(), int(lf.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// The clipboard's text; false when it holds none.
bool clipboard_text(HWND hwnd, std::string& out) {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !open_clipboard(hwnd)) return false;
    HANDLE mem = GetClipboardData(CF_UNICODETEXT);
    const auto* text = mem ? static_cast<const wchar_t*>(GlobalLock(mem)) : nullptr;
    if (text) {
        out = utf8_text(text);
        GlobalUnlock(mem);
    }
    CloseClipboard();
    return text != nullptr;
}

void enqueue_notify(Window requestor, Atom selection, Atom target, Atom property, Time time) {
    XEvent e{};
    XSelectionEvent& n = e.xselection;
    n.type = SelectionNotify;
    n.requestor = requestor;
    n.selection = selection;
    n.target = target;
    n.property = property;
    n.time = time;
    enqueue(e);
}

}  // namespace

bool clipboard_read_property(Window w, Atom property, bool remove, Atom* type, int* format,
                             unsigned long* count, unsigned char** data) {
    auto it = converted().find({w, property});
    if (it == converted().end()) return false;
    const std::string& text = it->second;
    auto* copy = static_cast<unsigned char*>(std::malloc(text.size() + 1));
    if (copy) {
        std::memcpy(copy, text.data(), text.size());
        copy[text.size()] = 0;
    }
    if (type) *type = XInternAtom(g_display, "UTF8_STRING", False);
    if (format) *format = 8;
    if (count) *count = copy ? text.size() : 0;
    if (data) *data = copy;
    else std::free(copy);
    if (remove) converted().erase(it);
    return true;
}

bool clipboard_take_text(Window w, Atom property, int format, const unsigned char* data,
                         int count) {
    if (property != XInternAtom(g_display, kBridgeProperty, True) || property == None) return false;
    Owner& o = owners()[clipboard_atom()];
    if (o.window != w) return true;  // a late answer for an ownership given up since
    DrawableImpl* d = drawable_at(uint32_t(w));
    if (format == 8 && d && d->hwnd && data && put_on_clipboard(d->hwnd, windows_text(data, count)))
        return true;
    // The text could not reach the clipboard: the ownership ends, as when another program copies.
    enqueue_clear(o.window, clipboard_atom(), GetTickCount());
    o.window = None;
    return true;
}

void clipboard_lost(HWND hwnd) {
    if (g_emptying) return;
    Owner& o = owners()[clipboard_atom()];
    const DrawableImpl* d = drawable_at(uint32_t(o.window));
    if (!d || d->hwnd != hwnd) return;
    enqueue_clear(o.window, clipboard_atom(), GetTickCount());
    o.window = None;
}

}  // namespace bkw

using namespace bkw;

extern "C" int XSetSelectionOwner(Display*, Atom selection, Window owner, Time time) {
    Lock lock(g_mu);
    Owner& o = owners()[selection];
    if (o.window != None && o.window != owner) enqueue_clear(o.window, selection, time);
    o = Owner{owner, time};
    if (owner != None && selection == clipboard_atom()) ask_owner_for_text(owner, time);
    return 1;
}

extern "C" int XConvertSelection(Display*, Atom selection, Atom target, Atom property,
                                 Window requestor, Time time) {
    Lock lock(g_mu);
    const DrawableImpl* d = drawable_at(uint32_t(requestor));
    if (!d || !d->hwnd || property == None) return 0;
    std::string text;
    bool ok = selection == clipboard_atom() &&
              target == XInternAtom(g_display, "UTF8_STRING", False) &&
              clipboard_text(d->hwnd, text);
    if (ok) converted()[{requestor, property}] = text;
    enqueue_notify(requestor, selection, target, ok ? property : None, time);
    return 1;
}

extern "C" Window XGetSelectionOwner(Display*, Atom selection) {
    Lock lock(g_mu);
    auto it = owners().find(selection);
    return it == owners().end() ? None : it->second.window;
}

extern "C" int XSendEvent(Display*, Window w, int, long, XEvent* event) {
    Lock lock(g_mu);
    const DrawableImpl* d = drawable_at(uint32_t(w));
    if (!event || !d || !d->is_window || !g_display) return 0;
    enqueue(*event);
    g_display->queue.back().xany.send_event = 1;
    // A sender on another thread wakes the window's thread, which may be waiting in XNextEvent.
    if (d->hwnd) PostMessageW(d->hwnd, WM_NULL, 0, 0);
    return 1;
}
