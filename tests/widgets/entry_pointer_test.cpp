// GtkEntry presses and drags: the nearest-position rule, the selection a drag makes, alignment.
// No font: 8 pixels a byte; the entry covers (0, 0)-(116, 32), its text starts at x = 8.
#include "tests/widgets/design_guard.h"

#include <string>
#include <vector>

#include "widgets/entry.h"

namespace {

using widgets_test::DesignGuard;

enum Kind { kPress, kMotion };

struct Pointer {
    Kind kind;
    int x, y;
    unsigned button;
};

struct PointerCase {
    const char* name;
    const char* text;
    int scroll;
    bool select_on_click, enabled;
    std::vector<Pointer> events;
    const char* results;
    int cursor, anchor;
    bool focused, dragging;
};

// clang-format off
const PointerCase kPointerCases[] = {
    {"press on a boundary", "abcd", 0, false, true, {{kPress, 24, 10, 1}}, "T", 2, 2, true, true},
    {"midway takes the earlier", "abcd", 0, false, true, {{kPress, 20, 10, 1}}, "T", 1, 1, true,
     true},
    {"just past midway", "abcd", 0, false, true, {{kPress, 21, 10, 1}}, "T", 2, 2, true, true},
    {"left of the text", "abcd", 0, false, true, {{kPress, 1, 10, 1}}, "T", 0, 0, true, true},
    {"right of the text", "abcd", 0, false, true, {{kPress, 110, 10, 1}}, "T", 4, 4, true, true},
    {"scroll shifts positions", "abcdefghijklmnop", 28, false, true, {{kPress, 9, 10, 1}}, "T", 4,
     4, true, true},
    {"drag selects from the press", "abcdef", 0, false, true,
     {{kPress, 16, 10, 1}, {kMotion, 40, 300, 0}}, "TT", 4, 1, true, true},
    {"drag backwards", "abcdef", 0, false, true, {{kPress, 40, 10, 1}, {kMotion, 0, 10, 0}}, "TT",
     0, 4, true, true},
    {"select on click", "abcdef", 0, true, true, {{kPress, 24, 10, 1}}, "T", 6, 0, true, true},
    {"motion without drag", "abcdef", 0, false, true, {{kMotion, 24, 10, 0}}, "F", 6, 6, false,
     false},
    {"button 3", "abcd", 0, false, true, {{kPress, 24, 10, 3}}, "F", 4, 4, false, false},
    {"disabled", "abcd", 0, false, false, {{kPress, 24, 10, 1}}, "F", 4, 4, false, false},
    {"outside", "abcd", 0, false, true, {{kPress, 24, 33, 1}}, "F", 4, 4, false, false},
};
// clang-format on

TEST(EntryPointer, Sequences) {
    DesignGuard design(false);
    for (const PointerCase& c : kPointerCases) {
        GtkEntry e(WidgetHost{}, 0, 0, 116, 32);
        e.set_text(c.text);
        e.scroll = c.scroll;
        e.select_on_click = c.select_on_click;
        e.enabled = c.enabled;
        e.caret_on = false;
        std::string results;
        for (const Pointer& p : c.events) {
            bool taken = p.kind == kPress ? e.on_button_press(p.x, p.y, p.button)
                                          : e.on_motion(p.x, p.y);
            results += taken ? 'T' : 'F';
        }
        EXPECT_EQ(results, c.results) << c.name;
        EXPECT_EQ(e.cursor, c.cursor) << c.name;
        EXPECT_EQ(e.anchor, c.anchor) << c.name;
        EXPECT_EQ(e.focused, c.focused) << c.name;
        EXPECT_EQ(e.dragging, c.dragging) << c.name;
        EXPECT_EQ(e.caret_on, c.focused) << c.name;
    }
}

TEST(EntryPointer, DragScrollsToKeepTheCursorInSight) {
    DesignGuard design(false);
    GtkEntry e(WidgetHost{}, 0, 0, 116, 32);
    e.set_text("abcdefghijklmnop");
    EXPECT_FALSE(e.on_key(XK_Home, ""));  // not focused yet
    e.focused = true;
    ASSERT_TRUE(e.on_key(XK_Home, ""));
    ASSERT_TRUE(e.on_button_press(9, 10, 1));
    EXPECT_TRUE(e.on_motion(200, 10));  // far right: the end, scrolled into view
    EXPECT_EQ(e.cursor, 16);
    EXPECT_EQ(e.anchor, 0);
    EXPECT_EQ(e.scroll, 28);
}

struct AlignCase {
    int align;
    const char* text;
    int text_x;
};

// Inner width 100; "ab" leaves 84 free.
// clang-format off
const AlignCase kAlignCases[] = {
    {0, "ab", 8}, {1, "ab", 50}, {2, "ab", 92}, {5, "ab", 92},
    {1, "", 8},   {2, "abcdefghijklmn", 8},  // 112 wide: no free room
    {1, "abc", 46},                          // 76 free: half rounded down
};
// clang-format on

TEST(EntryLayout, TextOriginByAlign) {
    DesignGuard design(false);
    for (const AlignCase& c : kAlignCases) {
        GtkEntry e(WidgetHost{}, 0, 0, 116, 32);
        e.align = c.align;
        e.text = c.text;
        EXPECT_EQ(e.text_x(), c.text_x) << c.align << " " << c.text;
    }
}

TEST(EntryLayout, CharX) {
    GtkEntry e;
    e.text = "abc";
    EXPECT_EQ(e.char_x(-1), 0);
    EXPECT_EQ(e.char_x(0), 0);
    EXPECT_EQ(e.char_x(2), 16);
    EXPECT_EQ(e.char_x(9), 24);
}

TEST(EntryLayout, DesignPaddingMovesTheOrigin) {
    DesignGuard design(true);
    GtkEntry e(WidgetHost{}, 145, 12, 740, 44);
    e.set_text("");
    EXPECT_EQ(e.text_x(), 159);  // 145 + 14
}

}  // namespace
