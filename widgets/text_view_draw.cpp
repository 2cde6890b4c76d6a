// GtkTextView's drawing: the box, the selection behind the rows, the rows in their lines' colours
// and the cursor line.
#include <algorithm>

#include "framework/xf_cache.h"
#include "widgets/selection.h"
#include "widgets/text_field.h"
#include "widgets/text_view.h"
#include "widgets/text_view_rows.h"
#include "widgets/xf_draw.h"

using namespace tv;

namespace {

// Text pixels of the rows: the line's own colour where it has one, while the view is enabled.
struct RowInk {
    const GtkTextView& view;
    unsigned long plain;
    Srgb last = {-1, -1, -1};
    unsigned long last_pixel = 0;

    unsigned long of_line(int line) {
        if (!view.enabled || line < 0 || line >= static_cast<int>(view.line_colours.size()) ||
            !view.line_colours[line].set)
            return plain;
        Srgb c = view.line_colours[line].rgb;
        if (c.r != last.r || c.g != last.g || c.b != last.b) {
            last = c;
            last_pixel = widget_pixel(view, c);
        }
        return last_pixel;
    }
};

// The selected bytes [a, b) of a row; a == b when none of its text is selected.
void selected_bytes(const GtkTextView& v, const std::pair<int, int>& row, int& a, int& b) {
    int lo = std::min(v.anchor, v.cursor), hi = std::max(v.anchor, v.cursor);
    a = std::max(lo, row.first);
    b = std::max(std::min(hi, row.first + row.second), a);
}

// The selected part of one row, [x0, x1) from the row origin; a selected line break after the row
// shows as one blank's width.
bool selected_span(const GtkTextView& v, const SStyle& style, const std::pair<int, int>& row,
                   int& x0, int& x1) {
    int lo = std::min(v.anchor, v.cursor), hi = std::max(v.anchor, v.cursor);
    int end = row.first + row.second, a = 0, b = 0;
    selected_bytes(v, row, a, b);
    bool line_break = end < text_length(v) && v.text[end] == '\n' && lo <= end && end < hi;
    if (a >= b && !line_break) return false;
    if (a >= b) a = b = end;
    x0 = width_of(v, style, row.first, a - row.first);
    x1 = width_of(v, style, row.first, b - row.first) +
         (line_break ? style_text_width(style, " ") : 0);
    return true;
}

// Selected text in the selection's text colour over the highlight, as in the entry.
void redraw_selected_text(GtkTextView& v, const SStyle& style, const std::pair<int, int>& row,
                          int baseline) {
    int a = 0, b = 0;
    selected_bytes(v, row, a, b);
    if (a >= b) return;
    XSetForeground(v.display, v.gc, widget_pixel(v, v.selection_fg));
    xf::draw_text(v.display, v.window, v.gc,
                  row_origin(v, style, row) + width_of(v, style, row.first, a - row.first),
                  baseline, v.text.substr(size_t(a), size_t(b - a)));
}

bool line_is_bold(const GtkTextView& v, int line) {
    return line >= 0 && line < static_cast<int>(v.line_colours.size()) &&
           v.line_colours[size_t(line)].bold;
}

// The row's font: the bold one for a bold line when it can be loaded, else the style's.
Font row_font(const GtkTextView& v, const SStyle& style, int line) {
    if (!line_is_bold(v, line) || v.bold_font.empty()) return style.font->fid;
    XFontStruct* bold = xf::load_font_cached(v.display, v.bold_font);
    return bold ? bold->fid : style.font->fid;
}

void draw_rows(GtkTextView& v, const SStyle& style, const TextRows& rows, int n) {
    if (!style.font) return;
    int lh = line_height(style), pad = v.pad_px();
    RowInk ink{v, v.enabled ? style.fg_pixel : widget_pixel(v, v.disabled_fg)};
    int first = std::max(v.top_row, 0);
    for (int i = first - v.top_row; i < n && v.top_row + i < static_cast<int>(rows.size()); ++i) {
        int r = v.top_row + i;
        const std::pair<int, int>& row = rows[r];
        if (row.second == 0) continue;
        int line = v.row_line(r);
        int baseline = v.y1 + pad + i * lh + style.font->ascent;
        XSetFont(v.display, v.gc, row_font(v, style, line));
        XSetForeground(v.display, v.gc, ink.of_line(line));
        xf::draw_text(v.display, v.window, v.gc, row_origin(v, style, row), baseline,
                      v.text.substr(size_t(row.first), size_t(row.second)));
        if (v.has_selection()) redraw_selected_text(v, style, row, baseline);
    }
}

void draw_selection(GtkTextView& v, const SStyle& style, const TextRows& rows, int n) {
    if (!v.has_selection()) return;
    int lh = line_height(style), pad = v.pad_px();
    for (int i = std::max(-v.top_row, 0); i < n && v.top_row + i < static_cast<int>(rows.size());
         ++i) {
        const std::pair<int, int>& row = rows[v.top_row + i];
        int x0 = 0, x1 = 0;
        if (!selected_span(v, style, row, x0, x1)) continue;
        int origin = row_origin(v, style, row);
        fill_selection(v, v.selection_bg, origin + x0, v.y1 + pad + i * lh, x1 - x0, lh);
    }
}

void draw_caret(GtkTextView& v, const SStyle& style, const TextRows& rows, int n) {
    if (!v.show_caret || !v.focused || !v.enabled || !v.caret_on) return;
    int r = cursor_row(rows, v.cursor), d = r - v.top_row;
    if (d < 0 || d >= n) return;
    int lh = line_height(style);
    const std::pair<int, int>& row = rows[r];
    int x = row_origin(v, style, row) + width_of(v, style, row.first, v.cursor - row.first);
    int top = v.y1 + v.pad_px() + d * lh;
    XSetForeground(v.display, v.gc, widget_pixel(v, v.caret_color));
    XDrawLine(v.display, v.window, v.gc, x, top + 1, x, top + lh - 3);
}

}  // namespace

void GtkTextView::draw() {
    if (!visible) return;
    clamp_positions(*this);
    SStyle style = widget_style(*this);
    draw_view_box(*this, style);
    const TextRows& rows = this->rows();
    int n = visible_rows();
    draw_selection(*this, style, rows, n);
    draw_rows(*this, style, rows, n);
    draw_caret(*this, style, rows, n);
    draw_scroll_indicator(*this);
    XFlush(display);
}
