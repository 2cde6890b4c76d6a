#include "framework/theme.h"

#include <cstdio>
#include <string>

namespace {

constexpr BkRgb rgb(uint32_t hex) { return {uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex)}; }

}  // namespace

// Fields: name, display name, description, dark; bg, fg, surface, accent, selection, border,
// muted, ok, warn, err; palette 0 to 7; the level colours crit, err, warn, notice (chosen against
// the surface, the view's background, as a card lightens its top and darkens its foot); the
// selected text. The selection stands out by 3:1 at least from the background and the surface as
// the card look draws them (lightened at the top, darkened at the foot), and the selected text on
// it reaches 4.5:1 (WCAG 2.1 1.4.11 and 1.4.3): in dark themes a light selection under the
// theme's background colour (their surfaces are too light for a mid-tone under white to reach
// both), in light themes a deep one under white.
// clang-format off
const BkTheme kBkThemes[kBkThemeCount] = {
    {"github-dark", "GitHub Dark",
     "GitHub Primer dark; most-installed VS Code color theme family.", true,
     rgb(0x0d1117), rgb(0xe6edf3), rgb(0x161b22), rgb(0x2f81f7), rgb(0x4990f8),
     rgb(0x30363d), rgb(0x8b949e), rgb(0x3fb950), rgb(0xd29922), rgb(0xf85149),
     {rgb(0x2f81f7), rgb(0x3fb950), rgb(0xd29922), rgb(0xf85149),
      rgb(0xbc8cff), rgb(0x39c5cf), rgb(0xdb6d28), rgb(0xf778ba)},
     {rgb(0xff6262), rgb(0xf86249), rgb(0xd29922), rgb(0x39c5cf)},
     rgb(0x0d1117)},
    {"one-dark", "One Dark",
     "Atom One Dark blue-grey dark theme.", true,
     rgb(0x282c34), rgb(0xabb2bf), rgb(0x21252b), rgb(0x61afef), rgb(0x64b0ef),
     rgb(0x4b5263), rgb(0x828997), rgb(0x98c379), rgb(0xe5c07b), rgb(0xe06c75),
     {rgb(0x61afef), rgb(0x98c379), rgb(0xe5c07b), rgb(0xe06c75),
      rgb(0xc678dd), rgb(0x56b6c2), rgb(0xd19a66), rgb(0xabb2bf)},
     {rgb(0xff7676), rgb(0xe48189), rgb(0xe5c07b), rgb(0x56b6c2)},
     rgb(0x282c34)},
    {"dracula", "Dracula",
     "Dark purple-grey with candy-bright pink, purple, green and cyan.", true,
     rgb(0x282a36), rgb(0xf8f8f2), rgb(0x343746), rgb(0xbd93f9), rgb(0xbe95f9),
     rgb(0x44475a), rgb(0x6272a4), rgb(0x50fa7b), rgb(0xf1fa8c), rgb(0xff5555),
     {rgb(0xbd93f9), rgb(0x50fa7b), rgb(0xf1fa8c), rgb(0xff5555),
      rgb(0xff79c6), rgb(0x8be9fd), rgb(0xffb86c), rgb(0xf8f8f2)},
     {rgb(0xff9f9f), rgb(0xff9a80), rgb(0xf1fa8c), rgb(0x8be9fd)},
     rgb(0x282a36)},
    {"monokai", "Monokai",
     "Sublime-era olive-black with hot pink, lime and orange.", true,
     rgb(0x272822), rgb(0xf8f8f2), rgb(0x3e3d31), rgb(0x66d9ef), rgb(0x54b3c5),
     rgb(0x75715e), rgb(0xa59f85), rgb(0xa6e22e), rgb(0xe6db74), rgb(0xf92672),
     {rgb(0x66d9ef), rgb(0xa6e22e), rgb(0xe6db74), rgb(0xf92672),
      rgb(0xae81ff), rgb(0xa1efe4), rgb(0xfd971f), rgb(0xf8f8f2)},
     {rgb(0xffa9a9), rgb(0xfca2c3), rgb(0xe6db74), rgb(0xa1efe4)},
     rgb(0x272822)},
    {"tokyo-night", "Tokyo Night",
     "Deep blue-black city-night palette with neon blue and violet.", true,
     rgb(0x1a1b26), rgb(0xc0caf5), rgb(0x24283b), rgb(0x7aa2f7), rgb(0x7298e8),
     rgb(0x3b4261), rgb(0x9aa5ce), rgb(0x9ece6a), rgb(0xe0af68), rgb(0xf7768e),
     {rgb(0x7aa2f7), rgb(0x9ece6a), rgb(0xe0af68), rgb(0xf7768e),
      rgb(0xbb9af7), rgb(0x7dcfff), rgb(0xff9e64), rgb(0x73daca)},
     {rgb(0xff8181), rgb(0xf77d94), rgb(0xe0af68), rgb(0x7dcfff)},
     rgb(0x1a1b26)},
    {"catppuccin-mocha", "Catppuccin Mocha",
     "Soothing pastel dark flavour of Catppuccin.", true,
     rgb(0x1e1e2e), rgb(0xcdd6f4), rgb(0x313244), rgb(0xcba6f7), rgb(0xae8fd4),
     rgb(0x585b70), rgb(0xa6adc8), rgb(0xa6e3a1), rgb(0xf9e2af), rgb(0xf38ba8),
     {rgb(0x89b4fa), rgb(0xa6e3a1), rgb(0xf9e2af), rgb(0xf38ba8),
      rgb(0xcba6f7), rgb(0x94e2d5), rgb(0xfab387), rgb(0xf5c2e7)},
     {rgb(0xff9595), rgb(0xf492ad), rgb(0xf9e2af), rgb(0x94e2d5)},
     rgb(0x1e1e2e)},
    {"nord", "Nord",
     "Arctic north-bluish polar-night and frost palette.", true,
     rgb(0x2e3440), rgb(0xeceff4), rgb(0x3b4252), rgb(0x88c0d0), rgb(0x85bccc),
     rgb(0x4c566a), rgb(0xd8dee9), rgb(0xa3be8c), rgb(0xebcb8b), rgb(0xbf616a),
     {rgb(0x88c0d0), rgb(0xa3be8c), rgb(0xebcb8b), rgb(0xbf616a),
      rgb(0xb48ead), rgb(0x8fbcbb), rgb(0xd08770), rgb(0x81a1c1)},
     {rgb(0xffb4b4), rgb(0xe2b8bc), rgb(0xebcb8b), rgb(0xa5c9c9)},
     rgb(0x2e3440)},
    {"solarized-dark", "Solarized Dark",
     "CIELAB-designed low-contrast teal-on-navy classic.", true,
     rgb(0x002b36), rgb(0x93a1a1), rgb(0x073642), rgb(0x268bd2), rgb(0x61abde),
     rgb(0x586e75), rgb(0x839496), rgb(0x859900), rgb(0xb58900), rgb(0xdc322f),
     {rgb(0x268bd2), rgb(0x859900), rgb(0xb58900), rgb(0xdc322f),
      rgb(0x6c71c4), rgb(0x2aa198), rgb(0xcb4b16), rgb(0xd33682)},
     {rgb(0xff9090), rgb(0xf09379), rgb(0xd9a400), rgb(0x32bfb5)},
     rgb(0x002b36)},
    {"gruvbox-dark", "Gruvbox Dark",
     "Warm retro-groove browns, cream, mustard and orange.", true,
     rgb(0x282828), rgb(0xebdbb2), rgb(0x3c3836), rgb(0x83a598), rgb(0x8daca1),
     rgb(0x665c54), rgb(0xbdae93), rgb(0xb8bb26), rgb(0xfabd2f), rgb(0xfb4934),
     {rgb(0x83a598), rgb(0xb8bb26), rgb(0xfabd2f), rgb(0xfb4934),
      rgb(0xd3869b), rgb(0x8ec07c), rgb(0xfe8019), rgb(0xebdbb2)},
     {rgb(0xffa2a2), rgb(0xfd9f87), rgb(0xfabd2f), rgb(0x94c383)},
     rgb(0x282828)},
    {"github-light", "GitHub Light",
     "GitHub Primer light; familiar white and blue-grey.", false,
     rgb(0xffffff), rgb(0x1f2328), rgb(0xf6f8fa), rgb(0x0969da), rgb(0x0860c6),
     rgb(0xd0d7de), rgb(0x59636e), rgb(0x1a7f37), rgb(0x9a6700), rgb(0xcf222e),
     {rgb(0x0969da), rgb(0x1a7f37), rgb(0x9a6700), rgb(0xcf222e),
      rgb(0x8250df), rgb(0x1b7c83), rgb(0xbc4c00), rgb(0xbf3989)},
     {rgb(0x9f0000), rgb(0xcb212d), rgb(0x8d5e00), rgb(0x19747b)},
     rgb(0xffffff)},
    {"catppuccin-latte", "Catppuccin Latte",
     "Pastel light flavour of Catppuccin.", false,
     rgb(0xeff1f5), rgb(0x4c4f69), rgb(0xe6e9ef), rgb(0x8839ef), rgb(0x8035e0),
     rgb(0xbcc0cc), rgb(0x5c5f77), rgb(0x2f8a20), rgb(0xdf8e1d), rgb(0xd20f39),
     {rgb(0x1e66f5), rgb(0x2f8a20), rgb(0xdf8e1d), rgb(0xd20f39),
      rgb(0x8839ef), rgb(0x179299), rgb(0xfe640b), rgb(0xea76cb)},
     {rgb(0x900000), rgb(0xbf0e34), rgb(0x855511), rgb(0x116a6f)},
     rgb(0xffffff)},
    {"solarized-light", "Solarized Light",
     "Ink-on-cream Solarized counterpart sharing the accent set.", false,
     rgb(0xfdf6e3), rgb(0x586e75), rgb(0xeee8d5), rgb(0x268bd2), rgb(0x1c689c),
     rgb(0x93a1a1), rgb(0x657b83), rgb(0x6b7f00), rgb(0xb58900), rgb(0xdc322f),
     {rgb(0x268bd2), rgb(0x6b7f00), rgb(0xb58900), rgb(0xdc322f),
      rgb(0x6c71c4), rgb(0x2aa198), rgb(0xcb4b16), rgb(0xd33682)},
     {rgb(0x900000), rgb(0xb9221f), rgb(0x785b00), rgb(0x1c6a64)},
     rgb(0xffffff)},
};
// clang-format on

