// Blending a card image over screen pixels: an exact per-channel division by 255, four pixels at
// a time with SSE2, composed in place in a 32-bit little-endian read-back.
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "widgets/xf_card_internal.h"

namespace xf {
namespace card {

namespace {

void store_le32(unsigned char* p, uint32_t v) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    std::memcpy(p, &v, 4);
}

}  // namespace

uint32_t load_le32(const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    return v;
}

// The card pixel s (0xAARRGGBB) over the screen pixel d (0xRRGGBB): per channel
// (s * A + d * (255 - A)) / 255. Red and blue are worked on together in 16-bit lanes, and
// (x + 1 + (x >> 8)) >> 8 equals x / 255 for every lane value that can occur (x <= 65025).
uint32_t over(uint32_t s, uint32_t d) {
    uint32_t a = s >> 24;
    if (a == 255) return s & 0xFFFFFF;
    if (a == 0) return d & 0xFFFFFF;
    uint32_t rb = (s & 0xFF00FF) * a + (d & 0xFF00FF) * (255 - a);
    uint32_t g = (s & 0xFF00) * a + (d & 0xFF00) * (255 - a);
    rb = ((rb + 0x010001 + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    g = ((g + 0x0100 + ((g >> 8) & 0xFFFF00)) >> 8) & 0xFF00;
    return rb | g;
}

// A 32-bit little-endian read-back is composed in place and put back as it is: no second buffer,
// which would cost as much as the compose itself.
bool direct_format(const XImage* img) {
    return img->bits_per_pixel == 32 && img->byte_order == LSBFirst;
}

#ifdef __SSE2__
namespace {

// Four pixels at a time in 16-bit lanes: the same formula as over(), which is exact for every
// alpha including 0 and 255, so no pixel needs a branch.
int compose_sse2(const uint32_t* src, unsigned char* row, int w) {
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i full = _mm_set1_epi16(255), rgb = _mm_set1_epi32(0xFFFFFF);
    auto blend = [&](__m128i s, __m128i d) {
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        __m128i na = _mm_sub_epi16(full, a);
        __m128i x = _mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, na));
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
    };
    int x = 0;
    for (; x + 4 <= w; x += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * x));
        __m128i lo = blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        __m128i hi = blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        __m128i out = _mm_and_si128(_mm_packus_epi16(lo, hi), rgb);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * x), out);
    }
    return x;
}

}  // namespace
#endif

void compose_in_place(const CachedCard& card, XImage* img, int ox, int oy) {
    const int w = img->width, h = img->height, stride = img->bytes_per_line;
    unsigned char* data = reinterpret_cast<unsigned char*>(img->data);
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = card_row(card, ox, oy, y);
        unsigned char* row = data + static_cast<size_t>(y) * stride;
        int x = 0;
#ifdef __SSE2__
        x = compose_sse2(src, row, w);
#endif
        for (; x < w; ++x) store_le32(row + 4 * x, over(src[x], load_le32(row + 4 * x)));
    }
}

// Other pixel formats, through XGetPixel, into 32-bit words (0xRRGGBB).
void compose_words(const CachedCard& card, XImage* img, int ox, int oy,
                   std::vector<uint32_t>& out) {
    int w = img->width;
    for (int y = 0; y < img->height; ++y) {
        const uint32_t* src = card_row(card, ox, oy, y);
        uint32_t* dst = &out[static_cast<size_t>(y) * w];
        for (int x = 0; x < w; ++x)
            dst[x] = src[x] >> 24 == 255 ? src[x] & 0xFFFFFF
                                         : over(src[x], uint32_t(XGetPixel(img, x, y)));
    }
}

// Puts 32-bit words (0xRRGGBB, little-endian) as an image; false when none could be created.
bool put_words(Display* display, Drawable d, GC gc, std::vector<uint32_t>& words, int w, int h,
               int x, int y) {
    int screen = BKXDefaultScreen(display);
    XImage* img = XCreateImage(display, BKXDefaultVisual(display, screen),
                               BKXDefaultDepth(display, screen), ZPixmap, 0,
                               reinterpret_cast<char*>(words.data()), w, h, 32, 0);
    if (!img) return false;
    img->byte_order = LSBFirst;
    XPutImage(display, d, gc, img, 0, 0, x, y, w, h);
    img->data = nullptr;  // the vector owns the pixels
    XDestroyImage(img);
    return true;
}

}  // namespace card
}  // namespace xf
