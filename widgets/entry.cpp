#include "widgets/entry.h"

#include <algorithm>
#include <cstdlib>

#include "framework/theme.h"
#include "widgets/text_field.h"
#include "widgets/xf_draw.h"

namespace {

// The text field's theme colours, and the entry's own: selection and hint.
void take_theme(GtkEntry& e) {
    if (!take_field_theme(e)) return;
    const BkTheme* t = bk_theme_active_ref();
    e.selection_bg = selection_colour();
    e.hint_fg = srgb_of(t->muted);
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

// The byte position nearest to pointer x; on equal distances the smaller position wins.
int nearest_position(const GtkEntry& e, int x) {
    SStyle style = widget_style(e);
    int rel = x - origin_x(e, style) + e.scroll;
    int best = 0, best_d = std::abs(rel);
    for (int i = 1; i <= text_length(e); ++i) {
        int d = std::abs(prefix_width(e, style, i) - rel);
        if (d < best_d) best = i, best_d = d;
    }
    return best;
}

// Positions may have been left beyond a text that was assigned directly; hold them to it.
void clamp_positions(GtkEntry& e) {
    e.cursor = std::clamp(e.cursor, 0, text_length(e));
    e.anchor = std::clamp(e.anchor, 0, text_length(e));
}

char convert_case(int mode, char c) {
    if (mode == 1 && c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if (mode == 2 && c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    return c;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_printable(char c) { return c >= 32 && c <= 126; }

bool has_selection(const GtkEntry& e) { return e.anchor != e.cursor; }

void delete_selection(GtkEntry& e) {
    int lo = std::min(e.cursor, e.anchor), hi = std::max(e.cursor, e.anchor);
    e.text.erase(lo, hi - lo);
    e.cursor = e.anchor = lo;
}

void insert_typed(GtkEntry& e, const char* typed) {
    for (const char* p = typed; *p; ++p) {
        if (e.max_length > 0 && text_length(e) >= e.max_length) break;
        if (!is_printable(*p) || (e.digits_only && !is_digit(*p))) continue;
        e.text.insert(e.text.begin() + e.cursor, convert_case(e.case_mode, *p));
        ++e.cursor;
    }
}

// What every editing key ends with.
bool edited(GtkEntry& e) {
    e.anchor = e.cursor;
    e.ensure_cursor_visible();
    if (e.on_change) e.on_change();
    return true;
}

// A cursor key also ends the selection.
bool moved(GtkEntry& e, int to) {
    e.anchor = to;
    return cursor_moved(e, to);
}

}  // namespace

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
    if (!enabled || button != 1) return false;
    focused = true;
    caret_on = true;
    cursor = anchor = nearest_position(*this, x);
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

bool GtkEntry::on_key(unsigned long keysym, const char* typed) {
    if (!focused || !enabled) return false;
    caret_on = true;
    clamp_positions(*this);
    int lo = std::min(cursor, anchor), hi = std::max(cursor, anchor);
    if (is_enter(keysym)) {
        if (on_activate) on_activate();
        return true;
    }
    switch (keysym) {
    case XK_Left: return moved(*this, has_selection(*this) ? lo : std::max(cursor - 1, 0));
    case XK_Right:
        return moved(*this, has_selection(*this) ? hi : std::min(cursor + 1, text_length(*this)));
    case XK_Home: return moved(*this, 0);
    case XK_End: return moved(*this, text_length(*this));
    }
    if (!editable) return false;
    if (keysym == XK_BackSpace || keysym == XK_Delete) {
        if (has_selection(*this)) {
            delete_selection(*this);
        } else if (keysym == XK_BackSpace) {
            if (cursor == 0) return true;
            text.erase(--cursor, 1);
        } else {
            if (cursor == text_length(*this)) return true;
            text.erase(cursor, 1);
        }
        return edited(*this);
    }
    if (!typed || !is_printable(typed[0])) return false;
    if (has_selection(*this)) delete_selection(*this);
    insert_typed(*this, typed);
    return edited(*this);
}

void GtkEntry::set_text(const std::string& s) {
    std::string out;
    for (char c : s)
        if (!digits_only || is_digit(c)) out += convert_case(case_mode, c);
    if (max_length > 0 && static_cast<int>(out.size()) > max_length) out.resize(max_length);
    text = out;
    cursor = anchor = text_length(*this);
    scroll = 0;
    ensure_cursor_visible();
}

namespace {

void draw_selection(GtkEntry& e, const SStyle& style, int u) {
    if (!has_selection(e) || (!e.focused && e.hide_selection_unfocused)) return;
    int lo = prefix_width(e, style, std::min(e.cursor, e.anchor));
    int hi = prefix_width(e, style, std::max(e.cursor, e.anchor));
    fill_selection(e, e.selection_bg, u + lo - e.scroll, e.y1 + 4, hi - lo, (e.y2 - e.y1) - 8);
}

int baseline(const GtkEntry& e, const XFontStruct* font) {
    return e.y1 + ((e.y2 - e.y1) + font->ascent - font->descent) / 2;
}

// One byte at a time, each at its own position, so asterisks stand where the hidden text would.
void draw_chars(GtkEntry& e, const SStyle& style, int u) {
    if (e.text.empty() || !style.font) return;
    unsigned long pixel = e.enabled ? style.fg_pixel : widget_pixel(e, e.disabled_fg);
    XSetFont(e.display, e.gc, style.font->fid);
    XSetForeground(e.display, e.gc, pixel);
    bool hide = e.password && !e.reveal;
    int left = prefix_width(e, style, 0);
    for (int i = 0; i < text_length(e); ++i) {
        int right_edge = prefix_width(e, style, i + 1);
        int x = u + left - e.scroll, right = x + (right_edge - left);
        left = right_edge;
        if (right <= e.x1 + 3 || x >= e.x2 - 3) continue;
        const char* c = hide ? "*" : &e.text[i];
        XDrawString(e.display, e.window, e.gc, x, baseline(e, style.font), c, 1);
    }
}

void draw_hint(GtkEntry& e, const SStyle& style, int u) {
    if (!e.text.empty() || !style.font || e.hint.empty()) return;
    XSetFont(e.display, e.gc, style.font->fid);
    XSetForeground(e.display, e.gc, widget_pixel(e, e.hint_fg));
    XDrawString(e.display, e.window, e.gc, u, baseline(e, style.font), e.hint.c_str(),
                static_cast<int>(e.hint.size()));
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
