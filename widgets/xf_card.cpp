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

// Frees the server-side composites of this display's connection; those of any other (closed)
// connection went with it and are only forgotten.
void free_pixmaps(Display* display)
{
    for (auto& entry : card_cache()) {
        for (CardComposite& c : entry.second.composites)
            if (c.display == display)
                for (Pixmap p : {c.pixmap, c.backdrop_pixmap, c.scratch})
                    XFreePixmap(display, p);
        entry.second.composites.clear();
    }
}

CachedCard& cached_card(Display* display, const CardSpec& spec)
{
    CardCache& cache = card_cache();
    auto it = cache.find(spec);
    if (it != cache.end())
        return it->second;
    CachedCard card;
    card.pixels = render_card_rgba(spec, card.width, card.height);
    card.margin = card_margin(spec);
    card_extent(card.pixels, card.width, card.height, card.box, card.core);
    if (cache.size() > kCardCacheLimit) {
        free_pixmaps(display);
        cache.clear();
    }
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

bool empty(const CardRect& r) { return r.x0 >= r.x1 || r.y0 >= r.y1; }
long area(const CardRect& r) { return empty(r) ? 0 : long(r.x1 - r.x0) * (r.y1 - r.y0); }

bool same_rect(const CardRect& a, const CardRect& b)
{
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

CardRect meet(const CardRect& a, const CardRect& b)
{
    return CardRect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                    std::min(a.y1, b.y1)};
}

bool inside(const CardRect& r, int x, int y)
{
    return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

constexpr int kFold = 16;  // side of the scratch area a comparison is folded into

// What is read back of the visible part `clip` of the image: all of it but the opaque core. The
// clip's corners are always among it (a single pixel where the core reaches one), so the reads
// fail exactly when a read of the whole clip would (a part off the screen).
std::vector<CardRect> clip_bands(const CardRect& clip, const CardRect& k)
{
    std::vector<CardRect> bands;
    for (const CardRect& r : {CardRect{clip.x0, clip.y0, clip.x1, k.y0},
                              CardRect{clip.x0, k.y1, clip.x1, clip.y1},
                              CardRect{clip.x0, k.y0, k.x0, k.y1},
                              CardRect{k.x1, k.y0, clip.x1, k.y1}})
        if (!empty(r))
            bands.push_back(r);
    return bands;
}

std::vector<CardRect> band_reads(const CachedCard& card, const CardRect& clip)
{
    CardRect k = meet(card.core, clip);
    if (empty(k))
        return {clip};
    std::vector<CardRect> reads = clip_bands(clip, k);
    for (int y : {clip.y0, clip.y1 - 1})
        for (int x : {clip.x0, clip.x1 - 1})
            if (inside(k, x, y))
                reads.push_back(CardRect{x, y, x + 1, y + 1});
    return reads;
}

#ifndef _WIN32
Bool is_copy_event(Display*, XEvent* ev, XPointer arg)
{
    Drawable d = *reinterpret_cast<Drawable*>(arg);
    return (ev->type == GraphicsExpose && ev->xgraphicsexpose.drawable == d) ||
           (ev->type == NoExpose && ev->xnoexpose.drawable == d);
}

// Takes the copy events of `d` off the queue; true when no copy into it met a part of the
// source that could not be read (off the screen, covered, or not mapped).
bool all_copied(Display* display, Drawable d)
{
    XEvent ev;
    bool ok = true;
    while (XCheckIfEvent(display, &ev, is_copy_event, reinterpret_cast<XPointer>(&d)))
        ok = ok && ev.type == NoExpose;
    return ok;
}

// ORs rectangle r of the scratch pixmap into its top-left corner of at most kFold by kFold, by
// halves; r receives the rectangle that is left.
void fold(Display* display, Pixmap s, GC gc, CardRect& r)
{
    for (int w = r.x1 - r.x0; w > kFold; w = r.x1 - r.x0) {
        int half = (w + 1) / 2;
        XCopyArea(display, s, s, gc, r.x0 + half, r.y0, w - half, r.y1 - r.y0, r.x0, r.y0);
        r.x1 = r.x0 + half;
    }
    for (int h = r.y1 - r.y0; h > kFold; h = r.y1 - r.y0) {
        int half = (h + 1) / 2;
        XCopyArea(display, s, s, gc, r.x0, r.y0 + half, r.x1 - r.x0, h - half, r.x0, r.y0);
        r.y1 = r.y0 + half;
    }
}

bool all_zero(XImage* img)
{
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x)
            if (XGetPixel(img, x, y) & 0xFFFFFF)
                return false;
    return true;
}

// XORs the screen under the visible bands with the stored backdrop in the scratch pixmap, folds
// the result to a few pixels and reads those: all 0 when the screen is what the last composite
// was made over. Any part that could not be copied (which a read-back of the visible image
// would have refused too, or found undefined) answers false.
bool screen_unchanged(Display* display, Drawable d, const CachedCard& card,
                      const CardComposite& c, int X0, int Y0)
{
    const CardRect& box = card.box;
    const CardRect& clip = c.clip;
    const int bh = box.y1 - box.y0;
    Pixmap s = c.scratch;
    XGCValues v;
    v.foreground = 0;
    v.graphics_exposures = False;
    v.subwindow_mode = IncludeInferiors;  // the pixels a read-back of the window returns
    GC gc = XCreateGC(display, s, GCForeground | GCGraphicsExposures | GCSubwindowMode, &v);
    XFillRectangle(display, s, gc, 0, bh, kFold, kFold);
    std::vector<CardRect> bands;
    for (const CardRect& r : clip_bands(clip, meet(card.core, clip))) {
        CardRect b = meet(r, box);
        if (empty(b))
            continue;
        CardRect at{b.x0 - box.x0, b.y0 - box.y0, b.x1 - box.x0, b.y1 - box.y0};
        int w = b.x1 - b.x0, h = b.y1 - b.y0;
        XSetFunction(display, gc, GXcopy);
        XSetGraphicsExposures(display, gc, False);
        XCopyArea(display, c.backdrop_pixmap, s, gc, at.x0, at.y0, w, h, at.x0, at.y0);
        XSetFunction(display, gc, GXxor);
        XSetGraphicsExposures(display, gc, True);
        XCopyArea(display, d, s, gc, X0 + b.x0, Y0 + b.y0, w, h, at.x0, at.y0);
        bands.push_back(at);
    }
    XSetFunction(display, gc, GXnoop);
    XSetGraphicsExposures(display, gc, True);
    for (int y : {clip.y0, clip.y1 - 1})
        for (int x : {clip.x0, clip.x1 - 1})
            XCopyArea(display, d, s, gc, X0 + x, Y0 + y, 1, 1, 0, bh);
    XSetFunction(display, gc, GXor);
    XSetGraphicsExposures(display, gc, False);
    for (CardRect& at : bands) {
        fold(display, s, gc, at);
        XCopyArea(display, s, s, gc, at.x0, at.y0, at.x1 - at.x0, at.y1 - at.y0, 0, bh);
    }
    XFreeGC(display, gc);
    XImage* img = XGetImage(display, s, 0, bh, kFold, kFold, AllPlanes, ZPixmap);
    bool zero = img && all_zero(img);
    if (img)
        XDestroyImage(img);
    return all_copied(display, s) && zero;
}
#else
// The Win32 backend reports no copy events; its composites are always checked by read-back.
bool screen_unchanged(Display*, Drawable, const CachedCard&, const CardComposite&, int, int)
{
    return false;
}
#endif

// Reads the rectangles (image coordinates, the image placed at X0, Y0) as 0xRRGGBB words, one
// after the other; false when any read-back fails.
bool read_bands(Display* display, Drawable d, int X0, int Y0, const std::vector<CardRect>& reads,
                std::vector<uint32_t>& out)
{
    for (const CardRect& r : reads) {
        int w = r.x1 - r.x0, h = r.y1 - r.y0;
        XImage* img = XGetImage(display, d, X0 + r.x0, Y0 + r.y0, w, h, AllPlanes, ZPixmap);
        if (!img)
            return false;
        bool direct = direct_format(img);
        const unsigned char* data = reinterpret_cast<const unsigned char*>(img->data);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.push_back((direct ? load_le32(data + static_cast<size_t>(y) *
                                                              img->bytes_per_line + 4 * x)
                                      : uint32_t(XGetPixel(img, x, y))) & 0xFFFFFF);
        XDestroyImage(img);
    }
    return true;
}

// Pixmaps for the card's box on the drawable's screen; true when they are new (and so empty).
bool fit_pixmap(Display* display, Drawable d, const CachedCard& card, CardComposite& c,
                Window root)
{
    if (c.pixmap && c.display == display && c.root == root)
        return false;
    if (c.pixmap && c.display == display)
        for (Pixmap p : {c.pixmap, c.backdrop_pixmap, c.scratch})
            XFreePixmap(display, p);
    c.pixmap = 0;
    int w = card.box.x1 - card.box.x0, h = card.box.y1 - card.box.y0;
    c.pixmap = XCreatePixmap(display, d, w, h, 24);
    c.backdrop_pixmap = XCreatePixmap(display, d, w, h, 24);
    c.scratch = XCreatePixmap(display, d, std::max(w, kFold), h + kFold, 24);
    c.display = display;
    c.root = root;
    return true;
}

// The composite kept for the card drawn at (X0, Y0) on d: the one last used there, else a new or
// the oldest one. Pixmaps past the budget are all freed first.
CardComposite& composite_for(Display* display, Drawable d, CachedCard& card, int X0, int Y0)
{
    for (CardComposite& c : card.composites)
        if (c.display == display && c.drawable == d && c.x == X0 && c.y == Y0)
            return c;
    long held = 0;
    for (const auto& entry : card_cache())
        for (const CardComposite& c : entry.second.composites)
            held += c.display == display ? area(entry.second.box) : 0;
    if (3 * (held + area(card.box)) > kCardPixmapBudget)
        free_pixmaps(display);
    CardComposite* c;
    if (card.composites.size() < kCardComposites) {
        card.composites.emplace_back();
        c = &card.composites.back();
    } else {
        c = &card.composites[card.next_composite];
        card.next_composite = (card.next_composite + 1) % kCardComposites;
    }
    c->drawable = d;
    c->x = X0;
    c->y = Y0;
    c->clip = CardRect{};
    c->backdrop.clear();
    return *c;
}

// The card pixels of r over the screen pixels `back` (r's size), or when `raw` the screen pixels
// themselves, put into `to` (of the box's size); parts outside the box are left out.
bool upload(Display* display, GC gc, const CachedCard& card, const CardRect& r,
            const uint32_t* back, Pixmap to, bool raw = false)
{
    CardRect b = meet(r, card.box);
    if (empty(b))
        return true;
    int w = b.x1 - b.x0, h = b.y1 - b.y0, rw = r.x1 - r.x0;
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = card_row(card, b.x0, b.y0, y);
        const uint32_t* d = back ? back + static_cast<size_t>(y + b.y0 - r.y0) * rw + b.x0 - r.x0
                                 : nullptr;
        for (int x = 0; x < w; ++x)
            out[static_cast<size_t>(y) * w + x] =
                raw ? d[x] : d ? over(src[x], d[x]) : src[x] & 0xFFFFFF;
    }
    return put_words(display, to, gc, out, w, h, b.x0 - card.box.x0,
                     b.y0 - card.box.y0);
}

