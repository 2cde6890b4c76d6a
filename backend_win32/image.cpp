// Client-side images: 32-bit words holding X pixels, or 1 bit per pixel, least significant first.
#include "backend_win32/internal.h"

#include <cstdlib>
#include <cstring>

namespace bkw {

static bool inside(const XImage* image, int x, int y) {
    return image && image->data && x >= 0 && y >= 0 && x < image->width && y < image->height;
}

static uint8_t* bit_byte(XImage* image, int x, int y) {
    return reinterpret_cast<uint8_t*>(image->data) + size_t(y) * image->bytes_per_line + x / 8;
}

static uint8_t* word_at(XImage* image, int x, int y) {
    uint8_t* row = reinterpret_cast<uint8_t*>(image->data) + size_t(y) * image->bytes_per_line;
    return row + 4 * size_t(x);
}

static void set_masks(XImage* image) {
    image->red_mask = 0xff0000;
    image->green_mask = 0x00ff00;
    image->blue_mask = 0x0000ff;
}

static XImage* read_pixels(const DrawableImpl& d, int x, int y, unsigned width, unsigned height,
                           int format) {
    XImage* image = static_cast<XImage*>(std::calloc(1, sizeof(XImage)));
    if (!image) return nullptr;
    image->data = static_cast<char*>(std::malloc(4 * size_t(width) * height));
    if (!image->data) {
        std::free(image);
        return nullptr;
    }
    image->width = int(width);
    image->height = int(height);
    image->format = format;
    image->depth = image->bits_per_pixel = image->bitmap_unit = image->bitmap_pad = 32;
    image->bytes_per_line = int(4 * width);
    image->byte_order = image->bitmap_bit_order = LSBFirst;
    set_masks(image);
    uint32_t* out = reinterpret_cast<uint32_t*>(image->data);
    for (int64_t j = 0; j < int64_t(height); ++j)
        for (int64_t i = 0; i < int64_t(width); ++i) {
            int64_t sx = x + i, sy = y + j;
            bool in = sx >= 0 && sy >= 0 && sx < d.width && sy < d.height;
            out[j * width + i] = in ? d.pixels[sy * d.width + sx] : 0;  // 0 outside the drawable
        }
    return image;
}

// Writes the image's rectangle straight into the back buffer, clipped to it.
static void write_direct(DrawableImpl& d, XImage* image, int src_x, int src_y, int dest_x,
                         int dest_y, unsigned width, unsigned height) {
    for (int64_t i = 0; i < int64_t(height); ++i)
        for (int64_t j = 0; j < int64_t(width); ++j) {
            int64_t dx = dest_x + j, dy = dest_y + i;
            if (dx < 0 || dy < 0 || dx >= d.width || dy >= d.height) continue;
            unsigned long value = XGetPixel(image, int(src_x + j), int(src_y + i));
            d.pixels[dy * d.width + dx] = uint32_t(value);
        }
}

// Goes through a temporary back buffer and BitBlt so that GDI applies the GC's clip region.
static int write_clipped(DrawableImpl& d, const _XGC& gc, XImage* image, int src_x, int src_y,
                         int dest_x, int dest_y, unsigned width, unsigned height) {
    DrawableImpl tmp;
    if (!make_dib(tmp, int(width), int(height))) return 0;
    write_direct(tmp, image, src_x, src_y, 0, 0, width, height);
    {
        Applied a = apply_gc(d, gc, false);
        BitBlt(a.dc, dest_x, dest_y, int(width), int(height), tmp.dc, 0, 0, SRCCOPY);
    }
    free_dib(tmp);
    return 1;
}

}  // namespace bkw

using namespace bkw;

extern "C" {

XImage* XCreateImage(Display*, Visual*, unsigned int depth, int format, int offset, char* data,
                     unsigned int width, unsigned int height, int bitmap_pad,
                     int bytes_per_line) {
    XImage* image = static_cast<XImage*>(std::calloc(1, sizeof(XImage)));
    if (!image) return nullptr;
    image->width = int(width);
    image->height = int(height);
    image->xoffset = offset;
    image->format = format;
    image->data = data;
    image->depth = int(depth);
    image->bitmap_unit = 32;
    image->bitmap_pad = bitmap_pad ? bitmap_pad : 32;
    image->byte_order = image->bitmap_bit_order = LSBFirst;
    image->bits_per_pixel = depth < 2 ? 1 : 32;
    if (bytes_per_line) image->bytes_per_line = bytes_per_line;
    else image->bytes_per_line = depth < 2 ? int((width + 7) / 8) : int(4 * width);
    set_masks(image);
    return image;
}

int XDestroyImage(XImage* image) {
    if (!image) return 0;
    std::free(image->data);
    std::free(image);
    return 1;
}

unsigned long XGetPixel(XImage* image, int x, int y) {
    if (!inside(image, x, y)) return 0;
    if (image->bits_per_pixel == 1) return (*bit_byte(image, x, y) >> (x % 8)) & 1u;
    uint32_t word;
    std::memcpy(&word, word_at(image, x, y), 4);
    return word & 0x00ffffff;
}

int XPutPixel(XImage* image, int x, int y, unsigned long pixel) {
    if (!inside(image, x, y)) return 0;
    if (image->bits_per_pixel == 1) {
        uint8_t bit = uint8_t(1u << (x % 8));
        uint8_t* byte = bit_byte(image, x, y);
        *byte = pixel ? uint8_t(*byte | bit) : uint8_t(*byte & ~bit);
        return 1;
    }
    uint32_t word = uint32_t(pixel);
    std::memcpy(word_at(image, x, y), &word, 4);
    return 1;
}

XImage* XGetImage(Display*, Drawable d, int x, int y, unsigned int width, unsigned int height,
                  unsigned long, int format) {
    Lock lock(g_mu);
    DrawableImpl* source = drawable_with_pixels(d);
    return source ? read_pixels(*source, x, y, width, height, format) : nullptr;
}

int XPutImage(Display*, Drawable d, GC gc, XImage* image, int src_x, int src_y, int dest_x,
              int dest_y, unsigned int width, unsigned int height) {
    Lock lock(g_mu);
    DrawableImpl* target = drawable_with_pixels(d);
    if (!target || !image || !image->data) return 0;
    _XGC* g = gc;  // only an explicit GC clips; a null one writes directly
    if (!g || (!g->clip_mask && !g->use_clip_rects)) {
        write_direct(*target, image, src_x, src_y, dest_x, dest_y, width, height);
        return 1;
    }
    return write_clipped(*target, *g, image, src_x, src_y, dest_x, dest_y, width, height);
}

}  // extern "C"

