#include "widgets/xf_retained.h"

#include <algorithm>

#include "framework/render_mode.h"
#include "widgets/xf_card.h"

namespace xf {

RetainedScene& retained_scene() {
    static RetainedScene scene;
    return scene;
}

namespace {

GC default_gc(Display* display) { return BKXDefaultGC(display, BKXDefaultScreen(display)); }

// A back buffer of the window's size, made anew (and invalid) when the size changed.
void fit_buffer(Display* display, Window window, const XWindowAttributes& attr) {
    RetainedScene& s = retained_scene();
    if (s.pixmap && s.width == attr.width && s.height == attr.height) return;
    if (s.pixmap) XFreePixmap(display, s.pixmap);
    if (s.gc) XFreeGC(display, s.gc);
    s.gc = nullptr;
    s.width = attr.width;
    s.height = attr.height;
    s.pixmap = XCreatePixmap(display, window, attr.width, attr.height, attr.depth);
    s.valid = false;
}

// The back buffer's GC, which queues no copy events, made with the buffer; foreground the
// scene's background.
GC quiet_gc(Display* display, Drawable d) {
    RetainedScene& s = retained_scene();
    if (!s.gc) {
        XGCValues v;
        v.graphics_exposures = False;
        s.gc = XCreateGC(display, d, GCGraphicsExposures, &v);
    }
    XSetForeground(display, s.gc, s.background);
    return s.gc;
}

}  // namespace

Pixmap frame_begin(Display* display, Window window) {
    RetainedScene& s = retained_scene();
    XWindowAttributes attr;
    if (!XGetWindowAttributes(display, window, &attr)) return 0;
    s.window = window;
    fit_buffer(display, window, attr);
    s.valid = false;
    frame_clear(display, 0, 0, s.width, s.height);
    card_frame_begin(display, s.pixmap, attr.root, s.width, s.height, attr.depth);
    return s.pixmap;
}

void frame_clear(Display* display, int x, int y, int w, int h) {
    RetainedScene& s = retained_scene();
    GC gc = quiet_gc(display, s.pixmap);
    XFillRectangle(display, s.pixmap, gc, x, y, unsigned(w), unsigned(h));
}

bool frame_show(Display* display, Window window) {
    if (!card_frame_end(display)) return false;
    RetainedScene& s = retained_scene();
    GC gc = quiet_gc(display, s.pixmap);
    XCopyArea(display, s.pixmap, window, gc, 0, 0, s.width, s.height, 0, 0);
    XFlush(display);
    s.valid = true;
    return true;
}

bool frame_kept(Window window) {
    const RetainedScene& s = retained_scene();
    return s.valid && s.pixmap && s.window == window;
}

void frame_show_area(Display* display, Window window, int x, int y, int w, int h) {
    RetainedScene& s = retained_scene();
    GC gc = quiet_gc(display, s.pixmap);
    XCopyArea(display, s.pixmap, window, gc, x, y, unsigned(w), unsigned(h), x, y);
}

void retained_capture(Display* display, Window window) {
    RetainedScene& s = retained_scene();
    if (render_mode_state() == kRenderImmediate || !s.armed) return;
    XWindowAttributes attr;
    if (!XGetWindowAttributes(display, window, &attr) || attr.map_state != IsViewable) return;
    if (window != s.window) {
        s.valid = false;
        s.window = window;
    }
    fit_buffer(display, window, attr);
    XCopyArea(display, window, s.pixmap, default_gc(display), 0, 0, s.width, s.height, 0, 0);
    s.valid = true;
}

void retained_window_size(int width, int height) {
    retained_scene().window_width = width;
    retained_scene().window_height = height;
}

namespace {

// The window's size: as last learnt, else from the server.
bool window_size(Display* display, Window window, int& width, int& height) {
    const RetainedScene& s = retained_scene();
    if (s.window_width > 0 && s.window_height > 0) {
        width = s.window_width, height = s.window_height;
        return true;
    }
    XWindowAttributes attr;
    if (!XGetWindowAttributes(display, window, &attr)) return false;
    width = attr.width, height = attr.height;
    return true;
}

}  // namespace

bool retained_present(Display* display, Window window, int x, int y, int w, int h) {
    RetainedScene& s = retained_scene();
    s.armed = true;
    int mode = render_mode_state();
    if (mode == kRenderImmediate || !s.valid || !s.pixmap || window != s.window) return false;
    int width = 0, height = 0;
    if (!window_size(display, window, width, height)) return false;
    if (width != s.width || height != s.height) {
        s.valid = false;
        return false;
    }
    GC gc = default_gc(display);
    if (mode == kRenderDirty && w > 0 && h > 0) {
        int x0 = std::max(x, 0), y0 = std::max(y, 0);
        int x1 = std::min(x + w, s.width), y1 = std::min(y + h, s.height);
        if (x0 < x1 && y0 < y1)
            XCopyArea(display, s.pixmap, window, gc, x0, y0, x1 - x0, y1 - y0, x0, y0);
    } else {
        XCopyArea(display, s.pixmap, window, gc, 0, 0, s.width, s.height, 0, 0);
    }
    XFlush(display);
    return true;
}

}  // namespace xf
