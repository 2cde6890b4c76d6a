// Arcs, pies, chords and polygons; the outline of a partial arc comes from arc_pixels.cpp.
#include "backend_win32/internal.h"
#include "backend_win32/quarter_circle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace bkw {

static constexpr int kFullCircle = 360 * 64;

// The closest integer, halves going away from zero.
static LONG nearest(double v) { return LONG(std::lround(v)); }

bool arc_points(int x, int y, int width, int height, int angle1, int angle2, POINT& start,
                POINT& end) {
    const double pi = 3.14159265358979323846;
    double rx = width / 2.0, ry = height / 2.0;
    double cx = x + rx, cy = y + ry;
    double s = angle1 / 64.0 * pi / 180.0;
    double e = (angle1 + double(angle2)) / 64.0 * pi / 180.0;
    start = POINT{nearest(cx + std::cos(s) * rx), nearest(cy - std::sin(s) * ry)};
    end = POINT{nearest(cx + std::cos(e) * rx), nearest(cy - std::sin(e) * ry)};
    // An arc that comes back to its start pixel after most of a turn is nearly whole, not tiny.
    bool tiny = angle2 != 0 && std::abs(angle2) < kFullCircle / 2;
    if (end.x != start.x || end.y != start.y || !tiny) return false;
    end.x = start.x + 1;  // equal points would ask GDI for the whole ellipse
    return true;
}

static bool neighbours(POINT a, POINT b) {
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
}

// Each run of neighbouring pixels becomes a polyline in the GC's pen, so that its width, dashes
// and raster op apply; GDI leaves out a polyline's last point, which gets a segment of its own.
static void draw_pixels(HDC dc, const std::vector<POINT>& pts) {
    size_t begin = 0;
    for (size_t i = 1; i <= pts.size(); ++i) {
        if (i < pts.size() && neighbours(pts[i - 1], pts[i])) continue;
        if (i - begin > 1) Polyline(dc, &pts[begin], int(i - begin));
        MoveToEx(dc, pts[i - 1].x, pts[i - 1].y, nullptr);
        LineTo(dc, pts[i - 1].x + 1, pts[i - 1].y);
        begin = i;
    }
}

static void draw_outline(const Applied& a, const DrawableImpl& d, const _XGC& gc, int x, int y,
                         unsigned w, unsigned h, int angle1, int angle2) {
    std::vector<POINT> wide;
    bool plain_pen = gc.wide_lines && gc.line_style == LineSolid && gc.function == GXcopy;
    if (plain_pen && quarter_outline_pixels(x, y, w, h, gc.line_width, angle1, angle2, wide)) {
        for (const POINT& p : wide) set_pixel(a.dc, p.x, p.y, colorref(gc.foreground));
        return;
    }
    if (std::abs(angle2) >= kFullCircle) {
        Ellipse(a.dc, x, y, x + int(w) + 1, y + int(h) + 1);  // GDI leaves out right and bottom
        return;
    }
    LONG margin = std::clamp(gc.line_width, 1, 0xffff) + 1;  // a wide pen reaches in from outside
    RECT area{-margin, -margin, d.width + margin, d.height + margin};
    draw_pixels(a.dc, arc_pixels(x, y, w, h, angle1, angle2, area));
}

enum class ArcShape { pie, chord };

// GDI runs counter-clockwise from start to end, X's direction for positive angles; a negative
// extent swaps the points so the same part of the ellipse is drawn.
static void fill_arc(HDC dc, COLORREF colour, int x, int y, int w, int h, int angle1, int angle2,
                     ArcShape shape) {
    RECT b{x, y, x + w + 1, y + h + 1};  // GDI leaves out the right and bottom edges
    POINT s, e;
    bool tiny = arc_points(x, y, w, h, angle1, angle2, s, e);
    if (tiny) {
        // Shorter than a pixel. GDI takes end points whose ellipse pixels coincide for the
        // whole ellipse, and the neighbour to the right does that for most starts; X shows a dot.
        set_pixel(dc, s.x, s.y, colour);
        return;
    }
    if (std::abs(angle2) >= kFullCircle || (s.x == e.x && s.y == e.y)) {
        Ellipse(dc, b.left, b.top, b.right, b.bottom);  // whole, or short of it by under a pixel
        return;
    }
    if (angle2 < 0) std::swap(s, e);
    if (shape == ArcShape::pie) Pie(dc, b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
    else Chord(dc, b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
}

}  // namespace bkw

using namespace bkw;

extern "C" {

int XDrawArc(Display*, Drawable d, GC gc, int x, int y, unsigned int width, unsigned int height,
             int angle1, int angle2) {
    Lock lock(g_mu);
    DrawableImpl* target;
    _XGC* g;
    if (!resolve(d, gc, target, g)) return 0;
    Applied a = apply_gc(*target, *g, true);
    draw_outline(a, *target, *g, x, y, width, height, angle1, angle2);
    return 1;
}

int XFillArc(Display*, Drawable d, GC gc, int x, int y, unsigned int width, unsigned int height,
             int angle1, int angle2) {
    Lock lock(g_mu);
    DrawableImpl* target;
    _XGC* g;
    if (!resolve(d, gc, target, g)) return 0;
    Applied a = apply_gc(*target, *g, false);
    ArcShape shape = g->arc_mode ? ArcShape::pie : ArcShape::chord;
    COLORREF c = colorref(g->foreground);
    std::vector<POINT> quarter;
    if (shape == ArcShape::pie && g->function == GXcopy &&
        quarter_fill_pixels(x, y, width, height, angle1, angle2, quarter)) {
        for (const POINT& p : quarter) set_pixel(a.dc, p.x, p.y, c);
        return 1;
    }
    fill_arc(a.dc, c, x, y, int(width), int(height), angle1, angle2, shape);
    return 1;
}

// Filled with the DC's default ALTERNATE (even-odd) rule; the pen outlines the polygon.
int XFillPolygon(Display*, Drawable d, GC gc, XPoint* points, int n, int, int mode) {
    Lock lock(g_mu);
    DrawableImpl* target;
    _XGC* g;
    if (!points || n < 3 || !resolve(d, gc, target, g)) return 0;
    std::vector<POINT> pts = absolute_points(points, n, mode);
    Applied a = apply_gc(*target, *g, false);
    Polygon(a.dc, pts.data(), n);
    return 1;
}

}  // extern "C"
