// The window's own keys, taken before any widget sees a key: Ctrl+Q and Ctrl+W close the window
// as the window manager's close does; F11 toggles full screen through the window manager
// (EWMH _NET_WM_STATE_FULLSCREEN) and Escape leaves it.
#pragma once

#include "framework/bk_xlib.h"

enum class WindowKey {
    none,    // not one of the window's keys: the widgets get it
    close,   // the window is to close
    redraw,  // taken
};

WindowKey window_key(Display* display, Window window, KeySym keysym, unsigned state);

// Control with the letter `lower` (a to z), also with Shift or Caps Lock.
bool is_ctrl_letter(KeySym keysym, unsigned state, char lower);

// Whether the window manager shows `window` full screen now (its _NET_WM_STATE).
bool window_is_fullscreen(Display* display, Window window);