// Composes the read-back bands (and, into a new pixmap, the opaque core) into the composite and
// keeps the bands beside it.
bool compose_to_pixmap(Display* display, Drawable d, const CachedCard& card, CardComposite& c,
                       Window root, const std::vector<CardRect>& reads,
                       const std::vector<uint32_t>& back)
{
    c.clip = CardRect{};
    c.backdrop.clear();
    bool fresh = fit_pixmap(display, d, card, c, root);
    XGCValues v;
    v.foreground = 0;
    v.graphics_exposures = False;
    GC gc = XCreateGC(display, c.pixmap, GCForeground | GCGraphicsExposures, &v);
    if (fresh)
        XFillRectangle(display, c.backdrop_pixmap, gc, 0, 0, card.box.x1 - card.box.x0,
                       card.box.y1 - card.box.y0);
    bool ok = !fresh || upload(display, gc, card, card.core, nullptr, c.pixmap);
    std::size_t offset = 0;
    for (const CardRect& r : reads) {
        const uint32_t* at = back.data() + offset;
        ok = ok && upload(display, gc, card, r, at, c.pixmap);
        if (empty(meet(r, card.core)))  // the corner pixels in the core stay 0
            ok = ok && upload(display, gc, card, r, at, c.backdrop_pixmap, true);
        offset += static_cast<std::size_t>(area(r));
    }
    XFreeGC(display, gc);
    return ok;
}

