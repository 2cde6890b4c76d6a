// GtkEntry: a single-line text field with a cursor, a drag selection, horizontal scrolling that
// keeps the cursor in sight, a hint while empty, and optional input filters.
#pragma once

#include <functional>
#include <string>

#include "widgets/selection.h"
#include "widgets/widget.h"

struct GtkEntry : GtkWidget {
    static constexpr std::string_view type_name = "GtkEntry";
    std::string hint = "Type here...";  // shown while `text` is empty
    int cursor = 0;                     // byte offset 0..length, on a character boundary
    int anchor = 0;                     // other end of the selection; none when equal to cursor
    int scroll = 0;                     // pixels of text hidden at the left, never negative
    int max_length = 0;                 // bytes; 0 or less = unlimited
    bool editable = true;
    bool password = false;
    bool reveal = false;
    int align = 0;      // 0 left, 1 centred, above 1 right, while the text is narrower than the box
    int case_mode = 0;  // 1 upper-cases a-z, 2 lower-cases A-Z
    bool digits_only = false;
    bool hide_selection_unfocused = false;
    bool select_on_click = false;
    bool dragging = false;  // set on press; the window clears it on release of button 1
    bool caret_on = true;
    Srgb bg = {255, 255, 255};
    Srgb disabled_bg = {235, 235, 235};
    Srgb focus_color = {60, 120, 200};
    Srgb selection_bg = kSelectionBg;
    Srgb selection_fg = kSelectionFg;  // selected text
    Srgb hint_fg = {150, 150, 150};
    Srgb disabled_fg = {140, 140, 140};
    Srgb caret_color = {20, 20, 20};
    std::function<void()> on_change;    // after every editing key
    std::function<void()> on_activate;  // Return or KP_Enter

    GtkEntry();
    GtkEntry(const WidgetHost& host, int x1, int y1, int x2, int y2);

    bool on_button_press(int x, int y, unsigned button);
    bool on_motion(int x, int y);
    // `typed` is UTF-8. `state` holds the key event's modifiers: with ShiftMask the arrow, Home and
    // End keys extend the selection; Ctrl+A selects the whole text.
    bool on_key(unsigned long keysym, const char* typed, unsigned state = 0);
    void set_text(const std::string& s);
    int text_x() const;
    int char_x(int i) const;
    void ensure_cursor_visible();
    void draw();
};

// Inner padding E: from the design unit while the design is in force, else 8.
int entry_padding();

// The selection's edits, for the keys and the clipboard (widgets/entry_clipboard.cpp).
bool entry_has_selection(const GtkEntry& e);
void entry_select_all(GtkEntry& e);
// The selected bytes, as the text holds them.
std::string entry_selected_text(const GtkEntry& e);
void entry_delete_selection(GtkEntry& e);
// Inserts the characters of the UTF-8 `chars` at the cursor as typing does: control characters
// dropped, the digit and case filters applied, whole characters while max_length leaves room.
void entry_insert(GtkEntry& e, const std::string& chars);
// Pasted text at the cursor, in place of the selection: each line break and control character
// becomes a space (an entry holds one line), each bad byte U+FFFD, and the entry's filters and
// max_length apply as to typing. Calls on_change; false when the entry is not editable.
bool entry_paste(GtkEntry& e, const std::string& text);
