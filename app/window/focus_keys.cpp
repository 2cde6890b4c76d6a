#include "app/window/focus_keys.h"

#include "app/window/focus.h"
#include "app/window/state.h"
#include "framework/bk_xlib.h"

namespace {

constexpr int kEntries = kFormRows;

// The entries in focus order (the form's); any index, taken round the cycle.
GtkEntry* entry_at(int i) {
    GtkEntry* entry = g_form.entries[((i % kEntries) + kEntries) % kEntries];
    return entry;
}

int index_of(const GtkEntry* entry) {
    for (int i = 0; i < kEntries; ++i)
        if (entry && entry_at(i) == entry) return i;
    return -1;
}

}  // namespace

bool focus_move_key(unsigned long keysym, unsigned state) {
    if (keysym != XK_Tab && keysym != XK_ISO_Left_Tab) return false;
    // Shift+Tab reads as ISO_Left_Tab on most keymaps, as Tab with Shift held on the others.
    bool backward = keysym == XK_ISO_Left_Tab || (state & ShiftMask);
    int at = index_of(g_focused_entry);
    int next = at >= 0 ? at + (backward ? -1 : 1) : (backward ? kEntries - 1 : 0);
    focus_entry(entry_at(next));
    return true;
}
