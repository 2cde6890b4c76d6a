// The one Xlib header of the project: every GUI file includes this instead of <X11/Xlib.h>, so that
// the Windows build can put the backend's own declarations of the same subset in its place. The
// screen macros of Xlib are the BKX functions on both builds: declared and exported by the backend
// on Windows, and over the macros for libX11.
#pragma once

#ifdef _WIN32
#include "backend_win32/xlib.h"
#else
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "framework/platform/posix/bkx_screen.h"
#endif
