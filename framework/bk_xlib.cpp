// The screen queries for libX11 builds: each gives what Xlib's macro of the same name gives.
#ifndef _WIN32
#include "framework/bk_xlib.h"

int BKXDefaultScreen(Display* display) { return DefaultScreen(display); }
Window BKXRootWindow(Display* display, int screen) { return RootWindow(display, screen); }
unsigned long BKXBlackPixel(Display* display, int screen) { return BlackPixel(display, screen); }
unsigned long BKXWhitePixel(Display* display, int screen) { return WhitePixel(display, screen); }
int BKXDefaultDepth(Display* display, int screen) { return DefaultDepth(display, screen); }
Visual* BKXDefaultVisual(Display* display, int screen) { return DefaultVisual(display, screen); }
GC BKXDefaultGC(Display* display, int screen) { return DefaultGC(display, screen); }
Colormap BKXDefaultColormap(Display* display, int screen) {
    return DefaultColormap(display, screen);
}
int BKXDisplayWidth(Display* display, int screen) { return DisplayWidth(display, screen); }
int BKXDisplayHeight(Display* display, int screen) { return DisplayHeight(display, screen); }
#endif
