// GtkTextView selections without a font: Shift with the arrow, Home and End keys extends from the
// anchor, the keys without Shift drop the selection, Ctrl+A selects the whole text, and a drag
// with the first button selects from the press to the pointer. The view covers (0, 0)-(96, 60):
// 3 rows of 16 pixels from y 6, 8 pixels a byte from x 6.
#include "tests/widgets/design_guard.h"

#include <string>
#include <vector>

#include "framework/theme.h"
#include "widgets/entry.h"
#include "widgets/text_view.h"

namespace {

using widgets_test::ctrl;
using widgets_test::DesignGuard;
using widgets_test::Key;
using widgets_test::sym;
using widgets_test::typed;

Key shift(unsigned long s) { return Key{s, "", ShiftMask}; }
Key ctrl_shift(unsigned long s) { return Key{s, "", ControlMask | ShiftMask}; }

const char* const kLines = "abcdefgh\nab\nabcdef";  // hard lines of 8, 2 and 6 bytes

struct SelectCase {
    const char* name;
    int cursor;
    std::vector<Key> keys;
    const char* results;
    int anchor_after, cursor_after;
    const char* selected;
};

// clang-format off
const SelectCase kSelectCases[] = {
    {"Shift+Right twice", 2, {shift(XK_Right), shift(XK_Right)}, "TT", 2, 4, "cd"},
    {"Shift+Left from the anchor's other side", 2, {shift(XK_Right), shift(XK_Left),
     shift(XK_Left)}, "TTT", 2, 1, "b"},
    {"a key without Shift drops the selection", 2, {shift(XK_Right), sym(XK_Right)}, "TT", 4, 4,
     ""},
    {"Shift+End to the line's end", 3, {shift(XK_End)}, "T", 3, 8, "defgh"},
    {"Shift+Home to the line's start", 11, {shift(XK_Home)}, "T", 11, 9, "ab"},
    {"Shift+Down takes the line break", 6, {shift(XK_Down)}, "T", 6, 11, "gh\nab"},
    {"Shift+Up twice, column kept", 13, {shift(XK_Up), shift(XK_Up)}, "TT", 13, 1,
     "bcdefgh\nab\na"},
    {"Ctrl+Shift+End to the text's end", 10, {ctrl_shift(XK_End)}, "T", 10, 18, "b\nabcdef"},
    {"Ctrl+Shift+Home to the text's start", 10, {ctrl_shift(XK_Home)}, "T", 10, 0,
     "abcdefgh\na"},
    {"Ctrl+A selects everything", 4, {Key{XK_a, "\x01", ControlMask}}, "T", 0, 18, kLines},
    {"Ctrl+A with Caps Lock", 4, {Key{XK_A, "\x01", ControlMask | LockMask}}, "T", 0, 18, kLines},
    {"Page keys keep the selection", 2, {shift(XK_Right), sym(XK_Page_Down), sym(XK_Page_Up)},
     "TTT", 2, 3, "c"},
    {"typing in a read-only view keeps it", 2, {shift(XK_Right), typed("x"), ctrl(XK_c)},
     "TFF", 2, 3, "c"},
};
// clang-format on

TEST(TextViewSelect, KeySequences) {
    DesignGuard design(false);
    for (const SelectCase& c : kSelectCases) {
        GtkTextView v(WidgetHost{}, 0, 0, 96, 60);
        v.text = kLines;
        v.editable = false;
        v.cursor = v.anchor = c.cursor;
        v.focused = true;
        std::string results;
        for (const Key& k : c.keys) results += v.on_key(k.sym, k.text, k.state) ? 'T' : 'F';
        EXPECT_EQ(results, c.results) << c.name;
        EXPECT_EQ(v.anchor, c.anchor_after) << c.name;
        EXPECT_EQ(v.cursor, c.cursor_after) << c.name;
        EXPECT_EQ(v.selected_text(), c.selected) << c.name;
        EXPECT_EQ(v.has_selection(), c.anchor_after != c.cursor_after) << c.name;
    }
}

TEST(TextViewSelect, AnEditDropsTheSelectionAndSetTextResetsIt) {
    GtkTextView v(WidgetHost{}, 0, 0, 96, 60);
    v.text = "abcd";
    v.cursor = v.anchor = 1;
    v.focused = true;
    ASSERT_TRUE(v.on_key(XK_Right, "", ShiftMask));
    ASSERT_TRUE(v.on_key('x', "x"));
    EXPECT_EQ(v.text, "abxcd");
    EXPECT_FALSE(v.has_selection());
    v.select_all();
    v.set_text("new");
    EXPECT_EQ(v.anchor, 0);
    EXPECT_EQ(v.cursor, 0);
    v.select_all();
    v.show_end();
    EXPECT_FALSE(v.has_selection());
    v.focused = false;  // an unfocused view takes no Ctrl+A
    EXPECT_FALSE(v.on_key(XK_a, "\x01", ControlMask));
    EXPECT_FALSE(v.has_selection());
}

TEST(TextViewSelect, SelectedTextIsTheBytesShown) {
    GtkTextView v;
    v.text = "[err] a \\x1b[31m b\n[warn] c\t";
    v.select_all();
    EXPECT_EQ(v.selected_text(), v.text);
    v.anchor = 6;
    v.cursor = 16;
    EXPECT_EQ(v.selected_text(), "a \\x1b[31m");
    v.cursor = 99;  // positions past the text are held to it
    EXPECT_EQ(v.selected_text(), "a \\x1b[31m b\n[warn] c\t");
}

TEST(TextViewSelect, TheEntrysSelectionColours) {
    EXPECT_EQ(GtkTextView().selection_bg.b, kSelectionBg.b);
    EXPECT_EQ(GtkEntry().selection_bg.g, GtkTextView().selection_bg.g);
    const BkTheme* nord = bk_theme_find("nord");
    ASSERT_NE(nord, nullptr);
    bk_theme_active_ref() = nord;
    GtkEntry entry;
    GtkTextView view;
    bk_theme_active_ref() = nullptr;
    for (const Srgb& c : {entry.selection_bg, view.selection_bg}) {
        EXPECT_EQ(c.r, nord->selection.r);
        EXPECT_EQ(c.g, nord->selection.g);
        EXPECT_EQ(c.b, nord->selection.b);
    }
}

// A drag over rows of "abcdefgh\nab\nabcdef" plus seven more lines (ten rows).
struct DragCase {
    const char* name;
    int press_x, press_y;
    std::vector<std::pair<int, int>> motion;
    int anchor, cursor, top_row;
};

const DragCase kDragCases[] = {
    {"within a row", 14, 8, {{38, 8}}, 1, 4, 0},
    {"down into the next row", 14, 8, {{22, 24}}, 1, 11, 0},
    {"back before the press", 38, 8, {{14, 8}}, 4, 1, 0},
    {"below the box scrolls one row a motion", 14, 8, {{14, 90}, {14, 90}}, 1, 22, 2},
    {"far right of a row ends at its end", 14, 24, {{300, 24}}, 10, 11, 0},
};

TEST(TextViewSelect, DragFromThePressToThePointer) {
    DesignGuard design(false);
    for (const DragCase& c : kDragCases) {
        GtkTextView v(WidgetHost{}, 0, 0, 96, 60);
        v.text = std::string(kLines) + "\n3\n4\n5\n6\n7\n8\n9";
        EXPECT_FALSE(v.on_motion(c.press_x, c.press_y)) << c.name;  // no drag before a press
        ASSERT_TRUE(v.on_button_press(c.press_x, c.press_y, 1)) << c.name;
        EXPECT_TRUE(v.dragging) << c.name;
        for (const auto& m : c.motion) EXPECT_TRUE(v.on_motion(m.first, m.second)) << c.name;
        EXPECT_EQ(v.anchor, c.anchor) << c.name;
        EXPECT_EQ(v.cursor, c.cursor) << c.name;
        EXPECT_EQ(v.top_row, c.top_row) << c.name;
    }
}

}  // namespace
