// Keyboard focus moves over every control, the way toolkits offer them: Tab to the next of the
// three entries, the three buttons and the view (then the lines entry again), Shift+Tab
// (ISO_Left_Tab) to the one before. With nothing focused, Tab focuses the lines entry and
// Shift+Tab the view.
#pragma once

// Takes Tab and Shift+Tab before any widget sees them: true when the key moved the focus (the
// window must be redrawn), false for every other key.
bool focus_move_key(unsigned long keysym, unsigned state);
