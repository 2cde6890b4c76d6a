// What window managers, taskbars and pagers read from the top-level window: its class, its title
// as UTF-8, the host and process that own it, its icon, its size hints and the full-screen
// request. All of it is set before the window is mapped, where a manager reads it.
#pragma once

#include "framework/bk_xlib.h"

struct BkOptions;

// Sets every property from the title and the common options (--geometry, --fullscreen), but the
// size hints.
void set_wm_properties(Display* display, Window window, const char* title,
                       const BkOptions& options);

// Whether the ATOM list `property` of `window` holds `wanted` (never for None).
bool window_lists_atom(Display* display, Window window, const char* property, Atom wanted);
// The smallest size the form still makes sense in, and the size the user asked for (--geometry).
void set_size_hints(Display* display, Window window, const BkOptions& options, int min_width,
                    int min_height);

// Whether the running window manager lists _NET_WM_STATE_FULLSCREEN in the root window's
// _NET_SUPPORTED; false without a manager.
bool wm_supports_fullscreen(Display* display, Window root);
