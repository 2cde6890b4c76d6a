// The theme table and the design record derived from each theme.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/design.h"
#include "framework/theme.h"

namespace {

struct Expect {
    const char* name;
    bool dark;
    uint32_t bg, accent, accent2;
};

// Table order, kind, background and the two derived accents of every theme.
const Expect kExpect[] = {
    {"github-dark", true, 0x0d1117, 0xbc8cff, 0xf778ba},
    {"one-dark", true, 0x282c34, 0xc678dd, 0xe06c75},
    {"dracula", true, 0x282a36, 0xbd93f9, 0xff79c6},
    {"monokai", true, 0x272822, 0xae81ff, 0xf92672},
    {"tokyo-night", true, 0x1a1b26, 0xbb9af7, 0xf7768e},
    {"catppuccin-mocha", true, 0x1e1e2e, 0x89b4fa, 0xf38ba8},
    {"nord", true, 0x2e3440, 0x81a1c1, 0xb48ead},
    {"solarized-dark", true, 0x002b36, 0x6c71c4, 0xd33682},
    {"gruvbox-dark", true, 0x282828, 0xd3869b, 0xebdbb2},
    {"github-light", false, 0xffffff, 0x8250df, 0xbf3989},
    {"catppuccin-latte", false, 0xeff1f5, 0x8839ef, 0xea76cb},
    {"solarized-light", false, 0xfdf6e3, 0x6c71c4, 0xd33682},
};

uint32_t hex(Srgb c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b); }

const xf::Design& apply(const char* name, const char* rounded) {
    if (rounded) setenv("BRISK_ROUNDED", rounded, 1);
    else unsetenv("BRISK_ROUNDED");
    xf::design_ref() = xf::Design{};
    bk_apply_design(name ? bk_theme_find(name) : nullptr);
    unsetenv("BRISK_ROUNDED");
    return xf::design_ref();
}

void expect_initial(const xf::Design& d) {
    EXPECT_FALSE(d.enabled);
    EXPECT_EQ(hex(d.bg), 0x0d1117u);
    EXPECT_EQ(hex(d.accent), 0xbc8cffu);
    EXPECT_EQ(hex(d.accent2), 0xf778bau);
    EXPECT_EQ(d.card_shadow_alpha, 0.45);
}

}  // namespace

TEST(Themes, TableOrderAndAccentsOfEveryTheme) {
    ASSERT_EQ(kBkThemeCount, sizeof kExpect / sizeof kExpect[0]);
    for (size_t i = 0; i < kBkThemeCount; ++i) {
        const Expect& e = kExpect[i];
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(kBkThemes[i].name, e.name);
        EXPECT_EQ(bk_theme_find(e.name), &kBkThemes[i]);
        EXPECT_EQ(kBkThemes[i].dark, e.dark);
        const xf::Design& d = apply(e.name, nullptr);
        EXPECT_TRUE(d.enabled);
        EXPECT_EQ(hex(d.bg), e.bg);
        EXPECT_EQ(hex(d.accent), e.accent);
        EXPECT_EQ(hex(d.accent2), e.accent2);
        EXPECT_EQ(d.card_shadow_alpha, e.dark ? 0.45 : 0.18);
        EXPECT_EQ(d.unit, 16);
        EXPECT_EQ(d.radius_large, 1.1);
        EXPECT_EQ(d.spare_metrics[3], 8);
    }
}

TEST(Themes, NamesMatchWholeAndCaseSensitively) {
    for (const char* name : {"", "dark", "light", "Nord", "nord ", "nor"})
        EXPECT_EQ(bk_theme_find(name), nullptr) << name;
}

TEST(Themes, ThemeOwnAccentCanLoseToThePalette) {
    const BkTheme* mocha = bk_theme_find("catppuccin-mocha");
    ASSERT_NE(mocha, nullptr);
    EXPECT_EQ(hex(Srgb{mocha->accent.r, mocha->accent.g, mocha->accent.b}), 0xcba6f7u);
    EXPECT_EQ(hex(apply("catppuccin-mocha", nullptr).accent), 0x89b4fau);
}

TEST(Themes, NoThemeLeavesTheDesignOff) { expect_initial(apply(nullptr, nullptr)); }

TEST(Themes, RoundedZeroOrOffKeepsTheDesignOff) {
    for (const char* v : {"0", "off"}) {
        SCOPED_TRACE(v);
        expect_initial(apply("github-light", v));
    }
    for (const char* v : {"00", "OFF", "false", ""}) {
        SCOPED_TRACE(v);
        const xf::Design& d = apply("github-light", v);
        EXPECT_TRUE(d.enabled);
        EXPECT_EQ(d.card_shadow_alpha, 0.18);
    }
}

TEST(Themes, ListLineShowsNameDescriptionAndKind) {
    std::string list = bk_theme_list();
    EXPECT_EQ(list.rfind("Available themes (--theme <name> or BRISK_THEME=<name>):\n", 0), 0u);
    EXPECT_NE(list.find("\n  nord                 Arctic north-bluish polar-night and frost "
                        "palette. (dark)\n"),
              std::string::npos);
    EXPECT_NE(list.find("\n  solarized-light      Ink-on-cream Solarized counterpart sharing the "
                        "accent set. (light)\n"),
              std::string::npos);
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 13);
}
