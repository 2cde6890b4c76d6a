// GtkTextView's layout and pointer: the rows, the measures, the text, scrolling, and the press and
// the drag that place the cursor and the selection.
#include "widgets/text_view.h"

#include <algorithm>
#include <cstdlib>

#include "framework/theme.h"
#include "framework/utf8.h"
#include "widgets/text_field.h"
#include "widgets/text_view_rows.h"
#include "widgets/xf_draw.h"

using namespace tv;

namespace {

const char* const kSample =
    "GtkTextView shows a multi-line text. Hard lines end at line breaks, long lines wrap at the "
    "box edge, and rows scroll vertically.";

constexpr int kWheelRows = 3;

// The text field's theme colours, and the view's own selection colour.
void take_theme(GtkTextView& v) {
    // Without a theme the selection colours keep their defaults from the header, like the field's
    // others.
    if (!take_field_theme(v)) return;
    v.selection_bg = selection_colour();
    v.selection_fg = selected_text_colour();
}

}  // namespace

namespace tv {

int line_height(const SStyle& style) {
    // The 16 without a font also keeps the divisions in visible_rows and row_at valid.
    return style.font ? style.font->ascent + style.font->descent + 4 : 16;
}

int width_of(const GtkTextView& v, const SStyle& style, int start, int n) {
    return style_text_width(style, v.text.substr(start, n));
}

int row_origin(const GtkTextView& v, const SStyle& style, const std::pair<int, int>& row) {
    int pad = v.pad_px(), x = v.x1 + pad;
    if (v.align == 0) return x;
    int free = (v.x2 - v.x1) - 2 * pad - width_of(v, style, row.first, row.second);
    // A row that fills the box or is wider starts at the left padding whatever the alignment.
    if (free <= 0) return x;
    return x + (v.align == 1 ? free / 2 : free);
}

int line_start(const std::string& t, int pos) {
    if (pos <= 0) return 0;
    // The search starts before `pos`, so a position on a line break belongs to the line it ends:
    // in "ab\ncd" position 2 gives 0 and position 3 gives 3.
    size_t nl = t.rfind('\n', pos - 1);
    return nl == std::string::npos ? 0 : static_cast<int>(nl) + 1;
}

int line_end(const std::string& t, int pos) {
    size_t nl = t.find('\n', pos);
    return nl == std::string::npos ? static_cast<int>(t.size()) : static_cast<int>(nl);
}

}  // namespace tv

GtkTextView::GtkTextView() : GtkWidget(WidgetHost{}, 0, 0, 0, 0, kSample) { take_theme(*this); }

GtkTextView::GtkTextView(const WidgetHost& host, int x1, int y1, int x2, int y2)
    : GtkWidget(host, x1, y1, x2, y2, kSample) {
    take_theme(*this);
}

int GtkTextView::pad_px() const {
    return xf::design_active() ? std::max(padding, unit_padding()) : padding;
}

int GtkTextView::visible_rows() const {
    // Only whole rows count: a height of 100 with padding 6 and rows of 16 gives 88 / 16 = 5. A
    // box too low for one row still counts as one, so scrolling has a row to work with.
    int n = (y2 - y1 - 2 * pad_px()) / line_height(widget_style(*this));
    return std::max(n, 1);
}

int GtkTextView::row_height() const { return line_height(widget_style(*this)); }

// Both ends of a row count as inside, so an offset where two rows touch goes to the upper one:
// with rows (0, 5) and (5, 3), cursor 5 is in row 0. An empty list gives -1.
int cursor_row(const TextRows& rows, int cursor) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].first <= cursor && cursor <= rows[i].first + rows[i].second)
            return static_cast<int>(i);
    return static_cast<int>(rows.size()) - 1;
}

void GtkTextView::ensure_cursor_visible() {
    int r = cursor_row(rows(), cursor);
    if (r < top_row) top_row = r;
    int n = visible_rows();
    // Scrolls just far enough to make the cursor's row the last visible one: row 9 with 5 visible
    // rows gives top_row 5.
    if (r >= top_row + n) top_row = r - n + 1;
}

void GtkTextView::set_text(const std::string& s) { set_text(s, {}); }

