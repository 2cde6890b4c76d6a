// The window's event loop: each X event goes to the widgets in a fixed order.
#pragma once

#include "framework/bk_xlib.h"

// Which entry a press at (x, y) focuses: 0 lines, 1 filter, 2 level, -1 none (focus unchanged).
int focus_row_at(int x, int y);

// Handles one event; returns false when the window was asked to close (delete_atom).
bool handle_event(const XEvent& ev, Atom delete_atom);

// Runs until the window is asked to close.
void run_event_loop(Atom delete_atom);
