/*
 * Lays out and draws a static text. draw() has wrap_lines turn the text into lines, places the
 * block by yalign and each line by xalign, and paints a highlight before the glyphs. The lines are
 * worked out afresh at each draw, so changed fields show at the next one, while the theme's muted
 * colour is read only at construction.
 */
#include "widgets/label.h"

#include <algorithm>

#include "framework/theme.h"
#include "widgets/xf_draw.h"

namespace {

void take_theme(GtkLabel& l) {
    if (const BkTheme* t = bk_theme_active_ref()) l.disabled_fg = srgb_of(t->muted);
}

// Pieces between single spaces; consecutive spaces give empty pieces.
std::vector<std::string> split_spaces(const std::string& s) {
    // Starting with one empty piece gives even an empty text a piece, and so wrap_lines a line.
    std::vector<std::string> pieces(1);
    for (char c : s) {
        if (c == ' ') pieces.emplace_back();
        else pieces.back() += c;
    }
    return pieces;
}

}  // namespace

GtkLabel::GtkLabel() : GtkWidget(WidgetHost{}, 0, 0, 0, 0, "Label") { take_theme(*this); }

GtkLabel::GtkLabel(const WidgetHost& host, int x1, int y1, int x2, int y2)
    : GtkWidget(host, x1, y1, x2, y2, "Label") {
    take_theme(*this);
}

std::string strip_mnemonic(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') out += text[i];
        else if (i + 1 < text.size() && text[i + 1] == '&') out += text[i++];
    }
    return out;
}

std::vector<std::string> GtkLabel::wrap_lines(const SStyle& style) const {
    std::string source = use_mnemonic ? strip_mnemonic(text) : text;
    if (!wrap && ellipsize)
        return {xf::fit_text(style, source, (x2 - x1) - 2 * caption_padding(style))};
    if (!wrap) return {source};
    int avail = (x2 - x1) - 2 * caption_padding(style);
    std::vector<std::string> lines;
    std::string current;
    for (const std::string& piece : split_spaces(source)) {
        // An empty line takes the next piece without a joining space, so leading spaces vanish
        // when wrapping. The piece is not measured: a word wider than `avail` stays whole on a
        // line of its own.
        if (current.empty()) {
            current = piece;
            continue;
        }
        std::string candidate = current + " " + piece;
        if (style_text_width(style, candidate) <= avail) {
            current = candidate;
        } else {
            lines.push_back(current);
            current = piece;
        }
    }
    lines.push_back(current);
    return lines;
}

namespace {

// Offsets beyond the text are held to its end, so a stale selection cannot read past it.
int clamp_offset(int off, const std::string& text) {
    return std::min(off, static_cast<int>(text.size()));
}

// The caller must rule out a negative start, as draw() does, since clamp_offset limits only the
// upper end.
void draw_selection(const GtkLabel& l, const SStyle& style, int x, int yi, int lh) {
    int start = clamp_offset(l.sel_start, l.text), end = clamp_offset(l.sel_end, l.text);
    if (start >= end) return;
    int sx = x + style_text_width(style, l.text.substr(0, start));
    int sw = style_text_width(style, l.text.substr(start, end - start));
    XSetForeground(l.display, l.gc, widget_pixel(l, l.selection_bg));
    XFillRectangle(l.display, l.window, l.gc, sx, yi + 1, sw, lh - 2);
}

}  // namespace

void GtkLabel::draw() {
    if (!visible) return;
    SStyle style = widget_style(*this);
    if (!enabled) style_set_fg(*this, style, disabled_fg);
    std::vector<std::string> lines = wrap_lines(style);
    int lh = style.font ? style.font->ascent + style.font->descent + 2 : 14;
    int n = static_cast<int>(lines.size());
    // With a height of 40, one line of 16 and yalign 0.5, the block starts 12 pixels below y1.
    int top = y1 + static_cast<int>((y2 - y1 - n * lh) * yalign);
    int p = caption_padding(style);
    bool selecting = selectable && sel_start >= 0 && sel_start < sel_end && n == 1;
    for (int i = 0; i < n && top + i * lh + lh <= y2; ++i) {
        int yi = top + i * lh;
        int free = (x2 - x1) - 2 * p - style_text_width(style, lines[i]);
        // A line too wide makes `free` negative; the maximum then keeps its start at the left
        // padding.
        int x = std::max(x1 + p, x1 + p + static_cast<int>(free * xalign));
        if (selecting) draw_selection(*this, style, x, yi, lh);
        if (!style.font || lines[i].empty()) continue;
        XSetFont(display, gc, style.font->fid);
        // Set after the highlight, which leaves its own colour in the gc.
        XSetForeground(display, gc, style.fg_pixel);
        xf::draw_text(display, window, gc, x, yi + style.font->ascent, lines[i]);
    }
    XFlush(display);
}
