// Common command-line options shared by every tool of the family.
#pragma once

#include <string>
#include <vector>

struct BkTheme;

// The parsed common options; the parser changes only the fields of the options it meets.
struct BkOptions {
    const BkTheme* theme = nullptr;  // chosen theme, null when none was chosen
    int width = 0;                   // from --geometry; 0 = not given
    int height = 0;
    bool fullscreen = false;
    std::string screenshot;   // PNG path; empty = no screenshot
    int verbosity = 0;        // 1 --verbose, -1 --quiet
    std::string logging;      // CSV path; empty = no logging
    double interval = 5.0;    // CSV sampling interval in seconds
    std::string render_mode;  // word given to --render-mode; empty = not given
    bool prerender = false;
    std::vector<std::string> rest;  // application arguments in command-line order
};

extern BkOptions g_opts;

// Parses the common options into `out`, leaving application arguments in `out.rest`.
// Returns 0 to continue, 1 when help, version or the theme list was printed (exit 0),
// 2 when an error was reported on standard error (exit 2).
int bk_options_parse(int argc, const char* const* argv, const char* app, const char* version,
                     const char* app_help, const std::vector<std::string>& app_options,
                     const std::vector<std::string>& log_fields, BkOptions& out);

// The usage text that --help prints and every option error repeats.
std::string bk_options_usage(const char* app, const char* app_help,
                             const std::vector<std::string>& log_fields);
