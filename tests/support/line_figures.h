// What libX11 draws on Xvfb for wide lines (a line width of 1 or more was set) along an axis with
// butt caps, as the window's text cursor and borders draw them: the rectangle of the pixels set
// (left and top inclusive, right and bottom exclusive; all 0 for none) in a cleared 40x40 pixmap.
// The native test tests/x11_arcs checks the table against the real libX11; the Windows backend's
// test holds its own drawing to it.
#pragma once

#include <vector>

namespace line_figures {

constexpr int kSize = 40;

struct Box {
    int left, top, right, bottom;
};

struct Case {
    int line_width, x1, y1, x2, y2;
    Box set;
};

inline const std::vector<Case>& cases() {
    // clang-format off
    static const std::vector<Case> table = {
        {1, 10, 10, 10, 15, {10, 10, 11, 15}},
        {1, 10, 15, 10, 10, {10, 10, 11, 15}},
        {1, 10, 10, 15, 10, {10, 10, 15, 11}},
        {1, 15, 10, 10, 10, {10, 10, 15, 11}},
        {1, 10, 10, 10, 10, {0, 0, 0, 0}},
        {2, 10, 10, 10, 15, {9, 10, 11, 15}},
        {2, 10, 15, 10, 10, {9, 10, 11, 15}},
        {2, 10, 10, 15, 10, {10, 9, 15, 11}},
        {2, 15, 10, 10, 10, {10, 9, 15, 11}},
        {2, 10, 10, 10, 10, {0, 0, 0, 0}},
        {3, 10, 10, 10, 15, {9, 10, 12, 15}},
        {3, 10, 15, 10, 10, {9, 10, 12, 15}},
        {3, 10, 10, 15, 10, {10, 9, 15, 12}},
        {3, 15, 10, 10, 10, {10, 9, 15, 12}},
        {3, 10, 10, 10, 10, {0, 0, 0, 0}},
        {4, 10, 10, 10, 15, {8, 10, 12, 15}},
        {4, 10, 15, 10, 10, {8, 10, 12, 15}},
        {4, 10, 10, 15, 10, {10, 8, 15, 12}},
        {4, 15, 10, 10, 10, {10, 8, 15, 12}},
        {4, 10, 10, 10, 10, {0, 0, 0, 0}},
    };
    // clang-format on
    return table;
}

}  // namespace line_figures