// Emerg, alert and crit a deep red that stands 1.5:1 apart from err's red besides their bold.
const BkLevelColours kBkPlainLevelColours = {rgb(0x8b0000), rgb(0xd40000), rgb(0x8a5a00),
                                             rgb(0x007a8a)};

const BkRgb* bk_level_colour(const BkTheme* theme, int rank) {
    const BkLevelColours& set = theme ? theme->level_fg : kBkPlainLevelColours;
    switch (rank) {
    case 0:
    case 1:
    case 2: return &set.crit;
    case 3: return &set.err;
    case 4: return &set.warn;
    case 5: return &set.notice;
    default: return nullptr;
    }
}

const BkTheme*& bk_theme_active_ref() {
    static const BkTheme* active = nullptr;
    return active;
}

const BkTheme* bk_theme_find(const std::string& name) {
    for (const BkTheme& t : kBkThemes)
        if (name == t.name) return &t;
    return nullptr;
}

std::string bk_theme_list() {
    std::string text = "Available themes (--theme <name> or BRISK_THEME=<name>):\n";
    char line[512];
    for (const BkTheme& t : kBkThemes) {
        std::snprintf(line, sizeof line, "  %-20s %s (%s)\n", t.name, t.description,
                      t.dark ? "dark" : "light");
        text += line;
    }
    return text;
}
