// libX11 reports copy events and calls an extension's close hook.
#include "framework/x_server_copies.h"

#include <map>

// Xlib's hook for code that keeps resources of a connection (its extension interface, declared in
// Xlibint.h, whose min and max macros would break this file).
using XCloseDisplayProc = int (*)(Display*, XExtCodes*);
extern "C" XCloseDisplayProc XESetCloseDisplay(Display* display, int extension,
                                               XCloseDisplayProc proc);

namespace {

Bool is_copy_event(Display*, XEvent* ev, XPointer arg) {
    Drawable d = *reinterpret_cast<Drawable*>(arg);
    return (ev->type == GraphicsExpose && ev->xgraphicsexpose.drawable == d) ||
           (ev->type == NoExpose && ev->xnoexpose.drawable == d);
}

// Never destroyed, for connections closed at exit.
std::map<Display*, void (*)(Display*)>& watched_displays() {
    static auto* watched = new std::map<Display*, void (*)(Display*)>;
    return *watched;
}

int closing(Display* display, XExtCodes*) {
    auto it = watched_displays().find(display);
    if (it == watched_displays().end()) return 0;
    void (*on_close)(Display*) = it->second;
    watched_displays().erase(it);
    on_close(display);
    return 0;
}

}  // namespace

bool bk_copy_events_reported() { return true; }

void bk_set_copy_events(Display* display, GC gc, bool on) {
    XSetGraphicsExposures(display, gc, on ? True : False);
}

bool bk_all_copied(Display* display, Drawable d) {
    XEvent ev;
    bool ok = true;
    while (XCheckIfEvent(display, &ev, is_copy_event, reinterpret_cast<XPointer>(&d)))
        ok = ok && ev.type == NoExpose;
    return ok;
}

void bk_copy_area_quietly(Display* display, Drawable src, Drawable dst, GC gc, int src_x, int src_y,
                          int width, int height, int dst_x, int dst_y) {
    // The caller's GC would queue a NoExpose event for every copy; this one draws the same
    // (function, planes, clip, subwindow mode) without.
    XGCValues v;
    v.graphics_exposures = False;
    GC quiet = XCreateGC(display, dst, GCGraphicsExposures, &v);
    XCopyGC(display, gc,
            GCFunction | GCPlaneMask | GCSubwindowMode | GCClipXOrigin | GCClipYOrigin | GCClipMask,
            quiet);
    XCopyArea(display, src, dst, quiet, src_x, src_y, width, height, dst_x, dst_y);
    XFreeGC(display, quiet);
}

void bk_on_display_close(Display* display, void (*on_close)(Display*)) {
    if (!watched_displays().emplace(display, on_close).second) return;
    XExtCodes* codes = XAddExtension(display);
    if (codes) XESetCloseDisplay(display, codes->extension, closing);
}
