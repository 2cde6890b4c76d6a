#include "widgets/button.h"

#include <algorithm>
#include <utility>

#include "widgets/xf_draw.h"

void button_activate(GtkButton& b) {
    if (b.response != 0) {
        b.responded = true;
        b.last_response = b.response;
    }
    if (b.on_click) b.on_click();
}

bool GtkButton::on_button_press(int x, int y, unsigned button) {
    if (!visible || !control_hit(*this, x, y)) return false;
    if (!enabled || button != 1) return false;
    focused = true;
    pressed = true;
    return true;
}

bool GtkButton::on_button_release(int x, int y, unsigned button) {
    if (!pressed || button != 1) return false;
    pressed = false;
    if (!visible || !control_hit(*this, x, y)) return true;  // the pointer left: no click
    button_activate(*this);
    return true;
}

bool GtkButton::on_key(unsigned long keysym, const char*) {
    if (!focused || !enabled) return false;
    if (keysym != XK_Return && keysym != XK_space) return false;
    button_activate(*this);
    return true;
}

int button_caption_x(int x1, int x2, int p, int tw) {
    int w = x2 - x1;
    int xc = x1 + p;
    if (w - tw >= 0) {
        int half = (w - tw) / 2;
        xc = half < p ? x1 + p : x1 + half;
    }
    int xr = x2 - p - tw;
    return xr >= x1 + p ? std::min(xc, xr) : xc;
}

namespace {

int inner_size(int side, int cut) { return side <= 2 ? 0 : side - cut; }

void draw_caption(const GtkButton& b, const SStyle& style) {
    if (!style.font || b.text.empty()) return;
    int w = b.x2 - b.x1, h = b.y2 - b.y1;
    int p = caption_padding(style);
    std::string shown = xf::fit_text(style, b.text, w - 2 * p);
    if (shown.empty()) return;
    XSetFont(b.display, b.gc, style.font->fid);
    XSetForeground(b.display, b.gc, style.fg_pixel);
    int x = button_caption_x(b.x1, b.x2, p, style_text_width(style, shown));
    int sum = h + style.font->ascent - style.font->descent;
    int y = b.y1 + (sum >= 0 ? sum / 2 : -((1 - sum) / 2));  // rounded down, also below zero
    xf::draw_text(b.display, b.window, b.gc, x, y, shown);
}

}  // namespace

void GtkButton::draw() {
    if (!visible) return;
    SStyle style = widget_style(*this);
    if (!enabled) style_set_fg(*this, style, disabled_fg);
    if (pressed) {
        std::swap(style.bg_pixel, style.active_pixel);
        style.bg = style.active;
    }
    xf::draw_polished_control(display, window, gc, style, x1, y1, x2, y2);
    int w = x2 - x1, h = y2 - y1;
    if (is_default) {
        XSetForeground(display, gc, style.border_pixel);
        XDrawRectangle(display, window, gc, x1 + 1, y1 + 1, inner_size(w, 2), inner_size(h, 2));
    }
    draw_caption(*this, style);
    if (focused) {
        XSetForeground(display, gc, style.border_pixel);
        XDrawRectangle(display, window, gc, x1 + 3, y1 + 3, w - 6, h - 6);
    }
    XFlush(display);
}
