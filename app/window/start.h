// `--window`: the window road even with application arguments. Its options fill the entries
// (-n, --filter, --level, as typed), set what "Show log" reads and how (--file, --journal,
// --boot, --journal-dir, --prio, and the console's later options of the same kind) and whether
// the window follows new lines (--follow); the console's output modes and listings are refused.
#pragma once

#include <array>
#include <string>
#include <vector>

struct WindowStart {
    std::array<std::string, 3> entries;  // lines, filter, level: their first texts
    std::vector<std::string> source;     // added to each run of "Show log"
    bool follow = false;
    bool show_log = false;  // application options came with --window: "Show log" at start
};

// The window's start as the command line gave it; empty without --window.
extern WindowStart g_window_start;

// Whether the application arguments hold --window.
bool wants_window(const std::vector<std::string>& args);

// Reads the application arguments of a --window run; false with the message for standard error
// (exit status 2) for an option the window cannot use, an unknown one or a bad value.
bool read_window_start(const std::vector<std::string>& args, WindowStart& start,
                       std::string& error);
