// Quarter circles by X's rules: the wide-line outline and the filled pie slice.
#include "backend_win32/quarter_circle.h"

#include <cstdlib>

namespace bkw {

namespace {

constexpr int kQuarter = 90 * 64;

// The quarter an arc covers, counted from 0 (right of and above the centre) counter-clockwise as
// X's angles run; -1 for an arc that is no quarter of an even circle starting on an axis.
int quarter_of(unsigned width, unsigned height, int angle1, int angle2) {
    if (width != height || width == 0 || width % 2 != 0 || width > 4096) return -1;
    if (angle1 % kQuarter != 0 || std::abs(angle2) != kQuarter) return -1;
    return (((angle1 + (angle2 < 0 ? angle2 : 0)) / kQuarter) % 4 + 4) % 4;
}

bool in_quarter(int quarter, int dx, int dy) {
    bool right = dx >= 0, below = dy >= 0;
    switch (quarter) {
    case 0: return right && !below;
    case 1: return !right && !below;
    case 2: return !right && below;
    default: return right && below;
    }
}

}  // namespace

bool quarter_outline_pixels(int x, int y, unsigned width, unsigned height, int line_width,
                            int angle1, int angle2, std::vector<POINT>& pixels) {
    const int quarter = quarter_of(width, height, angle1, angle2);
    if (quarter < 0 || line_width < 1 || unsigned(line_width) >= width) return false;
    const long long r = width / 2, w = line_width;
    const int cx = x + int(r), cy = y + int(r);
    // In doubled units: centres at 2d from the centre with 2r - w <= 2d <= 2r + w.
    const long long inner = (2 * r - w) * (2 * r - w), outer = (2 * r + w) * (2 * r + w);
    const int reach = line_width / 2 + 1;
    for (int py = y - reach; py <= y + int(height) + reach; ++py) {
        for (int px = x - reach; px <= x + int(width) + reach; ++px) {
            const long long dx = px - cx, dy = py - cy, d4 = 4 * (dx * dx + dy * dy);
            if (!in_quarter(quarter, int(dx), int(dy)) || d4 < inner || d4 > outer) continue;
            // A centre on the outer circle counts where the ring lies to its right (or below it
            // where the edge runs level); on the inner circle likewise, the ring lying outwards.
            if (d4 == outer && !(dx != 0 ? dx < 0 : dy < 0)) continue;
            if (d4 == inner && !(dx != 0 ? dx > 0 : dy > 0)) continue;
            pixels.push_back(POINT{px, py});
        }
    }
    return true;
}

// X's filled circle of even diameter: each step down from the top finds the half width x of the
// row y above (and below) the centre by the integer error e, as X's arc filling does.
bool quarter_fill_pixels(int x, int y, unsigned width, unsigned height, int angle1, int angle2,
                         std::vector<POINT>& pixels) {
    const int quarter = quarter_of(width, height, angle1, angle2);
    if (quarter < 0) return false;
    const int r = int(width / 2), cx = x + r, cy = y + r;
    long long row = r + 1, yk = 8LL * r + 4, xk = -4, e = -8LL * (r + 1), half = 0;
    auto add_row = [&](int py, long long span) {
        for (long long px = cx - half; px < cx - half + span; ++px) {
            int dx = int(px) - cx, dy = py - cy;
            // The bottom end of the vertical edge belongs to neither lower quarter.
            if (in_quarter(quarter, dx, dy) && !(dx == 0 && dy == r))
                pixels.push_back(POINT{int(px), py});
        }
    };
    while (row > 0) {
        e += yk;
        while (e >= 0) {
            ++half;
            xk -= 8;
            e += xk;
        }
        --row;
        yk -= 8;
        long long span = 2 * half + 1;
        if (e == xk && span > 1) --span;
        add_row(cy - int(row), span);
        if (row > 0) add_row(cy + int(row), span);
    }
    return true;
}

}  // namespace bkw
