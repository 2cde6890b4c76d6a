// The drawing helpers every widget draws with: the flat look (a rounded fill and outline in the
// style's pixels) and, while the design is in force, the card look of widgets/xf_card.h; plus the
// shortening of text to a pixel width.
#pragma once

#include <string>

#include "framework/bk_xlib.h"
#include "framework/style.h"
#include "framework/xf_cache.h"
#include "widgets/xf_card.h"

namespace xf {

// The design record is applied and BRISK_ROUNDED is not exactly "0" or "off" (bk_rounded_off);
// asked on each call.
bool design_active();

// S = min(max(unit, ascent + descent), 40); a null font counts as 0 high.
int design_font_size(const XFontStruct* font);

// Corner radius of a control body of the card look (large factor for big controls).
int control_radius(const XFontStruct* font, int x1, int y1, int x2, int y2);

// The card's top and bottom colours for a style background.
Srgb card_lighten(Srgb c);
Srgb card_darken(Srgb c);

// What fill_rounded_rect painted: drawn is 1 only when it painted a card.
struct BodyFill {
    int drawn = 0;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

// Body of a control; says what it painted, for the outline drawn over it.
BodyFill fill_rounded_rect(Display* display, Drawable d, GC gc, const SStyle& style, int x1, int y1,
                           int x2, int y2);
// Outline of a control over `body`; skipped when `body` is a card of the same rectangle and the
// border is 0 or 1 pixel wide (the card carries its own). BodyFill{} is no body.
void draw_rounded_outline(Display* display, Drawable d, GC gc, const SStyle& style, int x1, int y1,
                          int x2, int y2, const BodyFill& body);
// Body and outline in one call; the card look with full-strength shadow.
void draw_polished_control(Display* display, Drawable d, GC gc, const SStyle& style, int x1, int y1,
                           int x2, int y2);

// `text` shortened character by character to fit `max_width` pixels in the style's font, with
// "..." when the ellipsis fits.
std::string fit_text(const SStyle& style, const std::string& text, int max_width);

// Draws the UTF-8 `text` with its baseline at y, one glyph per character (each bad byte one
// U+FFFD), in the GC's font and foreground.
void draw_text(Display* display, Drawable d, GC gc, int x, int y, const std::string& text);

}  // namespace xf
