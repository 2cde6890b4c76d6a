// Back buffers: every window, pixmap and the root draws into a 32-bit top-down DIB section that
// sits selected in its own memory DC; windows reach the screen only through present().
#include "backend_win32/internal.h"

#include <algorithm>
#include <cstring>

namespace bkw {

DrawableImpl* drawable_at(uint32_t id) {
    if (id == 0 || id > g_drawables.size()) return nullptr;
    return g_drawables[id - 1].get();
}

DrawableImpl* drawable_with_pixels(uint32_t id) {
    DrawableImpl* d = drawable_at(id);
    return d && d->dc && d->pixels ? d : nullptr;
}

bool make_dib(DrawableImpl& d, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: rows run top-down as in X
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        return false;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) {
        DeleteObject(bitmap);
        return false;
    }
    SelectObject(dc, bitmap);
    d.dc = dc;
    d.bitmap = bitmap;
    d.pixels = static_cast<uint32_t*>(bits);
    d.width = width;
    d.height = height;
    return true;
}

void free_dib(DrawableImpl& d) {
    if (d.dc) DeleteDC(d.dc);
    if (d.bitmap) DeleteObject(d.bitmap);
    d.dc = nullptr;
    d.bitmap = nullptr;
    d.pixels = nullptr;
    d.width = 0;
    d.height = 0;
}

void fill_pixels(DrawableImpl& d, uint32_t pixel) {
    if (!d.pixels) return;
    std::fill_n(d.pixels, size_t(d.width) * size_t(d.height), pixel);
}

void resize_dib(DrawableImpl& d, int width, int height) {
    if (width <= 0 || height <= 0 || (width == d.width && height == d.height)) return;
    DrawableImpl fresh;
    if (!make_dib(fresh, width, height)) return;
    fresh.background = d.background;
    fill_pixels(fresh, d.background);
    if (d.pixels) {
        int rows = std::min(d.height, height);
        int cols = std::min(d.width, width);
        for (int y = 0; y < rows; ++y)
            std::memcpy(fresh.pixels + size_t(y) * width, d.pixels + size_t(y) * d.width,
                        size_t(cols) * 4);
    }
    free_dib(d);
    d.dc = fresh.dc;
    d.bitmap = fresh.bitmap;
    d.pixels = fresh.pixels;
    d.width = width;
    d.height = height;
}

void present(const DrawableImpl& d) {
    if (!d.hwnd || !d.dc) return;
    HDC window_dc = GetDC(d.hwnd);
    if (!window_dc) return;
    BitBlt(window_dc, 0, 0, d.width, d.height, d.dc, 0, 0, SRCCOPY);
    ReleaseDC(d.hwnd, window_dc);
}

}  // namespace bkw
