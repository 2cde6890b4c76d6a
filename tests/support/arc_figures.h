// What libX11 draws for a few arcs on Xvfb: XDrawArc and XFillArc with a GC that differs from the
// default only in its foreground (so X's thin lines, width 0), into a cleared 60x60 pixmap of the
// 24-bit screen. The native test tests/x11_arcs checks every figure against the real libX11; the
// Windows backend's test holds its own drawing to them.
#pragma once

#include <vector>

namespace arc_figures {

struct Pixel {
    int x, y;
};

struct Case {
    const char* what;
    int x, y, width, height, angle1, angle2;
    int outline;              // pixels that XDrawArc sets
    int fill;                 // pixels that XFillArc sets
    std::vector<Pixel> ends;  // outline pixels where the arc starts and stops
};

inline const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"359.4 degrees", 5, 5, 40, 40, 0, 23000, 112, 1231, {{45, 25}, {45, 26}}},
        {"359.4 degrees clockwise", 5, 5, 40, 40, 0, -23000, 112, 1251, {{45, 25}, {45, 24}}},
        {"359.8 degrees from the top", 5, 5, 40, 40, 5760, 23030, 112, 1231, {{25, 5}, {26, 5}}},
        {"a whole turn", 5, 5, 40, 40, 0, 23040, 112, 1251, {{45, 25}}},
        {"2 degrees", 5, 5, 40, 40, 0, 128, 1, 0, {{45, 25}}},
        {"top-left corner", 4, 4, 12, 12, 5760, 5760, 9, 22, {{10, 4}, {4, 10}}},
        {"top-right corner", 4, 4, 12, 12, 0, 5760, 9, 28, {{16, 10}, {10, 4}}},
        {"bottom-left corner", 4, 4, 12, 12, 11520, 5760, 9, 28, {{4, 10}, {10, 16}}},
        {"bottom-right corner", 4, 4, 12, 12, 17280, 5760, 9, 33, {{10, 16}, {16, 10}}},
        {"top-right corner clockwise", 4, 4, 12, 12, 5760, -5760, 9, 28, {{10, 4}, {16, 10}}},
        {"flat ellipse", 5, 5, 30, 20, 0, 8000, 27, 154, {{35, 15}, {12, 7}}},
        {"flat ellipse clockwise", 5, 5, 30, 20, 3000, -9000, 28, 178, {{30, 8}, {19, 25}}},
    };
    return table;
}

}  // namespace arc_figures
