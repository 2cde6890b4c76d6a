// Points, lines, rectangles and area copies into back buffers. The pixel rules are X's: both end
// points of a line are drawn, an outline covers (width + 1) x (height + 1) pixels, a fill
// width x height.
#include "backend_win32/internal.h"

#include <algorithm>

#include <vector>

namespace bkw {

std::vector<POINT> absolute_points(const XPoint* points, int n, int mode) {
    std::vector<POINT> out(size_t(n > 0 ? n : 0));
    for (int i = 0; i < n; ++i) {
        out[i] = POINT{points[i].x, points[i].y};
        if (mode == CoordModePrevious && i > 0) {
            out[i].x += out[i - 1].x;
            out[i].y += out[i - 1].y;
        }
    }
    return out;
}

void set_pixel(HDC dc, int x, int y, COLORREF colour) {
    int rop = SetROP2(dc, R2_COPYPEN);
    SetPixelV(dc, x, y, colour);
    SetROP2(dc, rop);
}

}  // namespace bkw

using namespace bkw;

// X's wide line (a width was set) along an axis with butt caps: the pixels whose centres it
// covers, from its start up to its end and `line_width` across from half the width before it, a
// centre on an edge counting where the line lies right of or below it. False for other lines.
static bool wide_axis_line(const _XGC& g, int x1, int y1, int x2, int y2, RECT& covered) {
    if (!g.wide_lines || g.line_width < 1 || g.line_style != LineSolid || g.cap_style != CapButt ||
        g.function != GXcopy || (x1 != x2 && y1 != y2))
        return false;
    const int before = g.line_width / 2, across = g.line_width;
    if (x1 == x2)
        covered = RECT{x1 - before, std::min(y1, y2), x1 - before + across, std::max(y1, y2)};
    else covered = RECT{std::min(x1, x2), y1 - before, std::max(x1, x2), y1 - before + across};
    return true;
}

extern "C" {

int XDrawPoint(Display*, Drawable d, GC gc, int x, int y) {
    Lock lock(g_mu);
    DrawableImpl* target;
    _XGC* g;
    if (!resolve(d, gc, target, g)) return 0;
    Applied a = apply_gc(*target, *g, false);
    set_pixel(a.dc, x, y, colorref(g->foreground));
    return 1;
}

int XDrawPoints(Display* display, Drawable d, GC gc, XPoint* points, int n, int mode) {
    int x = 0, y = 0;
    for (int i = 0; points && i < n; ++i) {
        bool relative = mode == CoordModePrevious && i > 0;
        x = relative ? x + points[i].x : points[i].x;
        y = relative ? y + points[i].y : points[i].y;
        XDrawPoint(display, d, gc, x, y);
    }
    return 1;
}

int XDrawLine(Display*, Drawable d, GC gc, int x1, int y1, int x2, int y2) {
    Lock lock(g_mu);
    DrawableImpl* target;
    _XGC* g;
    if (!resolve(d, gc, target, g)) return 0;
    Applied a = apply_gc(*target, *g, false);
    RECT covered;
    if (wide_axis_line(*g, x1, y1, x2, y2, covered)) {
        FillRect(a.dc, &covered, a.brush);
        return 1;
    }
    MoveToEx(a.dc, x1, y1, nullptr);
    LineTo(a.dc, x2, y2);
    set_pixel(a.dc, x2, y2, colorref(g->foreground));  // GDI leaves out the end point
    return 1;
}

int XDrawLines(Display*, Drawable d, GC gc, XPoint* points, int n, int mode) {
    Lock lock(g_mu);
    DrawableImpl* target;
    _XGC* g;
    if (!points || n < 2 || !resolve(d, gc, target, g)) return 0;
    std::vector<POINT> pts = absolute_points(points, n, mode);
    Applied a = apply_gc(*target, *g, false);
    Polyline(a.dc, pts.data(), n);
    set_pixel(a.dc, pts.back().x, pts.back().y, colorref(g->foreground));
    return 1;
}

int XDrawRectangle(Display*, Drawable d, GC gc, int x, int y, unsigned int width,
                   unsigned int height) {
    Lock lock(g_mu);
    DrawableImpl* target;
    _XGC* g;
    if (!resolve(d, gc, target, g)) return 0;
    Applied a = apply_gc(*target, *g, true);
    // GDI excludes the right and bottom edges; X's outline includes them.
    Rectangle(a.dc, x, y, x + int(width) + 1, y + int(height) + 1);
    return 1;
}

int XDrawRectangles(Display* display, Drawable d, GC gc, XRectangle* rectangles, int n) {
    for (int i = 0; rectangles && i < n; ++i) {
        const XRectangle& r = rectangles[i];
        XDrawRectangle(display, d, gc, r.x, r.y, r.width, r.height);
    }
    return 1;
}

int XFillRectangle(Display*, Drawable d, GC gc, int x, int y, unsigned int width,
                   unsigned int height) {
    Lock lock(g_mu);
    DrawableImpl* target;
    _XGC* g;
    if (!resolve(d, gc, target, g)) return 0;
    Applied a = apply_gc(*target, *g, false);
    RECT r{x, y, x + int(width), y + int(height)};
    FillRect(a.dc, &r, a.brush);
    return 1;
}

int XFillRectangles(Display* display, Drawable d, GC gc, XRectangle* rectangles, int n) {
    for (int i = 0; rectangles && i < n; ++i) {
        const XRectangle& r = rectangles[i];
        XFillRectangle(display, d, gc, r.x, r.y, r.width, r.height);
    }
    return 1;
}

int XCopyArea(Display*, Drawable src, Drawable dest, GC gc, int src_x, int src_y,
              unsigned int width, unsigned int height, int dest_x, int dest_y) {
    Lock lock(g_mu);
    DrawableImpl* from = drawable_with_pixels(src);
    DrawableImpl* to;
    _XGC* g;
    if (!from || !resolve(dest, gc, to, g)) return 0;
    Applied a = apply_gc(*to, *g, false);  // for the clip region; BitBlt ignores the raster op
    BitBlt(a.dc, dest_x, dest_y, int(width), int(height), from->dc, src_x, src_y, SRCCOPY);
    return 1;
}

}  // extern "C"
