// Placing a card: the cached image is composed over the drawable's own pixels (read back), or, when
// the read-back fails, an opaque rendering over the backdrop colour is put in its place.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "framework/design.h"
#include "widgets/xf_card.h"

namespace xf {

namespace {

bool same(Srgb a, Srgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

uint64_t packed(Srgb c)
{
    return uint64_t(uint32_t(c.r)) << 40 ^ uint64_t(uint32_t(c.g)) << 20 ^ uint32_t(c.b);
}

void mix(std::size_t& h, uint64_t v)
{
    h ^= std::hash<uint64_t>()(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
}

}  // namespace

bool operator==(const CardSpec& a, const CardSpec& b)
{
    return a.width == b.width && a.height == b.height && a.radius == b.radius &&
           a.border_width == b.border_width && a.shadow_dy == b.shadow_dy &&
           a.shadow_blur == b.shadow_blur && a.shadow_alpha == b.shadow_alpha &&
           same(a.top, b.top) && same(a.bottom, b.bottom) && same(a.border, b.border) &&
           same(a.backdrop, b.backdrop);
}

std::size_t CardKeyHash::operator()(const CardKey& k) const
{
    std::size_t h = 0;
    for (int v : {k.width, k.height, k.radius, k.border_width, k.shadow_dy, k.shadow_blur})
        mix(h, uint64_t(uint32_t(v)));
    mix(h, std::hash<double>()(k.shadow_alpha));
    for (Srgb c : {k.top, k.bottom, k.border, k.backdrop})
        mix(h, packed(c));
    return h;
}

CardCache& card_cache()
{
    static CardCache cache;
    return cache;
}

namespace {

const CachedCard& cached_card(const CardSpec& spec)
{
    CardCache& cache = card_cache();
    auto it = cache.find(spec);
    if (it != cache.end())
        return it->second;
    CachedCard card;
    card.pixels = render_card_rgba(spec, card.width, card.height);
    card.margin = card_margin(spec);
    if (cache.size() > kCardCacheLimit)
        cache.clear();
    return cache.emplace(spec, std::move(card)).first->second;
}

uint32_t load_le32(const unsigned char* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    return v;
}

void store_le32(unsigned char* p, uint32_t v)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    std::memcpy(p, &v, 4);
}

// The card pixel s (0xAARRGGBB) over the screen pixel d (0xRRGGBB): per channel
// (s * A + d * (255 - A)) / 255. Red and blue are worked on together in 16-bit lanes, and
// (x + 1 + (x >> 8)) >> 8 equals x / 255 for every lane value that can occur (x <= 65025).
uint32_t over(uint32_t s, uint32_t d)
{
    uint32_t a = s >> 24;
    if (a == 255)
        return s & 0xFFFFFF;
    if (a == 0)
        return d & 0xFFFFFF;
    uint32_t rb = (s & 0xFF00FF) * a + (d & 0xFF00FF) * (255 - a);
    uint32_t g = (s & 0xFF00) * a + (d & 0xFF00) * (255 - a);
    rb = ((rb + 0x010001 + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
    g = ((g + 0x0100 + ((g >> 8) & 0xFFFF00)) >> 8) & 0xFF00;
    return rb | g;
}

const uint32_t* card_row(const CachedCard& card, int ox, int oy, int y)
{
    return &card.pixels[static_cast<size_t>(y + oy) * card.width + ox];
}

// A 32-bit little-endian read-back is composed in place and put back as it is: no second buffer,
// which would cost as much as the compose itself.
bool direct_format(const XImage* img)
{
    return img->bits_per_pixel == 32 && img->byte_order == LSBFirst;
}

#ifdef __SSE2__
// Four pixels at a time in 16-bit lanes: the same formula as over(), which is exact for every
// alpha including 0 and 255, so no pixel needs a branch.
int compose_sse2(const uint32_t* src, unsigned char* row, int w)
{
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
#endif

void compose_in_place(const CachedCard& card, XImage* img, int ox, int oy)
{
    const int w = img->width, h = img->height, stride = img->bytes_per_line;
    unsigned char* data = reinterpret_cast<unsigned char*>(img->data);
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = card_row(card, ox, oy, y);
        unsigned char* row = data + static_cast<size_t>(y) * stride;
        int x = 0;
#ifdef __SSE2__
        x = compose_sse2(src, row, w);
#endif
        for (; x < w; ++x)
            store_le32(row + 4 * x, over(src[x], load_le32(row + 4 * x)));
    }
}

// Other pixel formats, through XGetPixel, into 32-bit words (0xRRGGBB).
void compose_words(const CachedCard& card, XImage* img, int ox, int oy, std::vector<uint32_t>& out)
{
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
               int x, int y)
{
    int screen = BKXDefaultScreen(display);
    XImage* img = XCreateImage(display, BKXDefaultVisual(display, screen),
                               BKXDefaultDepth(display, screen), ZPixmap, 0,
                               reinterpret_cast<char*>(words.data()), w, h, 32, 0);
    if (!img)
        return false;
    img->byte_order = LSBFirst;
    XPutImage(display, d, gc, img, 0, 0, x, y, w, h);
    img->data = nullptr;  // the vector owns the pixels
    XDestroyImage(img);
    return true;
}

bool truecolor_screen(Display* display)
{
    int screen = BKXDefaultScreen(display);
    Visual* visual = BKXDefaultVisual(display, screen);
    return visual && visual->c_class == TrueColor && BKXDefaultDepth(display, screen) >= 24;
}

CardSpec card_spec(int w, int h, int radius, Srgb top, Srgb bottom, Srgb border, double alpha,
                   const Srgb* backdrop)
{
    const Design& design = design_ref();
    CardSpec s;
    s.width = w;
    s.height = h;
    s.radius = std::min(radius, std::min(w, h) / 2);
    s.border_width = design.card_border;
    s.shadow_dy = design.card_shadow_offset;
    s.shadow_blur = design.card_shadow_blur;
    s.shadow_alpha = alpha * design.card_shadow_alpha;
    s.top = top;
    s.bottom = bottom;
    s.border = border;
    s.backdrop = backdrop ? *backdrop : design.bg;
    return s;
}

}  // namespace

bool draw_card(Display* display, Drawable drawable, GC gc, int x1, int y1, int x2, int y2,
               int radius, Srgb top, Srgb bottom, Srgb border, double alpha,
               const Srgb* backdrop)
{
    int w = x2 - x1, h = y2 - y1;
    if (h <= 2 || w <= 2 || !truecolor_screen(display))
        return false;
    CardSpec spec = card_spec(w, h, radius, top, bottom, border, alpha, backdrop);
    const CachedCard& card = cached_card(spec);
    Window root;
    int gx, gy;
    unsigned int dw, dh, bw, depth;
    if (!XGetGeometry(display, drawable, &root, &gx, &gy, &dw, &dh, &bw, &depth))
        return false;
    int X0 = x1 - card.margin, Y0 = y1 - card.margin;
    int cx0 = std::max(X0, 0), cy0 = std::max(Y0, 0);
    int cx1 = std::min(int(dw), X0 + card.width), cy1 = std::min(int(dh), Y0 + card.height);
    if (cx0 >= cx1 || cy0 >= cy1)
        return true;
    int cw = cx1 - cx0, ch = cy1 - cy0;
    XImage* back = XGetImage(display, drawable, cx0, cy0, cw, ch, AllPlanes, ZPixmap);
    if (!back) {
        // Off the screen (the error handler let the BadMatch pass): opaque over the backdrop.
        int ow, oh;
        std::vector<uint32_t> opaque = render_card(spec, ow, oh);
        return put_words(display, drawable, gc, opaque, ow, oh, X0, Y0);
    }
    if (direct_format(back)) {
        compose_in_place(card, back, cx0 - X0, cy0 - Y0);
        XPutImage(display, drawable, gc, back, 0, 0, cx0, cy0, cw, ch);
        XDestroyImage(back);
        return true;
    }
    std::vector<uint32_t> out(static_cast<size_t>(cw) * ch);
    compose_words(card, back, cx0 - X0, cy0 - Y0, out);
    XDestroyImage(back);
    return put_words(display, drawable, gc, out, cw, ch, cx0, cy0);
}

}  // namespace xf
