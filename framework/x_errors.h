// Keeps a failed read-back from ending the process. Xlib's default error handler exits on any X
// error, but XGetImage of a window area that is off the screen fails with BadMatch as a matter of
// course (a window larger than the screen, or dragged partly outside it). The handler installed
// here drops exactly that error, so XGetImage returns no image and the caller takes its fallback;
// every other error goes on to Xlib's default behaviour. BadWindow about a window that is being
// watched (another client's, which may go away at any moment) is dropped as well and remembered.
#pragma once

#include "framework/bk_xlib.h"

// Installs the handler for the whole process; call it once right after XOpenDisplay, before
// anything draws. Later calls do nothing. The handler is never swapped per call, because the
// service thread reads back too. On Windows the backend's XGetImage reports failure without an
// error event, so this does nothing there.
void bk_install_x_error_handler(Display* display);

// Watches window w: BadWindow errors about it are dropped and remembered, until the watch ends.
// Watches nest: each call needs its own bk_unwatch_window.
void bk_watch_window(Window w);

// True when a BadWindow about watched window w arrived (errors arrive after an XSync).
bool bk_window_vanished(Window w);

// Ends one watch of w.
void bk_unwatch_window(Window w);
