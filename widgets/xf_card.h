// The polished card: a vertical gradient with a border and a blurred drop shadow, rendered in
// software once per distinct CardSpec, cached, and composed onto the drawable against what is
// already there (read back with XGetImage; drawn opaque over a backdrop colour when that fails).
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "framework/bk_xlib.h"
#include "framework/style.h"

namespace xf {

// The complete description of one card image, and the key of the card cache.
struct CardSpec {
    int width = 0;  // without the shadow margin
    int height = 0;
    int radius = 0;
    int border_width = 0;  // 0: no border
    int shadow_dy = 0;     // may be negative
    int shadow_blur = 0;
    double shadow_alpha = 0;  // 0 or less: no shadow
    Srgb top;
    Srgb bottom;
    Srgb border;
    Srgb backdrop;  // composed over when no read-back is possible
};
using CardKey = CardSpec;

bool operator==(const CardSpec& a, const CardSpec& b);

struct CardKeyHash {
    std::size_t operator()(const CardKey& k) const;
};

// A rectangle of image pixels, [x0, x1) by [y0, y1); empty when x0 >= x1 or y0 >= y1.
struct CardRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// One composite of a card's box on the server, with what it was composed for: the visible part
// of the image and the screen pixels read back around the core (also kept on the server, 0 in the
// core, beside a scratch pixmap of the box and 16 rows more where a redraw compares the screen
// with them without reading the bands back).
struct CardComposite {
    Display* display = nullptr;
    Window root = 0;
    Drawable drawable = 0;  // where it was last drawn, the image at (x, y)
    int x = 0, y = 0;
    Pixmap pixmap = 0;
    Pixmap backdrop_pixmap = 0;
    Pixmap scratch = 0;
    CardRect clip;
    std::vector<uint32_t> backdrop;
};
constexpr std::size_t kCardComposites = 4;  // per card image

struct CachedCard {
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, not premultiplied
    int width = 0;                 // image size including margins
    int height = 0;
    int margin = 0;  // on each side
    // Outside `box` every pixel is transparent; inside `core` every pixel is opaque. Only the
    // rest of the box (its bands) depends on what is on screen.
    CardRect box;
    CardRect core;
    // The last composites of the box, kept on the server, one per place it was last drawn at.
    std::vector<CardComposite> composites;
    std::size_t next_composite = 0;  // the one replaced next when all are taken
};

using CardCache = std::unordered_map<CardKey, CachedCard, CardKeyHash>;
constexpr std::size_t kCardCacheLimit = 1024;  // emptied whole when passed at an insert
// Pixels of the server-side composites kept at once; past it they are all freed.
constexpr long kCardPixmapBudget = 8L * 1024 * 1024;

CardCache& card_cache();

// Margin on each side of the card image: room for the shadow, or 2 pixels without one.
int card_margin(const CardSpec& spec);

// The box of all pixels with alpha above 0 and a large opaque rectangle inside it (the core).
void card_extent(const std::vector<uint32_t>& pixels, int w, int h, CardRect& box, CardRect& core);

// Alpha variant: 0xAARRGGBB pixels, untouched pixels 0 (transparent).
std::vector<uint32_t> render_card_rgba(const CardSpec& spec, int& out_w, int& out_h);
// Opaque variant: 0x00RRGGBB pixels composed over the backdrop colour.
std::vector<uint32_t> render_card(const CardSpec& spec, int& out_w, int& out_h);

// Draws one card for the rectangle (x1, y1)-(x2, y2); false when the caller must draw flat
// instead (rectangle 2 pixels or less, no TrueColor visual of depth 24 or more, a failure).
// `alpha` scales the design's shadow opacity; a null `backdrop` means the design's `bg`.
bool draw_card(Display* display, Drawable drawable, GC gc, int x1, int y1, int x2, int y2,
               int radius, Srgb top, Srgb bottom, Srgb border, double alpha, const Srgb* backdrop);

// A frame drawn off the screen (the window's back buffer, of this geometry): its cards need no
// query of the drawable, and whether their kept composites still fit the pixels under them is
// asked of the server once for all of them, at card_frame_end.
void card_frame_begin(Display* display, Pixmap frame, Window root, int width, int height,
                      int depth);
// False when a kept composite was drawn over other pixels than it was made over: the frame is
// wrong and must be drawn again; the next frame then compares card by card.
bool card_frame_end(Display* display);

}  // namespace xf
