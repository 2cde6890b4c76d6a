// Window messages to X events: close box, keys, pointer motion, buttons, the wheel and the loss
// of the clipboard. The window procedure runs inside backend calls that already hold g_mu, so
// nothing here locks.
#include <cstdlib>

#include "backend_win32/clipboard.h"
#include "backend_win32/internal.h"
#include "backend_win32/keyboard.h"

using namespace bkw;

namespace {

bool down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Modifiers and buttons as of the message being handled: a press already carries its own button,
// a release no longer does.
unsigned state_mask() {
    unsigned state = 0;
    if (down(VK_SHIFT)) state |= ShiftMask;
    if (GetKeyState(VK_CAPITAL) & 1) state |= LockMask;
    if (down(VK_CONTROL)) state |= ControlMask;
    if (down(VK_MENU)) state |= Mod1Mask;
    if (down(VK_LBUTTON)) state |= Button1Mask;
    if (down(VK_MBUTTON)) state |= Button2Mask;
    if (down(VK_RBUTTON)) state |= Button3Mask;
    return state;
}

POINT lparam_point(LPARAM lparam) {
    return POINT{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
}

// The id stored in the window, and its record when the id is valid (null before the id is set,
// which is the case for messages sent while CreateWindowExW runs).
Window window_id(HWND hwnd) { return static_cast<Window>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)); }

XEvent pointer_event(int type, Window w, POINT client) {
    XEvent e{};
    e.xbutton.type = type;
    e.xbutton.window = w;
    e.xbutton.root = 1;
    e.xbutton.time = GetTickCount();
    e.xbutton.x = client.x;
    e.xbutton.y = client.y;
    e.xbutton.state = state_mask();
    e.xbutton.same_screen = 1;
    return e;
}

void close_window(Window w) {
    const DrawableImpl* d = drawable_at(w);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(g_display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = d && d->wm_protocol ? d->wm_protocol
                                              : XInternAtom(g_display, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = GetTickCount();
    enqueue(e);
}

bool key(HWND hwnd, WPARAM vk, LPARAM lparam, bool press) {
    KeySym keysym = keysym_for_vk(vk, lparam);
    if (keysym == NoSymbol) return false;
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(hwnd, &cursor);
    XEvent e = pointer_event(press ? KeyPress : KeyRelease, window_id(hwnd), cursor);
    // XKeyEvent and XButtonEvent share their layout up to the keycode/button field.
    e.xkey.keycode = static_cast<unsigned>(vk);
    enqueue(e);
    record_key(g_serial, vk, lparam, keysym, press);
    return true;
}

void motion(HWND hwnd, LPARAM lparam) {
    POINT client = lparam_point(lparam), screen = client;
    ClientToScreen(hwnd, &screen);
    XEvent e = pointer_event(MotionNotify, window_id(hwnd), client);
    e.xmotion.x_root = screen.x;
    e.xmotion.y_root = screen.y;
    enqueue(e);
}

void button(HWND hwnd, int type, unsigned number, WPARAM wparam, LPARAM lparam) {
    if (type == ButtonPress) SetCapture(hwnd);
    else if (!(wparam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) ReleaseCapture();
    POINT client = lparam_point(lparam), screen = client;
    ClientToScreen(hwnd, &screen);
    XEvent e = pointer_event(type, window_id(hwnd), client);
    e.xbutton.x_root = screen.x;
    e.xbutton.y_root = screen.y;
    e.xbutton.button = number;
    enqueue(e);
}

// Each notch is a click of button 4 (away from the user) or 5; a delta under two notches, zero
// included, counts as one.
void wheel(HWND hwnd, WPARAM wparam, LPARAM lparam) {
    POINT client = lparam_point(lparam);
    ScreenToClient(hwnd, &client);
    int delta = static_cast<short>(HIWORD(wparam));
    int a = std::abs(delta);
    int n = a > 239 ? a / 120 : 1;
    for (int i = 0; i < n; ++i) {
        for (int type : {ButtonPress, ButtonRelease}) {
            XEvent e = pointer_event(type, window_id(hwnd), client);
            e.xbutton.button = delta > 0 ? 4 : 5;
            enqueue(e);
        }
    }
}

}  // namespace

bool bk_win32_translate_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
                                LRESULT* result) {
    *result = 0;
    switch (message) {
    case WM_DESTROY: return true;  // no WM_QUIT: the program decides when it ends
    case WM_CLOSE: close_window(window_id(hwnd)); return true;  // the window stays open
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return key(hwnd, wparam, lparam, true);
    case WM_KEYUP:
    case WM_SYSKEYUP: return key(hwnd, wparam, lparam, false);
    case WM_MOUSEMOVE: motion(hwnd, lparam); return true;
    case WM_LBUTTONDOWN: button(hwnd, ButtonPress, 1, wparam, lparam); return true;
    case WM_MBUTTONDOWN: button(hwnd, ButtonPress, 2, wparam, lparam); return true;
    case WM_RBUTTONDOWN: button(hwnd, ButtonPress, 3, wparam, lparam); return true;
    case WM_LBUTTONUP: button(hwnd, ButtonRelease, 1, wparam, lparam); return true;
    case WM_MBUTTONUP: button(hwnd, ButtonRelease, 2, wparam, lparam); return true;
    case WM_RBUTTONUP: button(hwnd, ButtonRelease, 3, wparam, lparam); return true;
    case WM_MOUSEWHEEL: wheel(hwnd, wparam, lparam); return true;
    case WM_DESTROYCLIPBOARD: clipboard_lost(hwnd); return true;
    default: return false;  // double clicks included: they produce no event
    }
}
