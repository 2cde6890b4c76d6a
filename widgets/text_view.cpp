#include "widgets/text_view.h"

#include <algorithm>
#include <cstdlib>

#include "framework/theme.h"
#include "widgets/text_field.h"
#include "widgets/xf_draw.h"

namespace {

const char* const kSample =
    "GtkTextView shows a multi-line text. Hard lines end at line breaks, long lines wrap at the "
    "box edge, and rows scroll vertically.";

// The text field's theme colours, and the view's own selection colour.
void take_theme(GtkTextView& v) {
    if (take_field_theme(v)) v.selection_bg = selection_colour();
}

int line_height(const SStyle& style) {
    return style.font ? style.font->ascent + style.font->descent + 4 : 16;
}

int wrap_width(const GtkTextView& v) { return (v.x2 - v.x1) - (2 * v.pad_px() + 4); }

int width_of(const GtkTextView& v, const SStyle& style, int start, int n) {
    return style_text_width(style, v.text.substr(start, n));
}

// Length of the next wrapped row from s: after the last space that fits, else the bytes that fit,
// at least one.
int wrapped_row_length(const GtkTextView& v, const SStyle& style, int s, int e, int limit) {
    int last_break = 0, i = 1;
    for (; i <= e - s; ++i) {
        if (width_of(v, style, s, i) > limit) break;
        if (v.text[s + i - 1] == ' ') last_break = i;
    }
    if (last_break > 0) return last_break;
    return std::max(i - 1, 1);
}

void add_hard_line(const GtkTextView& v, const SStyle& style, int s, int e, TextRows& rows) {
    int limit = wrap_width(v);
    if (!v.wrap || limit <= 10) {
        rows.emplace_back(s, e - s);
        return;
    }
    do {
        if (width_of(v, style, s, e - s) <= limit) {
            rows.emplace_back(s, e - s);
            return;
        }
        int n = wrapped_row_length(v, style, s, e, limit);
        rows.emplace_back(s, n);
        s += n;
    } while (s < e);
}

int row_origin(const GtkTextView& v, const SStyle& style, const std::pair<int, int>& row) {
    int pad = v.pad_px(), x = v.x1 + pad;
    if (v.align == 0) return x;
    int free = (v.x2 - v.x1) - 2 * pad - width_of(v, style, row.first, row.second);
    if (free <= 0) return x;
    return x + (v.align == 1 ? free / 2 : free);
}

void rows_of(const GtkTextView& v, const SStyle& style, TextRows& rows) {
    rows.clear();
    int s = 0;
    for (;;) {
        size_t nl = v.text.find('\n', s);
        int e = nl == std::string::npos ? text_length(v) : static_cast<int>(nl);
        add_hard_line(v, style, s, e, rows);
        if (nl == std::string::npos) break;
        s = e + 1;
    }
    if (rows.empty()) rows.emplace_back(0, 0);
}

}  // namespace

GtkTextView::GtkTextView() : GtkWidget(WidgetHost{}, 0, 0, 0, 0, kSample) {
    take_theme(*this);
}

GtkTextView::GtkTextView(const WidgetHost& host, int x1, int y1, int x2, int y2)
    : GtkWidget(host, x1, y1, x2, y2, kSample) {
    take_theme(*this);
}

int GtkTextView::pad_px() const {
    return xf::design_active() ? std::max(padding, unit_padding()) : padding;
}

void GtkTextView::build_lines(TextRows& rows) const { rows_of(*this, widget_style(*this), rows); }

int GtkTextView::visible_rows() const {
    int n = (y2 - y1 - 2 * pad_px()) / line_height(widget_style(*this));
    return std::max(n, 1);
}

int cursor_row(const TextRows& rows, int cursor) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].first <= cursor && cursor <= rows[i].first + rows[i].second)
            return static_cast<int>(i);
    return static_cast<int>(rows.size()) - 1;
}

void GtkTextView::ensure_cursor_visible() {
    TextRows rows;
    build_lines(rows);
    int r = cursor_row(rows, cursor);
    if (r < top_row) top_row = r;
    int n = visible_rows();
    if (r >= top_row + n) top_row = r - n + 1;
}

void GtkTextView::set_text(const std::string& s) { set_text(s, {}); }

void GtkTextView::set_text(const std::string& s, std::vector<LineColour> colours) {
    text = s;
    if (max_length > 0 && text_length(*this) > max_length) text.resize(max_length);
    cursor = anchor = 0;
    top_row = 0;
    line_colours = std::move(colours);
}

void GtkTextView::show_end() {
    cursor = anchor = text_length(*this);
    ensure_cursor_visible();
}

void GtkTextView::scroll_by(int rows) {
    TextRows all;
    build_lines(all);
    int last_top = std::max(static_cast<int>(all.size()) - visible_rows(), 0);
    top_row = std::clamp(top_row + rows, 0, last_top);
}

