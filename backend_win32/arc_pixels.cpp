// The pixels of a one-pixel X arc, computed here rather than left to GDI's Arc: Wine's Arc stops
// about two pixels before its end point, which leaves a gap wherever an arc meets a line.
#include "backend_win32/internal.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace bkw {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Ellipse {
    double cx, cy, rx, ry;

    // Parametric angle of a point in degrees, the way X measures arc angles on an ellipse.
    double angle_of(double px, double py) const {
        return std::atan2(-(py - cy) * rx, (px - cx) * ry) * 180.0 / kPi;
    }
};

// Collects the pixels of the arc that lie inside `area`, each with its angle past the start.
struct Collector {
    const Ellipse& e;
    const RECT& area;
    double from, extent;
    std::vector<std::pair<double, POINT>> along;

    void add(double px, double py, bool is_start = false) {
        px = std::round(px), py = std::round(py);  // halves go away from zero
        if (px < area.left || py < area.top || px >= area.right || py >= area.bottom) return;
        double offset = std::fmod(e.angle_of(px, py) - from, 360.0);
        if (offset < 0) offset += 360.0;
        if (is_start) offset = 0.0;  // the start pixel counts even when rounding moved it back
        else if (offset > extent) return;
        along.push_back({offset, POINT{LONG(px), LONG(py)}});
    }
};

// One pixel per column where the curve is flatter than 45 degrees, one per row where it is
// steeper: the thin, connected outline that X draws for a zero-width ellipse. Only the columns
// and rows of `area` are visited, so a huge ellipse costs no more than the drawable's size.
void visit_outline(const Ellipse& e, double x, double y, double w, double h, Collector& c) {
    double x0 = std::max(x, double(c.area.left)), x1 = std::min(x + w, double(c.area.right));
    for (double px = std::ceil(x0); px <= x1; ++px) {
        double u = e.rx > 0 ? (px - e.cx) / e.rx : 0.0;
        double dy = e.ry * std::sqrt(std::max(0.0, 1.0 - u * u));
        if (std::fabs(e.ry * e.ry * (px - e.cx)) > e.rx * e.rx * dy) continue;  // steep here
        c.add(px, e.cy - dy);
        c.add(px, e.cy + dy);
    }
    double y0 = std::max(y, double(c.area.top)), y1 = std::min(y + h, double(c.area.bottom));
    for (double py = std::ceil(y0); py <= y1; ++py) {
        double v = e.ry > 0 ? (py - e.cy) / e.ry : 0.0;
        double dx = e.rx * std::sqrt(std::max(0.0, 1.0 - v * v));
        if (std::fabs(e.rx * e.rx * (py - e.cy)) > e.ry * e.ry * dx) continue;  // flat here
        c.add(e.cx - dx, py);
        c.add(e.cx + dx, py);
    }
}

bool same_point(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// The points in angle order, each once.
std::vector<POINT> ordered_unique(std::vector<std::pair<double, POINT>>& along) {
    auto by_position = [](const auto& a, const auto& b) {
        return a.second.y != b.second.y ? a.second.y < b.second.y : a.second.x < b.second.x;
    };
    std::sort(along.begin(), along.end(), [&](const auto& a, const auto& b) {
        return by_position(a, b) || (!by_position(b, a) && a.first < b.first);
    });
    auto last = std::unique(along.begin(), along.end(), [](const auto& a, const auto& b) {
        return same_point(a.second, b.second);
    });
    along.erase(last, along.end());
    std::sort(along.begin(), along.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<POINT> out;
    for (const auto& a : along) out.push_back(a.second);
    return out;
}

}  // namespace

std::vector<POINT> arc_pixels(int x, int y, unsigned width, unsigned height, int angle1, int angle2,
                              const RECT& area) {
    double w = width, h = height;
    Ellipse e{x + w / 2, y + h / 2, w / 2, h / 2};
    // X draws a negative extent as the same part of the ellipse taken the other way round.
    double from = angle1 / 64.0, extent = angle2 / 64.0;
    if (extent < 0) from += extent, extent = -extent;
    Collector c{e, area, from, extent, {}};
    double t = from * kPi / 180.0;
    c.add(e.cx + std::cos(t) * e.rx, e.cy - std::sin(t) * e.ry, true);
    visit_outline(e, x, y, w, h, c);
    return ordered_unique(c.along);
}

}  // namespace bkw
