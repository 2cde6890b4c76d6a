// The entries' clipboard, as desktop toolkits have it: Ctrl+C and Ctrl+X put the selection on
// CLIPBOARD, Ctrl+V pastes CLIPBOARD at the cursor in place of the selection, a selection made by
// dragging or with Shift and the keys is offered as PRIMARY, and a middle click pastes PRIMARY
// where it was clicked. Pasted text is asked of the selection's owner as UTF8_STRING, else as
// STRING, also when that owner is this window (so that a newer owner is never missed); when the
// owner refuses both, text this window holds itself is pasted. A password entry that hides its
// text offers none.
#pragma once

#include "framework/bk_xlib.h"

struct GtkEntry;

// Ctrl+C, Ctrl+X and Ctrl+V for the focused `entry`; true when the key was one of them (the
// window must be redrawn).
bool entry_clipboard_key(GtkEntry& entry, KeySym keysym, unsigned state, Time time);

// After the entry's selection may have changed through the keys or the pointer: offers it as
// PRIMARY when it is not empty.
void offer_entry_selection(GtkEntry& entry, Time time);

// Asks for PRIMARY (or CLIPBOARD) to be pasted into `entry` at its cursor; the text arrives with a
// SelectionNotify. False when the entry takes no paste.
bool paste_into(GtkEntry& entry, bool primary, Time time);

// A SelectionNotify for this window: the pasted text, or the next target to ask for. True when
// an entry changed.
bool handle_paste_notify(const XSelectionEvent& ev);
