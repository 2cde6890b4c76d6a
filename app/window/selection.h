// The selected text of the view or an entry offered to other programs, as the ICCCM asks of a
// selection owner: PRIMARY while text is selected, CLIPBOARD after Ctrl+C or Ctrl+X. Requests for
// TARGETS, UTF8_STRING and STRING are answered (a text larger than one property in pieces, as
// INCR), any other target is refused with property None, and a SelectionClear gives the selection
// up (a lost PRIMARY also drops the view's highlight). Ownership is taken with the time of the
// event that asked for it, never CurrentTime.
#pragma once

#include <string>

#include "framework/bk_xlib.h"

struct GtkWidget;

// After the view's selection changed through the pointer or the keys: offers the selected text as
// PRIMARY. An empty selection, or the text already offered, changes nothing.
void offer_view_selection(Time time);

// Offers `text`, the selection of `source` (the view or an entry), as PRIMARY. The text already
// offered for the same widget changes nothing; another widget's highlight is dropped, so that one
// selection shows on the screen.
void offer_primary(GtkWidget* source, const std::string& text, Time time);

// Puts `text` on CLIPBOARD.
void copy_to_clipboard(const std::string& text, Time time);

// The text this window serves as PRIMARY (or CLIPBOARD); false when it owns no such selection.
bool held_selection_text(bool clipboard, std::string& text);

// Ctrl+C (also with Shift or Caps Lock).
bool is_copy_key(KeySym keysym, unsigned state);

// Puts the view's selected text on CLIPBOARD; false when nothing is selected.
bool copy_view_selection(Time time);

// SelectionRequest and SelectionClear, and the requestors' PropertyNotify and DestroyNotify of
// a transfer in pieces; true when the window must be redrawn.
bool handle_selection_event(const XEvent& ev);
