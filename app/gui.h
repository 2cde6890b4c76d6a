// The window half of the tool, entered when there are no application arguments and DISPLAY is set.
#pragma once

struct BkTheme;

// The chosen theme (null when none), copied by main from g_opts right after a successful parse and
// read by the window for its colours. Defined with the window's other state (app/gui_state.cpp).
extern const BkTheme* g_theme;

// Runs the window until it is closed; returns the exit status (0 closed, 1 no display, 2 the CSV
// log could not be opened).
int gui_main();
