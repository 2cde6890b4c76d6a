// A mapped backend window for the event tests, with its HWND, and helpers that deliver input to
// it and collect the X events that come out.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "backend_win32/internal.h"

namespace win32_events {

inline void set_key_state(bool shift, bool caps, bool left_button = false);

struct BackendWindow {
    Display* display = nullptr;
    Window window = 0;
    HWND hwnd = nullptr;
    Atom delete_atom = 0;

    // Placed away from the corner where other test programs on the same screen put theirs.
    BackendWindow(int x = 900, int y = 600, int width = 240, int height = 160) {
        display = XOpenDisplay(nullptr);
        window = XCreateSimpleWindow(display, BKXRootWindow(display, 0), x, y, width, height, 0, 0,
                                     0xffffff);
        delete_atom = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, window, &delete_atom, 1);
        XMapWindow(display, window);
        XRaiseWindow(display, window);
        bkw::Lock lock(bkw::g_mu);
        hwnd = bkw::drawable_at(window)->hwnd;
        XSync(display, True);
    }
    BackendWindow(const BackendWindow&) = delete;
    ~BackendWindow() { XCloseDisplay(display); }

    // Every event queued by now, oldest first.
    std::vector<XEvent> drain() {
        std::vector<XEvent> events;
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            events.push_back(e);
        }
        return events;
    }

    // The events of the given types only, oldest first (pointer motion and exposures are
    // produced by the window system too and would make sequences depend on it).
    std::vector<XEvent> drain_types(std::vector<int> types) {
        std::vector<XEvent> picked;
        for (const XEvent& e : drain())
            for (int t : types)
                if (e.type == t) picked.push_back(e);
        return picked;
    }
};

// Collects count events of the given types, pumping until they are there or the deadline (a
// guard against hanging, not a measurement) has passed; false in the latter case.
inline bool wait_events(BackendWindow& w, const std::vector<int>& types, size_t count,
                        std::vector<XEvent>& out, DWORD deadline_ms = 5000) {
    out.clear();
    for (DWORD start = GetTickCount(); out.size() < count;) {
        for (const XEvent& e : w.drain_types(types)) out.push_back(e);
        if (out.size() >= count) break;
        if (GetTickCount() - start > deadline_ms) return false;
        Sleep(5);
    }
    return true;
}

// Real input goes to the window that is on top and has the focus; another program on the same
// screen may take either for a moment, so a delivery is tried a few times.
template <typename Send>
bool deliver_real_input(BackendWindow& w, Send send, const std::vector<int>& types, size_t count,
                        std::vector<XEvent>& out) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        SetWindowPos(w.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(w.hwnd);
        SetFocus(w.hwnd);
        XSync(w.display, True);
        send();
        if (wait_events(w, types, count, out)) return true;
    }
    return false;
}

// One window for the whole test program, its queue emptied on every call: under Wine without a
// window manager, destroying a window waits two seconds for a withdrawal that never comes.
inline BackendWindow& fresh_window() {
    static BackendWindow window;
    set_key_state(false, false);
    XSync(window.display, True);
    return window;
}

// Sets the thread's view of Shift, Caps Lock and the mouse buttons, which GetKeyState reports
// for posted messages (they do not change it themselves).
inline void set_key_state(bool shift, bool caps, bool left_button) {
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_SHIFT] = state[VK_LSHIFT] = shift ? 0x80 : 0;
    state[VK_CAPITAL] = caps ? 1 : 0;
    state[VK_LBUTTON] = left_button ? 0x80 : 0;
    state[VK_CONTROL] = state[VK_LCONTROL] = state[VK_MENU] = state[VK_LMENU] = 0;
    SetKeyboardState(state);
}

inline LPARAM key_lparam(UINT vk, bool extended, bool up) {
    LPARAM scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    LPARAM lparam = 1 | (scan << 16) | (extended ? (1 << 24) : 0);
    if (up) lparam |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    return lparam;
}

}  // namespace win32_events