namespace {

constexpr int kWheelRows = 3;

// Start of the hard line holding `pos`, and its end (the next line break or the text's end).
int line_start(const std::string& t, int pos) {
    if (pos <= 0) return 0;
    size_t nl = t.rfind('\n', pos - 1);
    return nl == std::string::npos ? 0 : static_cast<int>(nl) + 1;
}

int line_end(const std::string& t, int pos) {
    size_t nl = t.find('\n', pos);
    return nl == std::string::npos ? static_cast<int>(t.size()) : static_cast<int>(nl);
}

// Up (-1) or Down (+1) by hard lines, keeping the column where the target line is long enough.
bool move_line(GtkTextView& v, int dir) {
    int start = line_start(v.text, v.cursor), column = v.cursor - start;
    int target;
    if (dir < 0) {
        if (start == 0) return true;
        target = line_start(v.text, start - 1);
    } else {
        int end = line_end(v.text, v.cursor);
        if (end == text_length(v)) return true;
        target = end + 1;
    }
    v.cursor = std::min(target + column, line_end(v.text, target));
    v.ensure_cursor_visible();
    return true;
}

// Every edit ends here, and drops the selection.
bool edited(GtkTextView& v) {
    v.anchor = v.cursor;
    v.ensure_cursor_visible();
    if (v.on_change) v.on_change();
    return true;
}

bool full(const GtkTextView& v) { return v.max_length > 0 && text_length(v) >= v.max_length; }

bool insert_char(GtkTextView& v, char c) {
    if (full(v)) return true;
    v.text.insert(v.text.begin() + v.cursor, c);
    ++v.cursor;
    return edited(v);
}

bool insert_typed(GtkTextView& v, const char* typed) {
    if (!typed || typed[0] < 32 || typed[0] > 126) return false;
    for (const char* p = typed; *p && !full(v); ++p) {
        if (*p < 32 || *p > 126) continue;
        v.text.insert(v.text.begin() + v.cursor, *p);
        ++v.cursor;
    }
    return edited(v);
}

bool page(GtkTextView& v, int dir) {
    int n = v.visible_rows();
    if (dir < 0) {
        v.top_row = std::max(v.top_row - n, 0);
        return true;
    }
    TextRows rows;
    v.build_lines(rows);
    v.top_row = std::min(v.top_row + n, std::max(static_cast<int>(rows.size()) - n, 0));
    return true;
}

// Home and End: the hard line's ends, or with Control the text's.
bool home_end(GtkTextView& v, bool end, unsigned state) {
    if (state & ControlMask) return cursor_moved(v, end ? text_length(v) : 0);
    return cursor_moved(v, end ? line_end(v.text, v.cursor) : line_start(v.text, v.cursor));
}

// The row under y (division truncating towards zero), held to the text's rows.
int row_at(const GtkTextView& v, const SStyle& style, const TextRows& rows, int y) {
    int index = (y - v.y1 - v.pad_px()) / line_height(style) + v.top_row;
    return std::max(std::min(index, static_cast<int>(rows.size()) - 1), 0);
}

// The column of `row` nearest to x; the first of equally near ones.
int column_at(const GtkTextView& v, const SStyle& style, const std::pair<int, int>& row, int x) {
    int origin = row_origin(v, style, row);
    int best = 0, best_d = std::abs(origin - x);
    for (int i = 1; i <= row.second; ++i) {
        int d = std::abs(origin + width_of(v, style, row.first, i) - x);
        if (d < best_d) best = i, best_d = d;
    }
    return best;
}

}  // namespace

int GtkTextView::position_at(int x, int y) const {
    SStyle style = widget_style(*this);
    TextRows rows;
    rows_of(*this, style, rows);
    const std::pair<int, int>& row = rows[row_at(*this, style, rows, y)];
    return row.first + column_at(*this, style, row, x);
}

bool GtkTextView::on_button_press(int x, int y, unsigned button) {
    if (!visible || !control_hit(*this, x, y) || !enabled) return false;
    if (button == 4 || button == 5) {
        scroll_by(button == 4 ? -kWheelRows : kWheelRows);
        return true;
    }
    if (button != 1) return false;
    focused = true;
    caret_on = true;
    cursor = anchor = position_at(x, y);
    dragging = true;
    return true;
}

bool GtkTextView::on_motion(int x, int y) {
    if (!dragging) return false;
    // Beyond the box the pointer stands for the row just outside the visible ones.
    int lh = line_height(widget_style(*this)), n = visible_rows();
    int top = y1 + pad_px();
    y = std::clamp(y, top - lh, top + (n + 1) * lh - 1);
    cursor = position_at(x, y);
    ensure_cursor_visible();
    return true;
}

bool GtkTextView::has_selection() const { return anchor != cursor; }

std::string GtkTextView::selected_text() const {
    int lo = std::clamp(std::min(anchor, cursor), 0, text_length(*this));
    int hi = std::clamp(std::max(anchor, cursor), 0, text_length(*this));
    return text.substr(lo, hi - lo);
}

