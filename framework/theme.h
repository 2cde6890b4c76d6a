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

struct BkTheme {
    const char* name;          // used by --theme and BRISK_THEME
    const char* display_name;
    const char* description;   // shown in the theme list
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
};

constexpr std::size_t kBkThemeCount = 12;
extern const BkTheme kBkThemes[kBkThemeCount];

// The active theme: null until the option parser chooses one.
const BkTheme*& bk_theme_active_ref();

// The entry whose name equals `name` exactly, or null.
const BkTheme* bk_theme_find(const std::string& name);

// "Available themes ..." followed by one line per theme, in table order.
std::string bk_theme_list();
