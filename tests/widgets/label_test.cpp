// GtkLabel layout: mnemonic processing, word wrapping and ellipsizing as tables (no font: 8
// pixels a character).
#include "tests/widgets/design_guard.h"

#include <string>
#include <vector>

#include "widgets/label.h"

namespace {

using widgets_test::DesignGuard;
using Lines = std::vector<std::string>;

struct WrapCase {
    const char* name;
    bool design;
    int width;  // x2 - x1
    bool wrap, mnemonic;
    const char* text;
    Lines lines;
};

// Without the design the label keeps 2 pixels each side: width 84 leaves 80, ten bytes. With it,
// 14 each side (16 * 0.9): width 108 leaves the same 80.
// clang-format off
const WrapCase kWrapCases[] = {
    {"leading ampersand", false, 84, false, true, "&File", {"File"}},
    {"doubled ampersand", false, 84, false, true, "a&&b", {"a&b"}},
    {"trailing ampersand", false, 84, false, true, "trail&", {"trail"}},
    {"three ampersands", false, 84, false, true, "&&&x", {"&x"}},
    {"mnemonic off", false, 84, false, false, "a&&b", {"a&&b"}},
    {"no wrap keeps one line", false, 84, false, true, "one two three four",
     {"one two three four"}},
    {"line breaks not interpreted", false, 84, false, true, "line\nbreak", {"line\nbreak"}},
    {"wrap at words", false, 84, true, true, "one two three four", {"one two", "three four"}},
    {"candidate exactly fits", false, 84, true, true, "abcd efghi", {"abcd efghi"}},
    {"one pixel over", false, 84, true, true, "abcd efghij", {"abcd", "efghij"}},
    {"long word stands alone", false, 84, true, true, "supercalifragilistic is",
     {"supercalifragilistic", "is"}},
    {"long word after a short one", false, 84, true, true, "a supercalifragilistic b",
     {"a", "supercalifragilistic", "b"}},
    {"double space keeps empty piece", false, 84, true, true, "a  b", {"a  b"}},
    {"empty text", false, 84, true, true, "", {""}},
    {"mnemonic before wrapping", false, 84, true, true, "&one &two &three",
     {"one two", "three"}},
    {"design padding", true, 108, true, true, "one two three four", {"one two", "three four"}},
    {"design padding is wider", true, 84, true, true, "one two three four",
     {"one two", "three", "four"}},
};
// clang-format on

TEST(LabelWrapLines, Table) {
    for (const WrapCase& c : kWrapCases) {
        DesignGuard design(c.design);
        GtkLabel l(WidgetHost{}, 20, 17, 20 + c.width, 39);
        l.wrap = c.wrap;
        l.use_mnemonic = c.mnemonic;
        l.text = c.text;
        EXPECT_EQ(l.wrap_lines(SStyle{}), c.lines) << c.name;
    }
}

// With ellipsize, a line wider than the 80 pixels inside width 84 ends in "..." (24 pixels), cut
// by whole characters.
TEST(LabelEllipsize, CutsAWideLineByCharacters) {
    DesignGuard design(false);
    const struct {
        const char* name;
        bool ellipsize;
        const char* text;
        const char* line;
    } cases[] = {
        {"fits", true, "abcdefghij", "abcdefghij"},
        {"one over", true, "abcdefghijk", "abcdefg..."},
        {"UTF-8 counted as characters", true,
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9..."},
        {"off by default", false, "abcdefghijk", "abcdefghijk"},
    };
    for (const auto& c : cases) {
        GtkLabel l(WidgetHost{}, 20, 17, 20 + 84, 39);
        l.ellipsize = c.ellipsize;
        l.text = c.text;
        EXPECT_EQ(l.wrap_lines(SStyle{}), Lines{c.line}) << c.name;
    }
}

TEST(LabelDefaults, FieldsWithoutTheme) {
    GtkLabel l;
    EXPECT_EQ(l.type_name, "GtkLabel");
    EXPECT_EQ(l.text, "Label");
    EXPECT_EQ(l.xalign, 0.0);
    EXPECT_EQ(l.yalign, 0.5);
    EXPECT_FALSE(l.wrap);
    EXPECT_TRUE(l.use_mnemonic);
    EXPECT_EQ(l.sel_start, -1);
    EXPECT_EQ(l.sel_end, -1);
    EXPECT_EQ(l.selection_bg.g, 190);
    EXPECT_EQ(l.disabled_fg.b, 140);
}

}  // namespace
