// GtkTextView's kept rows: after every kind of change they equal the rows a new view makes of the
// same text and width, appended lines keep the view where it was, and dropped lines keep the rows
// in view. No font: 8 pixels a byte; a view 96 wide wraps at 80 pixels (10 bytes).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "widgets/text_view.h"

namespace {

GtkTextView view_of(const std::string& text, int width = 96) {
    GtkTextView v(WidgetHost{}, 0, 0, width, 60);  // three rows in view
    v.text = text;
    return v;
}

TextRows fresh_rows(const std::string& text, int width) { return view_of(text, width).rows(); }

struct Change {
    const char* name;
    const char* text;
    void (*apply)(GtkTextView&);
    int width;
};

const Change kChanges[] = {
    {"append", "aaaa bbbb cccc\nd\n",
     [](GtkTextView& v) { v.append_lines("eeee ffff gggg\n", {}); }, 96},
    {"append to unfinished line", "ab", [](GtkTextView& v) { v.append_lines("cdefghijklm\n", {}); },
     96},
    {"append to empty", "", [](GtkTextView& v) { v.append_lines("x\ny\n", {}); }, 96},
    {"text replaced", "aaaa bbbb cccc\n", [](GtkTextView& v) { v.text = "hello world\n"; }, 96},
    {"same length, other bytes", "abcdefghijklmno", [](GtkTextView& v) { v.text[3] = ' '; }, 96},
    {"narrower", "aaaa bbbb cccc dddd\n", [](GtkTextView& v) { v.x2 = 60; }, 60},
    {"wider", "aaaa bbbb cccc dddd\n", [](GtkTextView& v) { v.x2 = 200; }, 200},
    {"dropped lines", "aaaa bbbb cccc\nd\nhello world\n",
     [](GtkTextView& v) { v.drop_first_lines(2); }, 96},
    {"all breaks dropped", "a\nb\n", [](GtkTextView& v) { v.drop_first_lines(9); }, 96},
};

TEST(TextViewKeptRows, EqualFreshRowsAfterEachChange) {
    for (const Change& c : kChanges) {
        GtkTextView v = view_of(c.text);
        v.rows();  // kept before the change
        c.apply(v);
        EXPECT_EQ(v.rows(), fresh_rows(v.text, c.width)) << c.name;
        for (size_t r = 0; r < v.rows().size(); ++r) {
            int line = static_cast<int>(
                std::count(v.text.begin(), v.text.begin() + v.rows()[r].first, '\n'));
            EXPECT_EQ(v.row_line(static_cast<int>(r)), line) << c.name << " row " << r;
        }
    }
}

TEST(TextViewKeptRows, AppendKeepsScrollCursorAndColours) {
    GtkTextView v = view_of("1\n2\n3\n4\n5\n");
    v.set_text(v.text, {{true, {1, 2, 3}}, {}, {}, {}, {true, {4, 5, 6}}, {}});
    v.top_row = 1;
    v.cursor = 2, v.anchor = 4;
    v.append_lines("6\n7\n", {{true, {7, 8, 9}}, {}});
    EXPECT_EQ(v.text, "1\n2\n3\n4\n5\n6\n7\n");
    EXPECT_EQ(v.top_row, 1);
    EXPECT_EQ(v.selected_text(), "2\n");
    ASSERT_EQ(v.line_colours.size(), 7u);
    EXPECT_EQ(v.line_colours[4].rgb.r, 4);
    EXPECT_EQ(v.line_colours[5].rgb.r, 7);
    EXPECT_FALSE(v.at_end());
}

TEST(TextViewKeptRows, DropKeepsTheRowsInViewAndShiftsTheSelection) {
    GtkTextView v = view_of("1\n2\naaaa bbbb cccc\n4\n5\n6\n");
    v.set_text(v.text, {{true, {1, 1, 1}}, {true, {2, 2, 2}}, {true, {3, 3, 3}}});
    v.top_row = 4;                 // rows: 1, 2, aaaa bbbb , cccc, 4, 5, 6, ""
    v.cursor = 19, v.anchor = 21;  // "4\n"
    v.drop_first_lines(2);
    EXPECT_EQ(v.text, "aaaa bbbb cccc\n4\n5\n6\n");
    EXPECT_EQ(v.top_row, 2);
    EXPECT_EQ(v.rows()[static_cast<size_t>(v.top_row)], (std::pair<int, int>{15, 1}));
    EXPECT_EQ(v.selected_text(), "4\n");
    ASSERT_EQ(v.line_colours.size(), 1u);
    EXPECT_EQ(v.line_colours[0].rgb.r, 3);
}

TEST(TextViewKeptRows, AtEndOnceTheLastRowIsInView) {
    GtkTextView v = view_of("1\n2\n3\n4\n");  // five rows, three in view
    EXPECT_FALSE(v.at_end());
    v.scroll_by(2);
    EXPECT_TRUE(v.at_end());
    v.append_lines("5\n", {});
    EXPECT_FALSE(v.at_end());
    v.show_end();
    EXPECT_TRUE(v.at_end());
}

}  // namespace