// No read-back possible: the opaque rendering over the backdrop, unclipped at (X0, Y0).
bool draw_opaque(Display* display, Drawable d, GC gc, const CardSpec& spec, int X0, int Y0)
{
    int ow, oh;
    std::vector<uint32_t> opaque = render_card(spec, ow, oh);
    return put_words(display, d, gc, opaque, ow, oh, X0, Y0);
}

void copy_composite(Display* display, Drawable d, GC gc, const CachedCard& card,
                    const CardComposite& c, const CardRect& vis, int X0, int Y0)
{
#ifndef _WIN32
    // The caller's GC would queue a NoExpose event for every card drawn; this one draws the same
    // (function, planes, clip, subwindow mode) without.
    XGCValues v;
    v.graphics_exposures = False;
    GC quiet = XCreateGC(display, d, GCGraphicsExposures, &v);
    XCopyGC(display, gc,
            GCFunction | GCPlaneMask | GCSubwindowMode | GCClipXOrigin | GCClipYOrigin |
                GCClipMask,
            quiet);
    gc = quiet;
#endif
    XCopyArea(display, c.pixmap, d, gc, vis.x0 - card.box.x0, vis.y0 - card.box.y0,
              vis.x1 - vis.x0, vis.y1 - vis.y0, X0 + vis.x0, Y0 + vis.y0);
#ifndef _WIN32
    XFreeGC(display, quiet);
#endif
}

