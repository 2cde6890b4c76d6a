// The log view's severity colours: which rank takes which colour of a set, and every set's contrast
// against the view's background (WCAG AA, 4.5:1), as the window draws it for each theme; and each
// look's selection colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/theme.h"
#include "support/contrast.h"
#include "widgets/selection.h"
#include "widgets/text_view.h"
#include "widgets/widget.h"
#include "widgets/xf_draw.h"

namespace {

uint32_t hex(Srgb c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b); }
double luminance(Srgb c) { return support::luminance(hex(c)); }
double contrast(Srgb a, Srgb b) { return support::contrast(hex(a), hex(b)); }

// What lies behind the view's text: with a theme the window fills the view with the surface, on a
// card that runs from the lightened surface at its top to the darkened one at its foot (and the
// flat surface when the design is off); the window's own background is checked as well. Without a
// theme the view is white.
std::vector<Srgb> view_backgrounds(const BkTheme* t) {
    if (!t) return {Srgb{255, 255, 255}};
    Srgb surface = srgb_of(t->surface);
    return {surface, xf::card_lighten(surface), xf::card_darken(surface), srgb_of(t->bg)};
}

void expect_readable(const char* name, const BkTheme* theme) {
    const BkLevelColours& set = theme ? theme->level_fg : kBkPlainLevelColours;
    const struct {
        const char* level;
        BkRgb colour;
    } levels[] = {{"crit", set.crit}, {"err", set.err}, {"warn", set.warn}, {"notice", set.notice}};
    bool dark = theme && theme->dark;
    for (const auto& l : levels)
        for (Srgb bg : view_backgrounds(theme)) {
            Srgb fg = srgb_of(l.colour);
            EXPECT_GE(contrast(fg, bg), 4.5) << name << " " << l.level;
            // Bright variants on dark themes, dark ones on light themes and the plain look.
            EXPECT_EQ(luminance(fg) > luminance(bg), dark) << name << " " << l.level;
        }
}

bool same(const BkRgb& a, const BkRgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

}  // namespace

TEST(LevelColours, EveryThemeAndThePlainLookReadOnTheView) {
    for (const BkTheme& t : kBkThemes) expect_readable(t.name, &t);
    expect_readable("plain", nullptr);
}

// The view's scroll indicator stands out at 3:1 on every background the view's text has.
TEST(LevelColours, ScrollIndicatorStandsOutOnEveryView) {
    std::vector<const BkTheme*> looks = {nullptr};
    for (const BkTheme& t : kBkThemes) looks.push_back(&t);
    for (const BkTheme* t : looks) {
        const BkTheme* saved = bk_theme_active_ref();
        bk_theme_active_ref() = t;
        GtkTextView v;
        if (t) v.bg = srgb_of(t->surface);  // as the window's form sets it
        bk_theme_active_ref() = saved;
        for (Srgb bg : view_backgrounds(t))
            EXPECT_GE(contrast(indicator_colour(v), bg), 3.0) << (t ? t->name : "plain");
    }
}

TEST(LevelColours, FourDistinctColoursPerSet) {
    std::vector<const BkLevelColours*> sets = {&kBkPlainLevelColours};
    for (const BkTheme& t : kBkThemes) sets.push_back(&t.level_fg);
    for (const BkLevelColours* s : sets) {
        const BkRgb all[4] = {s->crit, s->err, s->warn, s->notice};
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j) EXPECT_FALSE(same(all[i], all[j])) << i << " " << j;
    }
}

TEST(LevelColours, RanksFollowTheConsoleTable) {
    const BkTheme* nord = bk_theme_find("nord");
    ASSERT_NE(nord, nullptr);
    // clang-format off
    const struct {
        int rank;
        const BkRgb* want;  // in nord's set; null: the normal text colour
    } cases[] = {{0, &nord->level_fg.crit},  {1, &nord->level_fg.crit},
                 {2, &nord->level_fg.crit},  {3, &nord->level_fg.err},
                 {4, &nord->level_fg.warn},  {5, &nord->level_fg.notice},
                 {6, nullptr},               {7, nullptr},
                 {-1, nullptr},              {8, nullptr}};
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(bk_level_colour(nord, c.rank), c.want) << c.rank;
    EXPECT_EQ(bk_level_colour(nullptr, 3), &kBkPlainLevelColours.err);
    EXPECT_EQ(bk_level_colour(nullptr, 6), nullptr);
}

TEST(LevelColours, ThePlainLooksEmergStandsApartFromErr) {
    EXPECT_GE(contrast(srgb_of(kBkPlainLevelColours.crit), srgb_of(kBkPlainLevelColours.err)), 1.5);
}

// The selection in the entries and the view: 3:1 against every background it can sit on (WCAG 2.1
// 1.4.11), and its text 4.5:1 on it.
TEST(SelectionColours, EveryThemeAndThePlainLookShowTheirSelection) {
    struct Look {
        const char* name;
        const BkTheme* theme;
        Srgb selection, text;
    };
    std::vector<Look> looks = {{"plain", nullptr, kSelectionBg, kSelectionFg}};
    for (const BkTheme& t : kBkThemes)
        looks.push_back({t.name, &t, srgb_of(t.selection), srgb_of(t.selection_fg)});
    for (const Look& l : looks) {
        for (Srgb bg : view_backgrounds(l.theme))
            EXPECT_GE(contrast(l.selection, bg), 3.0) << l.name;
        EXPECT_GE(contrast(l.text, l.selection), 4.5) << l.name;
    }
}