void GtkTextView::set_text(const std::string& s, std::vector<LineColour> colours) {
    text = s;
    if (max_length > 0 && text_length(*this) > max_length) text.resize(max_length);
    // Must follow the change of `text`: it makes rows() compare the text again before reusing the
    // kept rows.
    text_changed();
    cursor = anchor = 0;
    top_row = 0;
    line_colours = std::move(colours);
}

void GtkTextView::show_end() {
    cursor = anchor = text_length(*this);
    top_row = std::max(static_cast<int>(rows().size()) - visible_rows(), 0);
}

void GtkTextView::scroll_by(int by) {
    // The highest top row that still fills the view: 100 rows with 10 visible give 90, and a text
    // that fits gives 0.
    int last_top = std::max(static_cast<int>(rows().size()) - visible_rows(), 0);
    top_row = std::clamp(top_row + by, 0, last_top);
}

namespace {

// The row under y (division truncating towards zero), held to the text's rows.
int row_at(const GtkTextView& v, const SStyle& style, const TextRows& rows, int y) {
    // Truncation keeps a point less than one row above the first row on top_row; a full row height
    // above gives top_row - 1. on_motion relies on this.
    int index = (y - v.y1 - v.pad_px()) / line_height(style) + v.top_row;
    return std::max(std::min(index, static_cast<int>(rows.size()) - 1), 0);
}

// The column of `row` nearest to x; the first of equally near ones.
int column_at(const GtkTextView& v, const SStyle& style, const std::pair<int, int>& row, int x) {
    int origin = row_origin(v, style, row);
    int best = 0, best_d = std::abs(origin - x);
    for (int i = 0; i < row.second;) {
        // Steps by whole characters, so the result is never inside one. bk_utf8_next works on
        // offsets in the text, hence the row's start added and taken off again. The last step
        // reaches the row's end, which is a valid column too.
        i = bk_utf8_next(v.text, row.first + i) - row.first;
        int d = std::abs(origin + width_of(v, style, row.first, i) - x);
        if (d < best_d) best = i, best_d = d;
    }
    return best;
}

}  // namespace

int GtkTextView::position_at(int x, int y) const {
    SStyle style = widget_style(*this);
    const TextRows& all = rows();
    // Needs at least one row, since row_at answers 0 even for an empty list.
    const std::pair<int, int>& row = all[row_at(*this, style, all, y)];
    return row.first + column_at(*this, style, row, x);
}

bool GtkTextView::on_button_press(int x, int y, unsigned button) {
    if (!visible || !control_hit(*this, x, y) || !enabled) return false;
    if (button == 4 || button == 5) {
        // The wheel leaves focus, cursor and selection alone, and counts as handled even when the
        // rows cannot move further.
        scroll_by(button == 4 ? -kWheelRows : kWheelRows);
        return true;
    }
    if (button != 1) return false;
    focused = true;
    caret_on = true;
    // Setting both ends drops the old selection; on_motion then moves only the cursor.
    cursor = anchor = position_at(x, y);
    dragging = true;
    return true;
}

bool GtkTextView::on_motion(int x, int y) {
    if (!dragging) return false;
    // Beyond the box the pointer stands for the row just outside the visible ones.
    int lh = line_height(widget_style(*this)), n = visible_rows();
    int top = y1 + pad_px();
    // The limits reach one row beyond the view on either side. With rows of 16, top - 16 gives the
    // row before top_row, and the lower limit gives row top_row + n; ensure_cursor_visible then
    // scrolls by that one row.
    y = std::clamp(y, top - lh, top + (n + 1) * lh - 1);
    cursor = position_at(x, y);
    ensure_cursor_visible();
    return true;
}

bool GtkTextView::has_selection() const { return anchor != cursor; }

std::string GtkTextView::selected_text() const {
    // Both ends are held to the text because it may have been assigned directly and be shorter
    // now; substr throws when the start lies beyond the end.
    int lo = std::clamp(std::min(anchor, cursor), 0, text_length(*this));
    int hi = std::clamp(std::max(anchor, cursor), 0, text_length(*this));
    return text.substr(lo, hi - lo);
}

void GtkTextView::select_all() {
    anchor = 0;
    // The cursor goes to the end, so the view scrolls to the last row.
    cursor = text_length(*this);
    ensure_cursor_visible();
}
