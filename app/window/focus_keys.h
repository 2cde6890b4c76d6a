// Keyboard focus moves between the entries, the way toolkits offer them: Tab to the next entry
// (lines, filter, level, then lines again), Shift+Tab (ISO_Left_Tab) to the one before. With no
// entry focused, Tab focuses the lines entry and Shift+Tab the level entry.
#pragma once

// Takes Tab and Shift+Tab before any widget sees them: true when the key moved the focus (the
// window must be redrawn), false for every other key.
bool focus_move_key(unsigned long keysym, unsigned state);
