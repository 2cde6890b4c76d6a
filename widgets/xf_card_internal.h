// Pieces shared by the files that place a card (xf_card.cpp), cache its image
// (xf_card_cache.cpp), blend its pixels
// (xf_card_blend.cpp), keep its composites on the server (xf_card_keep.cpp) and compare the
// screen with what a kept composite was made over (xf_card_compare.cpp). Not for widgets.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "widgets/xf_card.h"

namespace xf {
namespace card {

inline bool empty(const CardRect& r) { return r.x0 >= r.x1 || r.y0 >= r.y1; }
inline long area(const CardRect& r) { return empty(r) ? 0 : long(r.x1 - r.x0) * (r.y1 - r.y0); }
inline bool same_rect(const CardRect& a, const CardRect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}
inline CardRect meet(const CardRect& a, const CardRect& b) {
    return CardRect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                    std::min(a.y1, b.y1)};
}
inline bool inside(const CardRect& r, int x, int y) {
    return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}
inline const uint32_t* card_row(const CachedCard& card, int ox, int oy, int y) {
    return &card.pixels[static_cast<std::size_t>(y + oy) * card.width + ox];
}

// The cached image of a spec, rendered and inserted on a miss (xf_card_cache.cpp).
CachedCard& cached_card(const CardSpec& spec);

// Pixel blending (xf_card_blend.cpp).
uint32_t load_le32(const unsigned char* p);
// The card pixel s (0xAARRGGBB) over the screen pixel d (0xRRGGBB), exact per channel.
uint32_t over(uint32_t s, uint32_t d);
bool direct_format(const XImage* img);
// The card image from (ox, oy) over a read-back image, into that image (direct format only).
void compose_in_place(const CachedCard& card, XImage* img, int ox, int oy);
// The same for any other format, into 0xRRGGBB words of the image's size.
void compose_words(const CachedCard& card, XImage* img, int ox, int oy, std::vector<uint32_t>& out);
// Puts 0xRRGGBB words as an image at (x, y); false when none could be created.
bool put_words(Display* display, Drawable d, GC gc, std::vector<uint32_t>& words, int w, int h,
               int x, int y);

// Placement (xf_card.cpp): no read-back possible, the opaque rendering unclipped at (X0, Y0).
bool draw_opaque(Display* display, Drawable d, GC gc, const CardSpec& spec, int X0, int Y0);

// Kept composites (xf_card_keep.cpp).
// What is read back of the visible part `clip` of the image placed at the card's origin: all of
// it but the opaque core, plus the clip's corners where they fall in the core.
std::vector<CardRect> band_reads(const CachedCard& card, const CardRect& clip);
// Frees every kept composite (each on its own connection).
void free_composites();
// Draws the card with its image at (X0, Y0), `clip` the visible part in image coordinates, on a
// depth-24 drawable, reusing a kept composite while the screen around the core is unchanged.
bool draw_banded(Display* display, Drawable d, GC gc, const CardSpec& spec, CachedCard& card,
                 Window root, int X0, int Y0, const CardRect& clip);

// The frame being drawn off the screen, between card_frame_begin and card_frame_end (xf_card.cpp).
struct CardFrame {
    Display* display = nullptr;
    Drawable drawable = 0;  // 0: no frame
    Window root = 0;
    unsigned width = 0, height = 0, depth = 0;
    bool defer = false;   // comparisons gathered into `checks` rather than read one by one
    Pixmap checks = 0;    // kFold x kFold, the OR of the gathered comparisons; 0: none yet
    bool failed = false;  // the last frame's gathered comparisons found a change
};
CardFrame& card_frame();

// Server-side comparison (xf_card_compare.cpp).
constexpr int kFold = 16;  // side of the scratch area a comparison is folded into
// True when the screen under the kept backdrop of `c` is still what `c` was composed over.
bool screen_unchanged(Display* display, Drawable d, const CachedCard& card, const CardComposite& c,
                      int X0, int Y0);
// The same, or in a frame that gathers its comparisons: true, the comparison gathered.
bool composite_fits(Display* display, Drawable d, const CachedCard& card, const CardComposite& c,
                    int X0, int Y0);
// Reads the gathered comparisons of the frame; true when none found a change.
bool frame_checks_passed(Display* display);

}  // namespace card
}  // namespace xf