// The composite of a depth-24 drawable: when the screen around the opaque core is what the last
// composite made at this place was made over, that composite is copied on the server; otherwise
// only the pixels around the core are read back and composed.
bool draw_banded(Display* display, Drawable d, GC gc, const CardSpec& spec, CachedCard& card,
                 Window root, int X0, int Y0, const CardRect& clip)
{
    CardRect vis = meet(card.box, clip);
    CardComposite* c = nullptr;
    if (!empty(vis)) {
        c = &composite_for(display, d, card, X0, Y0);
        if (c->pixmap && c->root == root && same_rect(c->clip, clip) &&
            screen_unchanged(display, d, card, *c, X0, Y0)) {
            copy_composite(display, d, gc, card, *c, vis, X0, Y0);
            return true;
        }
    }
    std::vector<CardRect> reads = band_reads(card, clip);
    std::vector<uint32_t> back;
    if (!read_bands(display, d, X0, Y0, reads, back))
        return draw_opaque(display, d, gc, spec, X0, Y0);
    if (!c)
        return true;
    bool same = c->pixmap && c->root == root && same_rect(c->clip, clip) && c->backdrop == back;
    if (!same) {
        if (!compose_to_pixmap(display, d, card, *c, root, reads, back))
            return false;
        c->clip = clip;
        c->backdrop = std::move(back);
    }
    copy_composite(display, d, gc, card, *c, vis, X0, Y0);
    return true;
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
    CachedCard& card = cached_card(display, spec);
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
    // Transparent pixels are written back unchanged only where the pixel has no further bits.
    if (depth == 24 && BKXDefaultDepth(display, BKXDefaultScreen(display)) == 24)
        return draw_banded(display, drawable, gc, spec, card, root, X0, Y0,
                           CardRect{cx0 - X0, cy0 - Y0, cx1 - X0, cy1 - Y0});
    int cw = cx1 - cx0, ch = cy1 - cy0;
    XImage* back = XGetImage(display, drawable, cx0, cy0, cw, ch, AllPlanes, ZPixmap);
    if (!back)  // off the screen (the error handler let the BadMatch pass)
        return draw_opaque(display, drawable, gc, spec, X0, Y0);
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
