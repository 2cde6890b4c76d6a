// GtkTextView scrolling without a font: the wheel (buttons 4 and 5) moves the rows by three within
// the text, and show_end brings the end of the text into view. The view covers (0, 0)-(96, 60):
// it shows 3 rows of 16 pixels.
#include "tests/widgets/design_guard.h"

#include <string>

#include "widgets/text_view.h"

namespace {

using widgets_test::DesignGuard;

const char* const kTen = "0\n1\n2\n3\n4\n5\n6\n7\n8\n9";  // ten rows, so top_row ends at 7

struct WheelCase {
    const char* name;
    const char* text;
    int top_row;
    int x, y;
    unsigned button;
    bool enabled;
    bool taken;
    int top_after;
};

const WheelCase kWheelCases[] = {
    {"down three rows", kTen, 0, 40, 30, 5, true, true, 3},
    {"down stops at the last rows", kTen, 5, 40, 30, 5, true, true, 7},
    {"up three rows", kTen, 5, 40, 30, 4, true, true, 2},
    {"up stops at the first row", kTen, 2, 40, 30, 4, true, true, 0},
    {"a text that fits does not move", "a\nb", 0, 40, 30, 5, true, true, 0},
    {"outside the view", kTen, 0, 97, 30, 5, true, false, 0},
    {"disabled", kTen, 0, 40, 30, 5, false, false, 0},
    {"button 6 is no wheel row", kTen, 3, 40, 30, 6, true, false, 3},
};

TEST(TextViewWheel, ScrollsByThreeRowsWithinTheText) {
    DesignGuard design(false);
    for (const WheelCase& c : kWheelCases) {
        GtkTextView v(WidgetHost{}, 0, 0, 96, 60);
        v.text = c.text;
        v.cursor = 1;
        v.top_row = c.top_row;
        v.enabled = c.enabled;
        EXPECT_EQ(v.on_button_press(c.x, c.y, c.button), c.taken) << c.name;
        EXPECT_EQ(v.top_row, c.top_after) << c.name;
        EXPECT_EQ(v.cursor, 1) << c.name;   // the wheel never moves the cursor
        EXPECT_FALSE(v.focused) << c.name;  // nor takes the focus
    }
}

TEST(TextViewShowEnd, CursorAtTheEndAndItsRowInView) {
    DesignGuard design(false);
    const struct {
        const char* text;
        int cursor, top_row;
    } cases[] = {
        {kTen, 19, 7},
        {"a\nb", 3, 0},
        {"0\n1\n2\n3\n", 8, 2},  // the empty row after the last line break is the last row
        {"", 0, 0},
        {"abcdefghijklmnopqrstuvwxyzabcd", 30, 0},  // one line wrapped into three rows
    };
    for (const auto& c : cases) {
        GtkTextView v(WidgetHost{}, 0, 0, 96, 60);
        v.set_text(c.text);
        v.show_end();
        EXPECT_EQ(v.cursor, c.cursor) << c.text;
        EXPECT_EQ(v.top_row, c.top_row) << c.text;
    }
}

}  // namespace
