// Xlib's screen macros as the functions the Windows backend declares and exports under these names
// (backend_win32/xlib.h), so that the GUI code reads the same on both builds. For libX11 builds;
// included by framework/bk_xlib.h after the Xlib headers.
#pragma once

inline int BKXDefaultScreen(Display* display) { return DefaultScreen(display); }
inline Window BKXRootWindow(Display* display, int screen) { return RootWindow(display, screen); }
inline unsigned long BKXBlackPixel(Display* display, int screen) {
    return BlackPixel(display, screen);
}
inline unsigned long BKXWhitePixel(Display* display, int screen) {
    return WhitePixel(display, screen);
}
inline int BKXDefaultDepth(Display* display, int screen) { return DefaultDepth(display, screen); }
inline Visual* BKXDefaultVisual(Display* display, int screen) {
    return DefaultVisual(display, screen);
}
inline GC BKXDefaultGC(Display* display, int screen) { return DefaultGC(display, screen); }
inline Colormap BKXDefaultColormap(Display* display, int screen) {
    return DefaultColormap(display, screen);
}
inline int BKXDisplayWidth(Display* display, int screen) { return DisplayWidth(display, screen); }
inline int BKXDisplayHeight(Display* display, int screen) { return DisplayHeight(display, screen); }
