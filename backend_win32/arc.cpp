// Arcs, pies, chords and polygons.
#include "backend_win32/internal.h"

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
    if (end.x != start.x || end.y != start.y || angle2 == 0) return false;
    end.x = start.x + 1;  // equal points would ask GDI for the whole ellipse
    return true;
}

enum class ArcShape { outline, pie, chord };

// GDI runs counter-clockwise from start to end, X's direction for positive angles; a negative
// extent swaps the points so the same part of the ellipse is drawn.
static void draw_arc(HDC dc, COLORREF colour, int x, int y, int w, int h, int angle1, int angle2,
                     ArcShape shape) {
    RECT b{x, y, x + w + 1, y + h + 1};  // GDI leaves out the right and bottom edges
    if (std::abs(angle2) >= kFullCircle) {
        Ellipse(dc, b.left, b.top, b.right, b.bottom);
        return;
    }
    POINT s, e;
    if (arc_points(x, y, w, h, angle1, angle2, s, e)) {
        // Shorter than a pixel. GDI takes end points whose ellipse pixels coincide for the
        // whole ellipse, and the neighbour to the right does that for most starts; X shows a dot.
        set_pixel(dc, s.x, s.y, colour);
        return;
    }
    if (angle2 < 0) std::swap(s, e);
    if (shape == ArcShape::outline) Arc(dc, b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
    else if (shape == ArcShape::pie) Pie(dc, b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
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
    COLORREF c = colorref(g->foreground);
    draw_arc(a.dc, c, x, y, int(width), int(height), angle1, angle2, ArcShape::outline);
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
    draw_arc(a.dc, c, x, y, int(width), int(height), angle1, angle2, shape);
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