void GtkTextView::select_all() {
    anchor = 0;
    cursor = text_length(*this);
    ensure_cursor_visible();
}

namespace {

bool is_movement(unsigned long keysym) {
    switch (keysym) {
    case XK_Left:
    case XK_Right:
    case XK_Home:
    case XK_End:
    case XK_Up:
    case XK_Down: return true;
    default: return false;
    }
}

void move_by_key(GtkTextView& v, unsigned long keysym, unsigned state) {
    switch (keysym) {
    case XK_Left: cursor_moved(v, std::max(v.cursor - 1, 0)); break;
    case XK_Right: cursor_moved(v, std::min(v.cursor + 1, text_length(v))); break;
    case XK_Home: home_end(v, false, state); break;
    case XK_End: home_end(v, true, state); break;
    case XK_Up: move_line(v, -1); break;
    case XK_Down: move_line(v, +1); break;
    }
}

bool is_select_all(unsigned long keysym, unsigned state) {
    return (state & ControlMask) && (keysym == XK_a || keysym == XK_A);
}

}  // namespace

bool GtkTextView::on_key(unsigned long keysym, const char* typed, unsigned state) {
    if (!focused || !enabled) return false;
    caret_on = true;
    cursor = std::clamp(cursor, 0, text_length(*this));
    anchor = std::clamp(anchor, 0, text_length(*this));
    if (is_select_all(keysym, state)) {
        select_all();
        return true;
    }
    if (is_movement(keysym)) {
        int keep = anchor;
        move_by_key(*this, keysym, state);
        anchor = (state & ShiftMask) ? keep : cursor;
        return true;
    }
    if (keysym == XK_Page_Up || keysym == XK_Page_Down)
        return page(*this, keysym == XK_Page_Up ? -1 : +1);
    if (!editable) return false;
    if (is_enter(keysym)) return accept_return ? insert_char(*this, '\n') : false;
    if (keysym == XK_Tab) return accept_tab ? insert_char(*this, '\t') : false;
    if (keysym == XK_BackSpace) {
        if (cursor == 0) return true;
        text.erase(--cursor, 1);
        return edited(*this);
    }
    if (keysym == XK_Delete) {
        if (cursor == text_length(*this)) return true;
        text.erase(cursor, 1);
        anchor = cursor;
        if (on_change) on_change();
        return true;
    }
    return insert_typed(*this, typed);
}

namespace {

// The hard line that row `r` belongs to: the line breaks before its start.
int hard_line_of(const GtkTextView& v, const TextRows& rows, int r) {
    return static_cast<int>(std::count(v.text.begin(), v.text.begin() + rows[r].first, '\n'));
}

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

// Selected text keeps the normal text colour over the highlight, as in the entry.
void redraw_selected_text(GtkTextView& v, const SStyle& style, const std::pair<int, int>& row,
                          int baseline, unsigned long pixel) {
    int a = 0, b = 0;
    selected_bytes(v, row, a, b);
    if (a >= b) return;
    XSetForeground(v.display, v.gc, pixel);
    XDrawString(v.display, v.window, v.gc,
                row_origin(v, style, row) + width_of(v, style, row.first, a - row.first), baseline,
                v.text.c_str() + a, b - a);
}

void draw_rows(GtkTextView& v, const SStyle& style, const TextRows& rows, int n) {
    if (!style.font) return;
    int lh = line_height(style), pad = v.pad_px();
    RowInk ink{v, v.enabled ? style.fg_pixel : widget_pixel(v, v.disabled_fg)};
    int first = std::max(v.top_row, 0), line = -1;
    for (int i = first - v.top_row; i < n && v.top_row + i < static_cast<int>(rows.size()); ++i) {
        int r = v.top_row + i;
        const std::pair<int, int>& row = rows[r];
        // A row that starts right after a line break begins the next hard line.
        if (line < 0) line = hard_line_of(v, rows, r);
        else if (row.first > 0 && v.text[row.first - 1] == '\n') ++line;
        if (row.second == 0) continue;
        int baseline = v.y1 + pad + i * lh + style.font->ascent;
        unsigned long pixel = ink.of_line(line);
        XSetFont(v.display, v.gc, style.font->fid);
        XSetForeground(v.display, v.gc, pixel);
        XDrawString(v.display, v.window, v.gc, row_origin(v, style, row), baseline,
                    v.text.c_str() + row.first, row.second);
        if (pixel != ink.plain) redraw_selected_text(v, style, row, baseline, ink.plain);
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
    cursor = std::clamp(cursor, 0, text_length(*this));
    anchor = std::clamp(anchor, 0, text_length(*this));
    SStyle style = widget_style(*this);
    draw_field_box(*this, style, enabled ? bg : disabled_bg, focus_color);
    TextRows rows;
    rows_of(*this, style, rows);
    int n = visible_rows();
    draw_selection(*this, style, rows, n);
    draw_rows(*this, style, rows, n);
    draw_caret(*this, style, rows, n);
    XFlush(display);
}
