// The window as a live log viewer, measured against one whole-window XCopyArea in the same run:
// a wheel notch over long lines and over many lines, a followed line appended to a full view,
// the retained Expose once the window's size is known, and the time from a line appended to a
// followed file to its pixels in the view against the console's --follow to its standard output.
#pragma once

#include <string>

struct LiveFigures {
    double notch_long_ms = 0;    // 500 lines of 2,000 characters
    double notch_many_ms = 0;    // 10,000 lines of 80
    double append_ms = 0;        // one followed line at the end of a 10,000-line view
    double expose_known_ms = 0;  // the retained Expose with the size from ConfigureNotify
    double window_latency_ms = 0;
    double console_latency_ms = 0;
};

// The in-process figures, on the form of the window built last (g_window, g_view).
void measure_view(LiveFigures& f);
// The latencies of the release binary `bin`, each a median over several lines.
void measure_latency(const std::string& bin, LiveFigures& f);
