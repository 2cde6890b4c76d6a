// Keeps a failed read-back from ending the process. Xlib's default error handler exits on any X
// error, but XGetImage of a window area that is off the screen fails with BadMatch as a matter of
// course (a window larger than the screen, or dragged partly outside it). The handler installed
// here drops exactly that error, so XGetImage returns no image and the caller takes its fallback;
// every other error goes on to Xlib's default behaviour.
#pragma once

#include "framework/bk_xlib.h"

// Installs the handler for the whole process; call it once right after XOpenDisplay, before
// anything draws. Later calls do nothing. The handler is never swapped per call, because the
// service thread reads back too. On Windows the backend's XGetImage reports failure without an
// error event, so this does nothing there.
void bk_install_x_error_handler(Display* display);
