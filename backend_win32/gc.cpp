// Graphics contexts: creation with the backend's defaults, changes by value mask, the setters.
#include "backend_win32/internal.h"

#include <algorithm>

namespace bkw {

static void change_gc(_XGC& gc, unsigned long mask, const XGCValues& v) {
    if (mask & GCFunction) gc.function = v.function;
    if (mask & GCForeground) gc.foreground = v.foreground;
    if (mask & GCBackground) gc.background = v.background;
    if (mask & GCLineWidth) gc.line_width = v.line_width, gc.wide_lines = v.line_width >= 1;
    if (mask & GCLineStyle) gc.line_style = v.line_style;
    if (mask & GCCapStyle) gc.cap_style = v.cap_style;
    if (mask & GCJoinStyle) gc.join_style = v.join_style;
    if (mask & GCFont) gc.font = v.font;
    if (mask & GCClipXOrigin) gc.clip_x_origin = v.clip_x_origin;
    if (mask & GCClipYOrigin) gc.clip_y_origin = v.clip_y_origin;
    if (mask & GCClipMask) {
        gc.clip_mask = v.clip_mask;
        gc.use_clip_rects = false;
    }
    if (mask & GCArcMode) gc.arc_mode = v.arc_mode;
}

bool resolve(Drawable id, GC gc, DrawableImpl*& d, _XGC*& g) {
    d = drawable_with_pixels(id);
    g = gc ? gc : (g_display ? g_display->default_gc : nullptr);
    return d && g;
}

}  // namespace bkw

using namespace bkw;

extern "C" {

GC XCreateGC(Display* display, Drawable, unsigned long valuemask, XGCValues* values) {
    Lock lock(g_mu);
    g_gcs.push_back(std::make_unique<_XGC>());
    GC gc = g_gcs.back().get();
    if (values && valuemask) XChangeGC(display, gc, valuemask, values);
    return gc;
}

int XChangeGC(Display*, GC gc, unsigned long valuemask, XGCValues* values) {
    Lock lock(g_mu);
    if (!gc || !values) return 0;
    change_gc(*gc, valuemask, *values);
    return 1;
}

int XFreeGC(Display*, GC gc) {
    Lock lock(g_mu);
    auto it = std::find_if(g_gcs.begin(), g_gcs.end(),
                           [gc](const std::unique_ptr<_XGC>& p) { return p.get() == gc; });
    if (it == g_gcs.end()) return 0;
    if (g_display && g_display->default_gc == gc) g_display->default_gc = nullptr;
    g_gcs.erase(it);
    return 1;
}

int XSetForeground(Display*, GC gc, unsigned long pixel) {
    Lock lock(g_mu);
    if (gc) gc->foreground = pixel;
    return 1;
}

int XSetBackground(Display*, GC gc, unsigned long pixel) {
    Lock lock(g_mu);
    if (gc) gc->background = pixel;
    return 1;
}

int XSetFont(Display*, GC gc, Font font) {
    Lock lock(g_mu);
    if (gc) gc->font = font;
    return 1;
}

int XSetLineAttributes(Display*, GC gc, unsigned int line_width, int line_style, int cap_style,
                       int join_style) {
    Lock lock(g_mu);
    if (!gc) return 1;
    gc->line_width = int32_t(line_width);
    gc->wide_lines = line_width >= 1;
    gc->line_style = line_style;
    gc->cap_style = cap_style;
    gc->join_style = join_style;
    return 1;
}

int XSetFunction(Display*, GC gc, int function) {
    Lock lock(g_mu);
    if (gc) gc->function = function;
    return 1;
}

int XSetClipMask(Display*, GC gc, Pixmap pixmap) {
    Lock lock(g_mu);
    if (!gc) return 1;
    gc->clip_mask = pixmap;
    gc->use_clip_rects = false;
    return 1;
}

int XSetClipOrigin(Display*, GC gc, int x, int y) {
    Lock lock(g_mu);
    if (!gc) return 1;
    gc->clip_x_origin = x;
    gc->clip_y_origin = y;
    return 1;
}

int XSetClipRectangles(Display*, GC gc, int x, int y, XRectangle* rectangles, int n, int) {
    Lock lock(g_mu);
    if (!gc) return 1;
    gc->clip_mask = 0;
    gc->clip_x_origin = x;
    gc->clip_y_origin = y;
    if (rectangles && n > 0) gc->clip_rects.assign(rectangles, rectangles + n);
    else gc->clip_rects.clear();
    gc->use_clip_rects = true;
    return 1;
}

}  // extern "C"
