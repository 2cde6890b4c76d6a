/*
 * Sorts a key press into closing, a full-screen request or nothing for the window itself. Full
 * screen is only asked for: the window manager makes the change later, so no flag is kept here and
 * Escape reads the window's state from the server.
 */
#include "app/window/window_keys.h"

#include "app/window/wm_hints.h"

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
    // The message names our window but is sent to the root, where the window manager listens with
    // these substructure masks.
    Window root = BKXRootWindow(display, BKXDefaultScreen(display));
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(display);
}

}  // namespace

bool is_ctrl_letter(KeySym keysym, unsigned state, char lower) {
    // Latin letters have their character codes as keysyms: 'q' is 113, and 113 - 32 = 81 is 'Q'.
    const KeySym small = static_cast<unsigned char>(lower), capital = small - ('a' - 'A');
    return (state & ControlMask) && (keysym == small || keysym == capital);
}

bool window_is_fullscreen(Display* display, Window window) {
    return window_lists_atom(display, window, "_NET_WM_STATE",
                             atom(display, "_NET_WM_STATE_FULLSCREEN"));
}

WindowKey window_key(Display* display, Window window, KeySym keysym, unsigned state) {
    if (is_ctrl_letter(keysym, state, 'q') || is_ctrl_letter(keysym, state, 'w'))
        return WindowKey::close;
    if (keysym == XK_F11) {
        request_fullscreen(display, window, kStateToggle);
        return WindowKey::redraw;
    }
    // Outside full screen Escape falls through to none, so the widgets still get it. The key is
    // compared first, which spares other keys the server query.
    if (keysym == XK_Escape && window_is_fullscreen(display, window)) {
        request_fullscreen(display, window, kStateRemove);
        return WindowKey::redraw;
    }
    return WindowKey::none;
}
