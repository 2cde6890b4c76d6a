#include "widgets/widget.h"

#include <algorithm>
#include <cmath>

#include "framework/design.h"
#include "framework/theme.h"
#include "widgets/xf_draw.h"

GtkWidget::GtkWidget(const WidgetHost& host, int x1_, int y1_, int x2_, int y2_, const char* text_)
    : display(host.display), screen(host.screen), window(host.window), gc(host.gc),
      styles(host.styles), x1(x1_), y1(y1_), x2(x2_), y2(y2_), text(text_) {}

SStyle widget_style(const GtkWidget& w) {
    if (!w.styles) return SStyle{};
    return w.styles->resolve(w.style_name);
}

unsigned long widget_pixel(const GtkWidget& w, Srgb c) {
    if (!w.styles || !w.styles->display) return 0;
    return xf::alloc_color_cached(w.styles->display, w.styles->screen, c.r, c.g, c.b);
}

void style_set_fg(const GtkWidget& w, SStyle& style, Srgb c) {
    style.fg_pixel = widget_pixel(w, c);
    style.fg = c;
    style.has_rgb = true;
}

void style_set_bg(const GtkWidget& w, SStyle& style, Srgb c) {
    style.bg_pixel = widget_pixel(w, c);
    style.bg = c;
    style.has_rgb = true;
}

void style_set_border(const GtkWidget& w, SStyle& style, Srgb c) {
    style.border_pixel = widget_pixel(w, c);
    style.border = c;
    style.has_rgb = true;
}

Srgb srgb_of(const BkRgb& c) { return Srgb{c.r, c.g, c.b}; }

void draw_field_box(const GtkWidget& w, const SStyle& style, Srgb bg, Srgb focus_color) {
    SStyle box = style;
    style_set_bg(w, box, bg);
    const xf::BodyFill body = xf::fill_rounded_rect(w.display, w.window, w.gc, box, w.x1, w.y1,
                                                    w.x2, w.y2);
    if (!w.focused) {
        xf::draw_rounded_outline(w.display, w.window, w.gc, style, w.x1, w.y1, w.x2, w.y2, body);
        return;
    }
    SStyle ring = style;
    style_set_border(w, ring, focus_color);
    ring.border_width = 2;
    xf::draw_rounded_outline(w.display, w.window, w.gc, ring, w.x1, w.y1, w.x2, w.y2, body);
}

int style_text_width(const SStyle& style, const std::string& text) {
    return xf::text_width_cached(style.font, text);
}

namespace {

int clamp_unit() { return std::min(std::max(xf::design_ref().unit, 0), 40); }

// Corner radius of the hit test: from the design unit only, never from the font.
int hit_radius(int w, int h) {
    const xf::Design& d = xf::design_ref();
    double factor = (h >= 90 || w >= 300) ? d.radius_large : d.radius_small;
    long r0 = std::lround(clamp_unit() * factor);
    return static_cast<int>(std::min<long>(r0, std::min(w, h) / 2));
}

}  // namespace

bool control_hit(int x1, int y1, int x2, int y2, int x, int y) {
    if (x < x1 || x > x2 || y < y1 || y > y2) return false;
    int r0 = hit_radius(x2 - x1, y2 - y1);
    if (!xf::design_active() || r0 <= 0) return true;
    long cx = std::clamp(x, x1 + r0, x2 - r0);
    long cy = std::clamp(y, y1 + r0, y2 - r0);
    long dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= long(r0) * r0;
}

bool control_hit(const GtkWidget& w, int x, int y) {
    return control_hit(w.x1, w.y1, w.x2, w.y2, x, y);
}

int caption_padding(const SStyle& style) {
    if (!xf::design_active()) return 2;
    long p = std::lround(xf::design_font_size(style.font) * xf::design_ref().pad_factor);
    return static_cast<int>(std::max(p, 2L));
}

int unit_padding() {
    return static_cast<int>(std::lround(clamp_unit() * xf::design_ref().pad_factor));
}
