// Client-side images: 32-bit words holding X pixels, or 1 bit per pixel, least significant first.
#include "backend_win32/internal.h"

#include <algorithm>
#include <climits>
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

// The part of a w x h rectangle at (x, y) that lies inside a drawable, in its coordinates;
// empty (x0 >= x1 or y0 >= y1) when they do not meet. 64-bit, so no size overflows.
struct Overlap {
    int64_t x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

static Overlap overlap(const DrawableImpl& d, int x, int y, unsigned width, unsigned height) {
    return Overlap{std::max<int64_t>(x, 0), std::max<int64_t>(y, 0),
                   std::min<int64_t>(int64_t(x) + width, d.width),
                   std::min<int64_t>(int64_t(y) + height, d.height)};
}

// Bytes in a row and in the whole image; false when either does not fit the int fields of an
// XImage (a row of 4 * 0x40000001 bytes would otherwise wrap round to 4).
static bool image_bytes(unsigned width, unsigned height, int bits_per_pixel, int64_t& row,
                        int64_t& total) {
    if (width > unsigned(INT_MAX) || height > unsigned(INT_MAX)) return false;
    row = bits_per_pixel == 1 ? (int64_t(width) + 7) / 8 : 4 * int64_t(width);
    total = row * int64_t(height);
    return row <= INT_MAX && total <= INT_MAX;
}

static XImage* read_pixels(const DrawableImpl& d, int x, int y, unsigned width, unsigned height,
                           int format) {
    int64_t row, total;
    if (!image_bytes(width, height, 32, row, total)) return nullptr;
    XImage* image = static_cast<XImage*>(std::calloc(1, sizeof(XImage)));
    if (!image) return nullptr;
    image->data = static_cast<char*>(std::calloc(size_t(total ? total : 1), 1));  // 0 outside
    if (!image->data) {
        std::free(image);
        return nullptr;
    }
    image->width = int(width);
    image->height = int(height);
    image->format = format;
    image->depth = image->bits_per_pixel = image->bitmap_unit = image->bitmap_pad = 32;
    image->bytes_per_line = int(row);
    image->byte_order = image->bitmap_bit_order = LSBFirst;
    set_masks(image);
    Overlap o = overlap(d, x, y, width, height);
    for (int64_t sy = o.y0; !o.empty() && sy < o.y1; ++sy)
        std::memcpy(image->data + (sy - y) * row + (o.x0 - x) * 4, d.pixels + sy * d.width + o.x0,
                    size_t(o.x1 - o.x0) * 4);
    return image;
}

// The image pixel at a 64-bit position: 0 outside the image, as XGetPixel gives.
static uint32_t source_pixel(XImage* image, int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= image->width || y >= image->height) return 0;
    return uint32_t(XGetPixel(image, int(x), int(y)));
}

// Writes the image's rectangle straight into the back buffer, visiting only the part inside it.
static void write_direct(DrawableImpl& d, XImage* image, int src_x, int src_y, int dest_x,
                         int dest_y, unsigned width, unsigned height) {
    Overlap o = overlap(d, dest_x, dest_y, width, height);
    for (int64_t dy = o.y0; !o.empty() && dy < o.y1; ++dy)
        for (int64_t dx = o.x0; dx < o.x1; ++dx)
            d.pixels[dy * d.width + dx] = source_pixel(image, src_x + (dx - dest_x),
                                                       src_y + (dy - dest_y));
}

// Goes through a temporary back buffer and BitBlt so that GDI applies the GC's clip region. The
// buffer covers only the part of the rectangle inside the drawable.
static int write_clipped(DrawableImpl& d, const _XGC& gc, XImage* image, int src_x, int src_y,
                         int dest_x, int dest_y, unsigned width, unsigned height) {
    Overlap o = overlap(d, dest_x, dest_y, width, height);
    if (o.empty()) return 1;
    DrawableImpl tmp;
    int w = int(o.x1 - o.x0), h = int(o.y1 - o.y0);
    if (!make_dib(tmp, w, h)) return 0;
    write_direct(tmp, image, int(src_x + (o.x0 - dest_x)), int(src_y + (o.y0 - dest_y)), 0, 0,
                 unsigned(w), unsigned(h));
    {
        Applied a = apply_gc(d, gc, false);
        BitBlt(a.dc, int(o.x0), int(o.y0), w, h, tmp.dc, 0, 0, SRCCOPY);
    }
    free_dib(tmp);
    return 1;
}

}  // namespace bkw

using namespace bkw;

extern "C" {

XImage* XCreateImage(Display*, Visual*, unsigned int depth, int format, int offset, char* data,
                     unsigned int width, unsigned int height, int bitmap_pad, int bytes_per_line) {
    int64_t row, total;
    if (!image_bytes(width, height, depth < 2 ? 1 : 32, row, total) || bytes_per_line < 0)
        return nullptr;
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
    image->bytes_per_line = bytes_per_line ? bytes_per_line : int(row);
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
