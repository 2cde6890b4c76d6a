// Quarter circles as X draws them where GDI's shapes and the thin-line outline differ from X: the
// outline of wide lines (width 1 and more, not the thin lines of width 0) and the filled pie
// slice. Never included outside backend_win32/ and its tests.
#pragma once

#include <windows.h>

#include <vector>

namespace bkw {

// The pixels of XDrawArc's outline with a line width (X's wide lines, not the thin ones of width
// 0) below the diameter, for a circle of even diameter and a quarter that starts on an axis:
// those whose centres lie within half the width of the circle and inside the quarter. A centre on
// an edge of that shape counts where the shape lies to its right, or below it on a level edge, as
// for every X shape. False, with `pixels` untouched, for any other arc.
bool quarter_outline_pixels(int x, int y, unsigned width, unsigned height, int line_width,
                            int angle1, int angle2, std::vector<POINT>& pixels);

// The pixels of XFillArc's pie slice for the same arcs: the rows of X's filled circle (its
// integer ellipse steps), cut at the quarter's edges as X cuts them. False for any other arc.
bool quarter_fill_pixels(int x, int y, unsigned width, unsigned height, int angle1, int angle2,
                         std::vector<POINT>& pixels);

}  // namespace bkw
