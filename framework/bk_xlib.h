// The one Xlib header of the project: every GUI file includes this instead of <X11/Xlib.h>, so that
// the Windows build can put the backend's own declarations of the same subset in its place.
#pragma once

#ifdef _WIN32
#include "backend_win32/xlib.h"
#else
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

// Xlib's screen macros as functions, so that the GUI code reads the same on both builds (the
// Windows backend exports functions of these names and argument lists).
int BKXDefaultScreen(Display* display);
Window BKXRootWindow(Display* display, int screen);
unsigned long BKXBlackPixel(Display* display, int screen);
unsigned long BKXWhitePixel(Display* display, int screen);
int BKXDefaultDepth(Display* display, int screen);
Visual* BKXDefaultVisual(Display* display, int screen);
GC BKXDefaultGC(Display* display, int screen);
Colormap BKXDefaultColormap(Display* display, int screen);
int BKXDisplayWidth(Display* display, int screen);
int BKXDisplayHeight(Display* display, int screen);
#endif
