// The window's one focus: the entry that has the keys, or a button from its click until the next
// press elsewhere, or the view once it was clicked while no entry has the keys. Only that widget
// shows the focus (an entry's or the view's ring and caret, a button's inner rectangle).
#pragma once

#include <array>

struct GtkEntry;
struct GtkWidget;

// Every widget that can have the focus, in Tab order: the three entries, the three buttons, the
// view.
std::array<GtkWidget*, 7> focusables();

// Gives the focus to `w`, one of focusables(): an entry also gets the keys (g_focused_entry).
void focus_widget(GtkWidget* w);

// Gives the keys to `entry` (g_focused_entry); no other widget shows the focus.
void focus_entry(GtkEntry* entry);

// After a press that is not the wheel's: `in_entry_range` tells whether the press lay in an
// entry's focus range (that entry has already been focused), `taker` is the widget that took the
// press (null when none did). A button or the view that took it gets the focus and the keys;
// a press elsewhere ends a button's focus and leaves an entry's or the view's as it was.
void focus_after_press(bool in_entry_range, const GtkWidget* taker);

// The focus flags of the form's widgets as a bit set, to tell whether a press changed them.
unsigned focus_marks();
