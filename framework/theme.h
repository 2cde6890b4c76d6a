// The family's fixed table of colour themes and the process-wide active theme.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A theme colour: 8-bit red, green, blue.
struct BkRgb {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

// Text colours of the log view's severities, each at a contrast of at least 4.5:1 against the
// view's background (WCAG AA): bright ones for dark themes, dark ones for light themes and the
// plain look.
struct BkLevelColours {
    BkRgb crit;    // emerg, alert and crit: strong red
    BkRgb err;     // red
    BkRgb warn;    // amber
    BkRgb notice;  // cyan
};

struct BkTheme {
    const char* name;  // used by --theme and BRISK_THEME
    const char* display_name;
    const char* description;  // shown in the theme list
    bool dark;
    BkRgb bg;
    BkRgb fg;
    BkRgb surface;
    BkRgb accent;
    BkRgb selection;
    BkRgb border;
    BkRgb muted;
    BkRgb ok;
    BkRgb warn;
    BkRgb err;
    BkRgb palette[8];
    BkLevelColours level_fg;
    BkRgb selection_fg;  // text over `selection`
};

constexpr std::size_t kBkThemeCount = 12;
extern const BkTheme kBkThemes[kBkThemeCount];

// The level colours of the plain look (no theme), for a white background.
extern const BkLevelColours kBkPlainLevelColours;

// The colour of a severity rank (0 emerg to 7 debug) in `theme`'s set, or the plain set for a
// null theme; null for info, debug and ranks outside 0 to 7, which keep the normal text colour.
const BkRgb* bk_level_colour(const BkTheme* theme, int rank);

// The active theme: null until the option parser chooses one.
const BkTheme*& bk_theme_active_ref();

// The entry whose name equals `name` exactly, or null.
const BkTheme* bk_theme_find(const std::string& name);

// "Available themes ..." followed by one line per theme, in table order.
std::string bk_theme_list();
