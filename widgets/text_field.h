// What the entry and the text view share beyond every widget's fields: the theme's colours of a
// text field, the text's length, the positions' hold on it, control characters, typed text, the
// Enter keys and a key's cursor move.
#pragma once

#include <algorithm>

#include "framework/bk_xlib.h"
#include "framework/theme.h"
#include "framework/utf8.h"
#include "widgets/widget.h"

// The text's length in bytes.
inline int text_length(const GtkWidget& w) { return static_cast<int>(w.text.size()); }

// Return or the keypad's Enter.
inline bool is_enter(unsigned long keysym) { return (keysym & ~0x80UL) == XK_Return; }

// Positions may have been left beyond a text that was assigned directly, or inside a character;
// holds the cursor and the anchor to the text's character boundaries.
template <typename Field>
void clamp_positions(Field& f) {
    f.cursor = bk_utf8_floor(f.text, std::clamp(f.cursor, 0, text_length(f)));
    f.anchor = bk_utf8_floor(f.text, std::clamp(f.anchor, 0, text_length(f)));
}

// A control character: C0, DEL or C1.
inline bool is_control_char(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// A key's typed text that begins with a printable byte, which the editing keys insert.
inline bool is_typed_text(const char* typed) {
    return typed && static_cast<unsigned char>(typed[0]) >= 32 && typed[0] != 0x7F;
}

// Ctrl+A, which selects the whole text.
inline bool is_select_all(unsigned long keysym, unsigned state) {
    return (state & ControlMask) && (keysym == XK_a || keysym == XK_A);
}

// The active theme's colours of a text field: background, disabled background, focus ring,
// disabled text and caret. Without a theme nothing changes and the answer is false.
template <typename Field>
bool take_field_theme(Field& f) {
    const BkTheme* t = bk_theme_active_ref();
    if (!t) return false;
    f.bg = srgb_of(t->bg);
    f.disabled_bg = srgb_of(t->surface);
    f.focus_color = srgb_of(t->accent);
    f.disabled_fg = srgb_of(t->muted);
    f.caret_color = srgb_of(t->fg);
    return true;
}

// A key moved the cursor to `to`, which is kept in sight; the key was taken.
template <typename Field>
bool cursor_moved(Field& f, int to) {
    f.cursor = to;
    f.ensure_cursor_visible();
    return true;
}
