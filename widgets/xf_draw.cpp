// The two looks of a control body and outline: the card while the design is in force, else flat
// rounded rectangles in the style's pixels.
#include "widgets/xf_draw.h"

#include <algorithm>
#include <cmath>

#include "framework/design.h"

namespace xf {

bool design_active() { return design_ref().enabled && !bk_rounded_off(); }

int design_font_size(const XFontStruct* font) {
    int high = font ? font->ascent + font->descent : 0;
    return std::min(std::max(design_ref().unit, high), 40);
}

int control_radius(const XFontStruct* font, int x1, int y1, int x2, int y2) {
    int w = x2 - x1, h = y2 - y1;
    const Design& d = design_ref();
    double factor = (h >= 90 || w >= 300) ? d.radius_large : d.radius_small;
    int r = static_cast<int>(std::lround(design_font_size(font) * factor));
    r = std::min(r, std::min(w, h) / 2);
    return std::max(r, 0);
}

Srgb card_lighten(Srgb c) {
    double k = design_ref().highlight;
    auto up = [k](int v) { return static_cast<int>(std::lround(v + (255 - v) * k)); };
    return Srgb{up(c.r), up(c.g), up(c.b)};
}

Srgb card_darken(Srgb c) {
    double k = design_ref().shade;
    auto down = [k](int v) { return static_cast<int>(std::lround(v - v * k)); };
    return Srgb{down(c.r), down(c.g), down(c.b)};
}

namespace {

// Four quarter arcs of 2r x 2r at the corners, in Xlib's 1/64 degree units.
template <typename ArcFn>
void corner_arcs(ArcFn arc, int x1, int y1, int x2, int y2, int r) {
    int d = 2 * r;
    arc(x1, y1, d, 90 * 64);
    arc(x2 - d, y1, d, 0);
    arc(x2 - d, y2 - d, d, 270 * 64);
    arc(x1, y2 - d, d, 180 * 64);
}

void fill_flat(Display* dpy, Drawable dr, GC gc, const SStyle& style, int x1, int y1, int x2,
               int y2) {
    int w = x2 - x1, h = y2 - y1, r = style.radius;
    XSetForeground(dpy, gc, style.bg_pixel);
    if (r > 0 && 2 * r < std::min(w, h)) {
        XFillRectangle(dpy, dr, gc, x1 + r, y1, w - 2 * r, h);
        XFillRectangle(dpy, dr, gc, x1, y1 + r, w, h - 2 * r);
        auto arc = [&](int x, int y, int d, int a) { XFillArc(dpy, dr, gc, x, y, d, d, a, 5760); };
        corner_arcs(arc, x1, y1, x2, y2, r);
        return;
    }
    XFillRectangle(dpy, dr, gc, x1, y1, w, h);
}

}  // namespace

BodyFill fill_rounded_rect(Display* display, Drawable d, GC gc, const SStyle& style, int x1, int y1,
                           int x2, int y2) {
    if (design_active() && style.has_rgb) {
        int r = control_radius(style.font, x1, y1, x2, y2);
        if (draw_card(display, d, gc, x1, y1, x2, y2, r, card_lighten(style.bg),
                      card_darken(style.bg), style.border, 0.5, nullptr))
            return BodyFill{1, x1, y1, x2, y2};
    }
    fill_flat(display, d, gc, style, x1, y1, x2, y2);
    return BodyFill{0, x1, y1, x2, y2};
}

void draw_rounded_outline(Display* display, Drawable d, GC gc, const SStyle& style, int x1, int y1,
                          int x2, int y2, const BodyFill& body) {
    bool after_card = body.drawn == 1 && body.x1 == x1 && body.y1 == y1 && body.x2 == x2 &&
                      body.y2 == y2;
    if (after_card && (style.border_width == 0 || style.border_width == 1))
        return;  // the card carries its own border
    XSetForeground(display, gc, style.border_pixel);
    XGCValues values;
    values.line_width = style.border_width;
    XChangeGC(display, gc, GCLineWidth, &values);
    int r = style.radius;
    if (r <= 0) {
        XDrawRectangle(display, d, gc, x1, y1, x2 - x1, y2 - y1);
        return;
    }
    XDrawLine(display, d, gc, x1 + r, y1, x2 - r, y1);
    XDrawLine(display, d, gc, x2, y1 + r, x2, y2 - r);
    XDrawLine(display, d, gc, x1, y1 + r, x1, y2 - r);
    XDrawLine(display, d, gc, x1 + r, y2, x2 - r, y2);
    auto arc = [&](int x, int y, int n, int a) { XDrawArc(display, d, gc, x, y, n, n, a, 5760); };
    corner_arcs(arc, x1, y1, x2, y2, r);
}

void draw_polished_control(Display* display, Drawable d, GC gc, const SStyle& style, int x1, int y1,
                           int x2, int y2) {
    if (design_active() && style.has_rgb) {
        int r0 = static_cast<int>(
            std::lround(design_font_size(style.font) * design_ref().radius_small));
        int half = std::min(x2 - x1, y2 - y1) / 2;
        int radius = half >= r0 ? r0 : std::max(half, 0);
        if (draw_card(display, d, gc, x1, y1, x2, y2, radius, card_lighten(style.bg),
                      card_darken(style.bg), style.border, 1.0, nullptr))
            return;
    }
    const BodyFill body = fill_rounded_rect(display, d, gc, style, x1, y1, x2, y2);
    draw_rounded_outline(display, d, gc, style, x1, y1, x2, y2, body);
}

}  // namespace xf
