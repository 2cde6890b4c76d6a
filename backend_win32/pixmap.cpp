// Off-screen pixmaps and 1-bit bitmaps. A freed pixmap keeps its slot so that ids stay unique.
#include "backend_win32/internal.h"

using namespace bkw;

extern "C" {

Pixmap XCreatePixmap(Display*, Drawable, unsigned int width, unsigned int height,
                     unsigned int depth) {
    Lock lock(g_mu);
    auto d = std::make_unique<DrawableImpl>();
    d->depth = int32_t(depth);
    if (!make_dib(*d, int(width), int(height))) return 0;
    fill_pixels(*d, 0);
    g_drawables.push_back(std::move(d));
    return Pixmap(g_drawables.size());
}

// Bits are least significant first; rows are (width + 7) / 8 bytes.
Pixmap XCreateBitmapFromData(Display* display, Drawable d, const char* data, unsigned int width,
                             unsigned int height) {
    Pixmap id = XCreatePixmap(display, d, width, height, 1);
    if (!id || !data) return id;
    Lock lock(g_mu);
    DrawableImpl* p = drawable_with_pixels(id);
    if (!p) return id;
    size_t stride = (size_t(width) + 7) / 8;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) {
            unsigned char byte = static_cast<unsigned char>(data[y * stride + x / 8]);
            p->pixels[size_t(y) * width + x] = (byte >> (x % 8)) & 1u;
        }
    return id;
}

int XFreePixmap(Display*, Pixmap pixmap) {
    Lock lock(g_mu);
    DrawableImpl* d = drawable_at(pixmap);
    if (!d || d->is_window || d->is_root) return 0;
    free_dib(*d);
    return 1;
}

}  // extern "C"
