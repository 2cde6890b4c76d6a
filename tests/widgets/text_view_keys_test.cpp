// GtkTextView keys and clicks as sequences with the expected text, cursor, top_row and callback
// count. No font; the view covers (0, 0)-(96, 60): wraps at 10 bytes and shows 3 rows of 16 pixels.
#include "tests/widgets/design_guard.h"

#include <string>
#include <vector>

#include "widgets/text_view.h"

namespace {

using widgets_test::ctrl;
using widgets_test::DesignGuard;
using widgets_test::Key;
using widgets_test::sym;
using widgets_test::typed;

struct Setup {
    const char* text;
    int cursor;
    int top_row = 0;
    bool editable = true;
    int max_length = 0;
    bool accept_tab = true;
    bool accept_return = true;
    bool focused = true;
};

struct KeyCase {
    const char* name;
    Setup setup;
    std::vector<Key> keys;
    const char* results;
    const char* text;
    int cursor, top_row, changes;
};

const char* const kTen = "0\n1\n2\n3\n4\n5\n6\n7\n8\n9";  // ten rows
const char* const kLines = "abcdefgh\nab\nabcdef";        // hard lines of 8, 2 and 6 bytes

// clang-format off
const KeyCase kKeyCases[] = {
    {"Left and Right", {"abc", 1}, {sym(XK_Right), sym(XK_Right), sym(XK_Right), sym(XK_Left)},
     "TTTT", "abc", 2, 0, 0},
    {"Left at 0", {"abc", 0}, {sym(XK_Left)}, "T", "abc", 0, 0, 0},
    {"Home and End by hard line", {kLines, 10}, {sym(XK_End), sym(XK_Home)}, "TT", kLines, 9, 0,
     0},
    {"End on the last line", {kLines, 13}, {sym(XK_End)}, "T", kLines, 18, 0, 0},
    {"Control+End goes to the last line", {kTen, 6}, {ctrl(XK_End)}, "T", kTen, 19, 7, 0},
    {"Control+Home goes to the first line", {kTen, 17, 7}, {ctrl(XK_Home)}, "T", kTen, 0, 0, 0},
    {"Control+End then Home keeps to the hard line", {kLines, 4}, {ctrl(XK_End), sym(XK_Home)},
     "TT", kLines, 12, 0, 0},
    {"Down into a short line", {kLines, 6}, {sym(XK_Down)}, "T", kLines, 11, 0, 0},
    {"Down keeps the column", {kLines, 10}, {sym(XK_Down)}, "T", kLines, 13, 0, 0},
    {"Up keeps the column", {kLines, 13}, {sym(XK_Up)}, "T", kLines, 10, 0, 0},
    {"Up into a line of 8", {kLines, 17}, {sym(XK_Up), sym(XK_Up)}, "TT", kLines, 2, 0, 0},
    {"Up from the first line", {kLines, 4}, {sym(XK_Up)}, "T", kLines, 4, 0, 0},
    {"Down from the last line", {kLines, 14}, {sym(XK_Down)}, "T", kLines, 14, 0, 0},
    {"Up from the first line does not scroll", {kTen, 0, 5}, {sym(XK_Up)}, "T", kTen, 0, 5, 0},
    {"Down scrolls the cursor into view", {kTen, 0},
     {sym(XK_Down), sym(XK_Down), sym(XK_Down)}, "TTT", kTen, 6, 1, 0},
    {"Up scrolls back", {kTen, 8, 4}, {sym(XK_Up)}, "T", kTen, 6, 3, 0},
    {"Page_Down and Page_Up", {kTen, 0},
     {sym(XK_Page_Down), sym(XK_Page_Down), sym(XK_Page_Down), sym(XK_Page_Up)}, "TTTT", kTen, 0,
     4, 0},
    {"Page_Up stops at 0", {kTen, 0, 2}, {sym(XK_Page_Up), sym(XK_Page_Up)}, "TT", kTen, 0, 0, 0},
    {"Page_Down on a short text", {"a\nb", 0}, {sym(XK_Page_Down)}, "T", "a\nb", 0, 0, 0},
    {"read-only refuses edits", {"ab", 1, 0, false},
     {typed("x"), sym(XK_BackSpace), sym(XK_Delete), sym(XK_Return), sym(XK_KP_Enter),
      sym(XK_Tab), sym(XK_Right), sym(XK_Page_Down)},
     "FFFFFFTT", "ab", 2, 0, 0},
    {"typing", {"ad", 1}, {typed("b"), typed("c")}, "TT", "abcd", 3, 0, 2},
    {"typing skips control bytes", {"", 0}, {typed("a\tb")}, "T", "ab", 2, 0, 1},
    {"typing refused on control first byte", {"", 0}, {typed("\x01"), Key{XK_a, nullptr}}, "FF",
     "", 0, 0, 0},
    {"typing stops at max_length", {"a", 1, 0, true, 3}, {typed("bcd"), typed("e")}, "TT", "abc",
     3, 0, 2},
    {"Return and KP_Enter insert breaks", {"ab", 1}, {sym(XK_Return), sym(XK_KP_Enter)}, "TT",
     "a\n\nb", 3, 0, 2},
    {"Return at max_length", {"ab", 1, 0, true, 2}, {sym(XK_Return)}, "T", "ab", 1, 0, 0},
    {"Return refused when not accepted", {"ab", 1, 0, true, 0, true, false}, {sym(XK_Return)}, "F",
     "ab", 1, 0, 0},
    {"Tab inserts a tab", {"ab", 1}, {sym(XK_Tab)}, "T", "a\tb", 2, 0, 1},
    {"Tab refused when not accepted", {"ab", 1, 0, true, 0, false}, {sym(XK_Tab)}, "F", "ab", 1, 0,
     0},
    {"BackSpace and Delete", {"abcd", 2}, {sym(XK_BackSpace), sym(XK_Delete)}, "TT", "ad", 1, 0, 2},
    {"BackSpace at 0 and Delete at the end", {"ab", 0},
     {sym(XK_BackSpace), sym(XK_End), sym(XK_Delete)}, "TTT", "ab", 2, 0, 0},
    {"Return scrolls to the new row", {"a\nb\nc", 5}, {sym(XK_Return)}, "T", "a\nb\nc\n", 6, 1, 1},
    {"unfocused takes nothing", {"ab", 1, 0, true, 0, true, true, false},
     {sym(XK_Left), typed("x"), sym(XK_Page_Down)}, "FFF", "ab", 1, 0, 0},
};
// clang-format on

TEST(TextViewKeys, Sequences) {
    DesignGuard design(false);
    for (const KeyCase& c : kKeyCases) {
        GtkTextView v(WidgetHost{}, 0, 0, 96, 60);
        v.text = c.setup.text;
        v.cursor = c.setup.cursor;
        v.top_row = c.setup.top_row;
        v.editable = c.setup.editable;
        v.max_length = c.setup.max_length;
        v.accept_tab = c.setup.accept_tab;
        v.accept_return = c.setup.accept_return;
        v.focused = c.setup.focused;
        int changes = 0;
        v.on_change = [&changes] { ++changes; };
        std::string results;
        for (const Key& k : c.keys) results += v.on_key(k.sym, k.text, k.state) ? 'T' : 'F';
        EXPECT_EQ(results, c.results) << c.name;
        EXPECT_EQ(v.text, c.text) << c.name;
        EXPECT_EQ(v.cursor, c.cursor) << c.name;
        EXPECT_EQ(v.top_row, c.top_row) << c.name;
        EXPECT_EQ(changes, c.changes) << c.name;
    }
}

TEST(TextViewKeys, DisabledTakesNothing) {
    GtkTextView v;
    v.focused = true;
    v.enabled = false;
    EXPECT_FALSE(v.on_key(XK_Right, ""));
    EXPECT_FALSE(v.on_button_press(1, 1, 1));
}

struct ClickCase {
    const char* name;
    const char* text;
    int top_row;
    int x, y;
    unsigned button;
    bool taken;
    int cursor;
};

// Rows of "abc\ndefgh\nij" start at y 6, 22 and 38; text starts at x = 6.
const ClickCase kClickCases[] = {
    {"second row, third column", "abc\ndefgh\nij", 0, 23, 24, 1, true, 6},
    {"midway takes the earlier", "abc\ndefgh\nij", 0, 10, 8, 1, true, 0},
    {"just past midway", "abc\ndefgh\nij", 0, 11, 8, 1, true, 1},
    {"left of the text", "abc\ndefgh\nij", 0, 1, 24, 1, true, 4},
    {"right of a short row", "abc\ndefgh\nij", 0, 90, 8, 1, true, 3},
    {"below the last row", "abc\ndefgh\nij", 0, 14, 59, 1, true, 11},
    {"above the padding", "abc\ndefgh\nij", 0, 14, 0, 1, true, 1},
    {"rows from top_row", "abc\ndefgh\nij", 1, 14, 8, 1, true, 5},
    {"wrapped row", "abcdefghijklmnop", 0, 30, 24, 1, true, 13},
    {"empty text", "", 0, 50, 30, 1, true, 0},
    {"button 3", "abc", 0, 14, 8, 3, false, 0},
    {"outside", "abc", 0, 97, 8, 1, false, 0},
};

TEST(TextViewClicks, Table) {
    DesignGuard design(false);
    for (const ClickCase& c : kClickCases) {
        GtkTextView v(WidgetHost{}, 0, 0, 96, 60);
        v.text = c.text;
        v.top_row = c.top_row;
        v.caret_on = false;
        EXPECT_EQ(v.on_button_press(c.x, c.y, c.button), c.taken) << c.name;
        EXPECT_EQ(v.cursor, c.cursor) << c.name;
        EXPECT_EQ(v.focused, c.taken) << c.name;
        EXPECT_EQ(v.caret_on, c.taken) << c.name;
        EXPECT_EQ(v.top_row, c.top_row) << c.name;  // a click never scrolls
    }
}

}  // namespace
