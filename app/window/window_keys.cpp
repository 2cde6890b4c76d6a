#include "app/window/window_keys.h"

namespace {

// _NET_WM_STATE's actions in a client message.
constexpr long kStateRemove = 0;
constexpr long kStateToggle = 2;
constexpr long kSourceApplication = 1;

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

// Asks the window manager, as the EWMH says, to change the full-screen state of `window`.
void request_fullscreen(Display* display, Window window, long action) {
    XEvent ev{};
    XClientMessageEvent& m = ev.xclient;
    m.type = ClientMessage;
    m.window = window;
    m.message_type = atom(display, "_NET_WM_STATE");
    m.format = 32;
    m.data.l[0] = action;
    m.data.l[1] = long(atom(display, "_NET_WM_STATE_FULLSCREEN"));
    m.data.l[2] = 0;
    m.data.l[3] = kSourceApplication;
    Window root = BKXRootWindow(display, BKXDefaultScreen(display));
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(display);
}

bool is_letter(KeySym keysym, char lower) {
    return keysym == KeySym(lower) || keysym == KeySym(lower - 'a' + 'A');
}

}  // namespace

bool window_is_fullscreen(Display* display, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    Atom wanted = atom(display, "_NET_WM_STATE_FULLSCREEN");
    if (XGetWindowProperty(display, window, atom(display, "_NET_WM_STATE"), 0, 64, False,
                           atom(display, "ATOM"), &type, &format, &count, &left, &data) != Success)
        return false;
    bool found = false;
    const unsigned long* states = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; data && format == 32 && i < count && !found; ++i)
        found = states[i] == wanted;
    if (data) XFree(data);
    return found;
}

WindowKey window_key(Display* display, Window window, KeySym keysym, unsigned state) {
    if ((state & ControlMask) && (is_letter(keysym, 'q') || is_letter(keysym, 'w')))
        return WindowKey::close;
    if (keysym == XK_F11) {
        request_fullscreen(display, window, kStateToggle);
        return WindowKey::redraw;
    }
    if (keysym == XK_Escape && window_is_fullscreen(display, window)) {
        request_fullscreen(display, window, kStateRemove);
        return WindowKey::redraw;
    }
    return WindowKey::none;
}
