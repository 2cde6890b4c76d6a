// The window half of the tool, entered when there are no application arguments and DISPLAY is set.
#pragma once

struct BkTheme;

// The chosen theme (null when none), read by the window for its colours: a reference to the
// framework's active theme (bk_theme_active_ref), which the option parser sets. Defined with the
// window's other state (app/window/state.cpp).
extern const BkTheme*& g_theme;

// Runs the window until it is closed; returns the exit status (0 closed, 1 no display, 2 the CSV
// log could not be opened).
int gui_main();
