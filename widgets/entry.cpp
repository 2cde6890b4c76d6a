#include "widgets/entry.h"

#include <algorithm>
#include <cstdlib>

#include "framework/theme.h"
#include "framework/utf8.h"
#include "widgets/text_field.h"
#include "widgets/xf_draw.h"

namespace {

// The text field's theme colours, and the entry's own: selection and hint.
void take_theme(GtkEntry& e) {
    if (!take_field_theme(e)) return;
    const BkTheme* t = bk_theme_active_ref();
    e.selection_bg = selection_colour();
    e.selection_fg = selected_text_colour();
    e.hint_fg = srgb_of(t->muted);
}

int next_char(const GtkEntry& e, int i) {
    int n = bk_utf8_next(e.text, i);
    return n > i ? n : 0;  // 0: no character after i
}

int inner_width(const GtkEntry& e) { return (e.x2 - e.x1) - 2 * entry_padding(); }

// Width of the first i bytes in `style`'s font; 0 for i <= 0.
int prefix_width(const GtkEntry& e, const SStyle& style, int i) {
    if (i <= 0) return 0;
    return style_text_width(style, e.text.substr(0, std::min<size_t>(i, e.text.size())));
}

int origin_x(const GtkEntry& e, const SStyle& style) {
    int u = e.x1 + entry_padding();
    if (e.align <= 0 || e.text.empty()) return u;
    int free = inner_width(e) - prefix_width(e, style, text_length(e));
    if (free <= 0) return u;
    return u + (e.align == 1 ? free / 2 : free);
}

// The character boundary nearest to pointer x; on equal distances the smaller position wins.
int nearest_position(const GtkEntry& e, int x) {
    SStyle style = widget_style(e);
    int rel = x - origin_x(e, style) + e.scroll;
    int best = 0, best_d = std::abs(rel);
    for (int i = bk_utf8_next(e.text, 0); i > 0; i = next_char(e, i)) {
        int d = std::abs(prefix_width(e, style, i) - rel);
        if (d < best_d) best = i, best_d = d;
    }
    return best;
}

char32_t convert_case(int mode, char32_t c) {
    if (mode == 1 && c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (mode == 2 && c >= 'A' && c <= 'Z') return c - 'A' + 'a';
    return c;
}

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

bool has_selection(const GtkEntry& e) { return e.anchor != e.cursor; }

// The characters of `in` the entry's filters let through, each after its case conversion.
std::string filtered(const GtkEntry& e, const std::string& in) {
    std::string out;
    for (size_t pos = 0; pos < in.size();) {
        char32_t c = bk_utf8_decode(in, pos);
        if (is_control_char(c) || (e.digits_only && !is_digit(c))) continue;
        bk_utf8_append(out, convert_case(e.case_mode, c));
    }
    return out;
}

// Inserts whole characters at the cursor while max_length (in bytes) leaves room.
void insert_chars(GtkEntry& e, const std::string& chars) {
    for (size_t pos = 0; pos < chars.size();) {
        size_t start = pos;
        bk_utf8_decode(chars, pos);
        size_t n = pos - start;
        if (e.max_length > 0 && text_length(e) + int(n) > e.max_length) break;
        e.text.insert(size_t(e.cursor), chars, start, n);
        e.cursor += int(n);
    }
}

// What every editing key ends with.
bool edited(GtkEntry& e) {
    e.anchor = e.cursor;
    e.ensure_cursor_visible();
    if (e.on_change) e.on_change();
    return true;
}

// A cursor key ends the selection, or with Shift extends it.
bool moved(GtkEntry& e, int to, unsigned state) {
    if (!(state & ShiftMask)) e.anchor = to;
    return cursor_moved(e, to);
}

// Left and Right: a step of one character; without Shift a selection collapses to its end first.
int arrow_target(const GtkEntry& e, bool right, unsigned state) {
    int lo = std::min(e.cursor, e.anchor), hi = std::max(e.cursor, e.anchor);
    if (has_selection(e) && !(state & ShiftMask)) return right ? hi : lo;
    return right ? bk_utf8_next(e.text, e.cursor) : bk_utf8_prev(e.text, e.cursor);
}

// BackSpace and Delete: the selection, else the character before or at the cursor.
bool delete_key(GtkEntry& e, bool backward) {
    if (has_selection(e)) {
        entry_delete_selection(e);
    } else if (backward) {
        if (e.cursor == 0) return true;
        int from = bk_utf8_prev(e.text, e.cursor);
        e.text.erase(size_t(from), size_t(e.cursor - from));
        e.cursor = from;
    } else {
        if (e.cursor == text_length(e)) return true;
        e.text.erase(size_t(e.cursor), size_t(next_char(e, e.cursor) - e.cursor));
    }
    return edited(e);
}

}  // namespace

void entry_insert(GtkEntry& e, const std::string& chars) { insert_chars(e, filtered(e, chars)); }

int entry_padding() { return xf::design_active() ? unit_padding() : 8; }

GtkEntry::GtkEntry() : GtkWidget(WidgetHost{}, 0, 0, 0, 0, "Sample text") {
    cursor = anchor = text_length(*this);
    take_theme(*this);
}

GtkEntry::GtkEntry(const WidgetHost& host, int x1, int y1, int x2, int y2)
    : GtkWidget(host, x1, y1, x2, y2, "Sample text") {
    cursor = anchor = text_length(*this);
    take_theme(*this);
}

int GtkEntry::char_x(int i) const { return prefix_width(*this, widget_style(*this), i); }

int GtkEntry::text_x() const { return origin_x(*this, widget_style(*this)); }

void GtkEntry::ensure_cursor_visible() {
    int cx = char_x(cursor), inner = inner_width(*this);
    if (cx - scroll > inner) scroll = cx - inner;
    if (cx < scroll) scroll = cx;
    if (scroll < 0) scroll = 0;
}

bool GtkEntry::on_button_press(int x, int y, unsigned button) {
    if (!visible || !control_hit(*this, x, y)) return false;
    if (!enabled || (button != 1 && button != 2)) return false;
    focused = true;
    caret_on = true;
    cursor = anchor = nearest_position(*this, x);
    if (button == 2) {  // the middle button only places the cursor, for a paste there
        ensure_cursor_visible();
        return true;
    }
    if (select_on_click) {
        anchor = 0;
        cursor = text_length(*this);
    }
    dragging = true;
    ensure_cursor_visible();
    return true;
}

bool GtkEntry::on_motion(int x, int) {
    if (!dragging) return false;
    cursor = nearest_position(*this, x);
    ensure_cursor_visible();
    return true;
}

bool GtkEntry::on_key(unsigned long keysym, const char* typed, unsigned state) {
    if (!focused || !enabled) return false;
    caret_on = true;
    clamp_positions(*this);
    if (is_enter(keysym)) {
        if (on_activate) on_activate();
        return true;
    }
    if (is_select_all(keysym, state)) {
        entry_select_all(*this);
        return true;
    }
    switch (keysym) {
    case XK_Left: return moved(*this, arrow_target(*this, false, state), state);
    case XK_Right: return moved(*this, arrow_target(*this, true, state), state);
    case XK_Home: return moved(*this, 0, state);
    case XK_End: return moved(*this, text_length(*this), state);
    }
    if (!editable) return false;
    if (keysym == XK_BackSpace || keysym == XK_Delete)
        return delete_key(*this, keysym == XK_BackSpace);
    if (!is_typed_text(typed)) return false;
    if (has_selection(*this)) entry_delete_selection(*this);
    entry_insert(*this, typed);
    return edited(*this);
}

void GtkEntry::set_text(const std::string& s) {
    std::string out;
    for (size_t pos = 0; pos < s.size();) {
        size_t start = pos;
        char32_t c = bk_utf8_decode(s, pos);
        if (digits_only && !is_digit(c)) continue;
        if (case_mode == 1 || case_mode == 2) bk_utf8_append(out, convert_case(case_mode, c));
        else out.append(s, start, pos - start);
    }
    if (max_length > 0 && static_cast<int>(out.size()) > max_length)
        out.resize(size_t(bk_utf8_floor(out, max_length)));
    text = out;
    cursor = anchor = text_length(*this);
    scroll = 0;
    ensure_cursor_visible();
}

namespace {

bool shows_selection(const GtkEntry& e) {
    return has_selection(e) && (e.focused || !e.hide_selection_unfocused);
}

void draw_selection(GtkEntry& e, const SStyle& style, int u) {
    if (!shows_selection(e)) return;
    int lo = prefix_width(e, style, std::min(e.cursor, e.anchor));
    int hi = prefix_width(e, style, std::max(e.cursor, e.anchor));
    fill_selection(e, e.selection_bg, u + lo - e.scroll, e.y1 + 4, hi - lo, (e.y2 - e.y1) - 8);
}

int baseline(const GtkEntry& e, const XFontStruct* font) {
    return e.y1 + ((e.y2 - e.y1) + font->ascent - font->descent) / 2;
}

// One character at a time, each at its own position, so asterisks stand where the hidden text
// would; selected characters in the selection's text colour.
void draw_chars(GtkEntry& e, const SStyle& style, int u) {
    if (e.text.empty() || !style.font) return;
    unsigned long plain = e.enabled ? style.fg_pixel : widget_pixel(e, e.disabled_fg);
    unsigned long selected = shows_selection(e) ? widget_pixel(e, e.selection_fg) : plain;
    int lo = std::min(e.cursor, e.anchor), hi = std::max(e.cursor, e.anchor);
    XSetFont(e.display, e.gc, style.font->fid);
    bool hide = e.password && !e.reveal;
    int left = prefix_width(e, style, 0);
    for (int i = 0; i < text_length(e);) {
        int next = bk_utf8_next(e.text, i);
        int right_edge = prefix_width(e, style, next);
        int x = u + left - e.scroll, right = x + (right_edge - left);
        left = right_edge;
        if (right > e.x1 + 3 && x < e.x2 - 3) {
            XSetForeground(e.display, e.gc, i >= lo && i < hi ? selected : plain);
            xf::draw_text(e.display, e.window, e.gc, x, baseline(e, style.font),
                          hide ? std::string("*") : e.text.substr(size_t(i), size_t(next - i)));
        }
        i = next;
    }
}

void draw_hint(GtkEntry& e, const SStyle& style, int u) {
    if (!e.text.empty() || !style.font || e.hint.empty()) return;
    XSetFont(e.display, e.gc, style.font->fid);
    XSetForeground(e.display, e.gc, widget_pixel(e, e.hint_fg));
    // A box narrower than the hint shows its start with an ellipsis.
    xf::draw_text(e.display, e.window, e.gc, u, baseline(e, style.font),
                  xf::fit_text(style, e.hint, inner_width(e)));
}

void draw_caret(GtkEntry& e, const SStyle& style, int u) {
    if (!e.focused || !e.enabled || !e.caret_on) return;
    int x = u + prefix_width(e, style, e.cursor) - e.scroll;
    XSetForeground(e.display, e.gc, widget_pixel(e, e.caret_color));
    XDrawLine(e.display, e.window, e.gc, x, e.y1 + 5, x, e.y2 - 5);
}

}  // namespace

void GtkEntry::draw() {
    if (!visible) return;
    clamp_positions(*this);
    SStyle style = widget_style(*this);
    draw_field_box(*this, style, enabled ? bg : disabled_bg, focus_color);
    int u = origin_x(*this, style);
    draw_selection(*this, style, u);
    draw_chars(*this, style, u);
    draw_hint(*this, style, u);
    draw_caret(*this, style, u);
    XFlush(display);
}
