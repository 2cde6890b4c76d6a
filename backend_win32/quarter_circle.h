// Quarter circles as X draws them where GDI's shapes and the thin-line outline differ from X: the
// outline with line width 1 (X's wide-line rule, not the thin lines of width 0) and the filled
// pie slice. Never included outside backend_win32/ and its tests.
#pragma once

#include <windows.h>

#include <vector>

namespace bkw {

// The pixels of XDrawArc's outline with line width 1 for a circle of even diameter and a quarter
// that starts on an axis: those whose centres lie within half a pixel of the circle and inside
// the quarter, a centre on the quarter's straight edges counting to the quarter right of or below
// it. False, with `pixels` untouched, for any other arc.
bool quarter_outline_pixels(int x, int y, unsigned width, unsigned height, int angle1, int angle2,
                            std::vector<POINT>& pixels);

// The pixels of XFillArc's pie slice for the same arcs: the rows of X's filled circle (its
// integer ellipse steps), cut at the quarter's edges as X cuts them. False for any other arc.
bool quarter_fill_pixels(int x, int y, unsigned width, unsigned height, int angle1, int angle2,
                         std::vector<POINT>& pixels);

}  // namespace bkw
