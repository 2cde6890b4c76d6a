// GtkTextView's keys: the cursor moves (with Shift extending the selection, with Control to the
// text's ends), the page keys, Ctrl+A, and the edits of an editable view.
#include <algorithm>

#include "framework/utf8.h"
#include "widgets/text_field.h"
#include "widgets/text_view.h"
#include "widgets/text_view_rows.h"

using namespace tv;

namespace {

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
    v.cursor = bk_utf8_floor(v.text, std::min(target + column, line_end(v.text, target)));
    v.ensure_cursor_visible();
    return true;
}

// Every edit ends here, and drops the selection.
bool edited(GtkTextView& v) {
    v.text_changed();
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

// Typed UTF-8: its characters but the control ones, whole, while max_length leaves room.
bool insert_typed(GtkTextView& v, const char* typed) {
    if (!is_typed_text(typed)) return false;
    std::string chars = typed;
    for (size_t pos = 0; pos < chars.size();) {
        char32_t c = bk_utf8_decode(chars, pos);
        if (is_control_char(c)) continue;
        std::string one;
        bk_utf8_append(one, c);
        if (v.max_length > 0 && text_length(v) + int(one.size()) > v.max_length) break;
        v.text.insert(size_t(v.cursor), one);
        v.cursor += int(one.size());
    }
    return edited(v);
}

bool page(GtkTextView& v, int dir) {
    int n = v.visible_rows();
    if (dir < 0) {
        v.top_row = std::max(v.top_row - n, 0);
        return true;
    }
    v.top_row = std::min(v.top_row + n, std::max(static_cast<int>(v.rows().size()) - n, 0));
    return true;
}

// Home and End: the hard line's ends, or with Control the text's.
bool home_end(GtkTextView& v, bool end, unsigned state) {
    if (state & ControlMask) return cursor_moved(v, end ? text_length(v) : 0);
    return cursor_moved(v, end ? line_end(v.text, v.cursor) : line_start(v.text, v.cursor));
}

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
    case XK_Left: cursor_moved(v, bk_utf8_prev(v.text, v.cursor)); break;
    case XK_Right: cursor_moved(v, bk_utf8_next(v.text, v.cursor)); break;
    case XK_Home: home_end(v, false, state); break;
    case XK_End: home_end(v, true, state); break;
    case XK_Up: move_line(v, -1); break;
    case XK_Down: move_line(v, +1); break;
    }
}

}  // namespace

bool GtkTextView::on_key(unsigned long keysym, const char* typed, unsigned state) {
    if (!focused || !enabled) return false;
    caret_on = true;
    clamp_positions(*this);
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
        int from = bk_utf8_prev(text, cursor);
        text.erase(size_t(from), size_t(cursor - from));
        cursor = from;
        return edited(*this);
    }
    if (keysym == XK_Delete) {
        if (cursor == text_length(*this)) return true;
        text.erase(size_t(cursor), size_t(bk_utf8_next(text, cursor) - cursor));
        text_changed();
        anchor = cursor;
        if (on_change) on_change();
        return true;
    }
    return insert_typed(*this, typed);
}
