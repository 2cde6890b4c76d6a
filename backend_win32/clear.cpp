// Clearing a window's back buffer to its background. Nothing is presented here.
#include "backend_win32/internal.h"

#include <algorithm>

using namespace bkw;

extern "C" {

int XClearWindow(Display*, Window w) {
    Lock lock(g_mu);
    DrawableImpl* d = drawable_with_pixels(w);
    if (!d) return 0;
    fill_pixels(*d, d->background);
    return 1;
}

// A zero width or height clears nothing: Xlib's "zero extends to the edge" is not applied.
int XClearArea(Display*, Window w, int x, int y, unsigned int width, unsigned int height,
               Bool exposures) {
    Lock lock(g_mu);
    DrawableImpl* d = drawable_with_pixels(w);
    if (!d) return 0;
    int64_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    int64_t x1 = std::min<int64_t>(int64_t(x) + width, d->width);
    int64_t y1 = std::min<int64_t>(int64_t(y) + height, d->height);
    for (int64_t row = y0; row < y1; ++row)
        for (int64_t col = x0; col < x1; ++col) d->pixels[row * d->width + col] = d->background;
    if (exposures) {
        XEvent event{};
        event.xexpose.type = Expose;
        event.xexpose.window = w;
        event.xexpose.x = x;
        event.xexpose.y = y;
        event.xexpose.width = int(width);
        event.xexpose.height = int(height);
        enqueue(event);
    }
    return 1;
}

}  // extern "C"
