// GtkTextView layout: build_lines wrapping, the derived measures and the cursor row, as tables.
// No font: 8 pixels a byte and 16 a row. A view 96 wide has padding 6 and wraps at 80 pixels.
#include "tests/widgets/design_guard.h"

#include <string>

#include "framework/theme.h"
#include "widgets/text_view.h"

namespace {

using widgets_test::DesignGuard;

struct RowsCase {
    const char* name;
    bool design;
    int width;
    bool wrap;
    const char* text;
    TextRows rows;
};

const RowsCase kRowsCases[] = {
    {"empty text", false, 96, true, "", {{0, 0}}},
    {"letter and line break", false, 96, true, "a\n", {{0, 1}, {2, 0}}},
    {"empty hard lines", false, 96, true, "a\n\nb", {{0, 1}, {2, 0}, {3, 1}}},
    {"exactly fits", false, 96, true, "abcdefghij", {{0, 10}}},
    {"long word cut mid-word", false, 96, true, "abcdefghijklmnop", {{0, 10}, {10, 6}}},
    {"very long word", false, 96, true, "abcdefghijklmnopqrstuvwxy", {{0, 10}, {10, 10}, {20, 5}}},
    {"two words too wide together", false, 96, true, "hello world", {{0, 6}, {6, 5}}},
    {"last space that fits", false, 96, true, "aaaa bbbb cccc", {{0, 10}, {10, 4}}},
    {"space just past the edge", false, 96, true, "abcdefghij klm", {{0, 10}, {10, 4}}},
    {"wrapping per hard line", false, 96, true, "ab\nhello world", {{0, 2}, {3, 6}, {9, 5}}},
    {"wrap off", false, 96, false, "hello world and more", {{0, 20}}},
    {"box too narrow to wrap", false, 26, true, "hello world", {{0, 11}}},
    {"narrowest box that wraps", false, 27, true, "abc", {{0, 1}, {1, 1}, {2, 1}}},
    {"design padding narrows", true, 96, true, "abcdefghij", {{0, 8}, {8, 2}}},
    {"design padding same width", true, 112, true, "abcdefghij", {{0, 10}}},
};

TEST(TextViewBuildLines, Table) {
    for (const RowsCase& c : kRowsCases) {
        DesignGuard design(c.design);
        GtkTextView v(WidgetHost{}, 0, 0, c.width, 60);
        v.wrap = c.wrap;
        v.text = c.text;
        TextRows rows = {{9, 9}};
        v.build_lines(rows);
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

struct MeasureCase {
    bool design;
    int padding, height;
    int pad, visible;
};

// clang-format off
const MeasureCase kMeasureCases[] = {
    {false, 6, 60, 6, 3},   // (60 - 12) / 16
    {false, 6, 10, 6, 1},   // never below one row
    {true, 6, 60, 14, 2},   // max(6, 14); (60 - 28) / 16
    {true, 20, 60, 20, 1},  // max(20, 14)
    {false, 0, 310, 0, 19},
    {true, 6, 310, 14, 17},  // the window's view: (310 - 28) / 16
};
// clang-format on

TEST(TextViewMeasures, PadAndVisibleRows) {
    for (const MeasureCase& c : kMeasureCases) {
        DesignGuard design(c.design);
        GtkTextView v(WidgetHost{}, 0, 0, 96, c.height);
        v.padding = c.padding;
        EXPECT_EQ(v.pad_px(), c.pad) << c.padding << " " << c.height;
        EXPECT_EQ(v.visible_rows(), c.visible) << c.padding << " " << c.height;
    }
}

TEST(TextViewCursorRow, UpperRowAtWrapBoundary) {
    TextRows rows = {{0, 10}, {10, 6}, {17, 0}};
    EXPECT_EQ(cursor_row(rows, 0), 0);
    EXPECT_EQ(cursor_row(rows, 10), 0);
    EXPECT_EQ(cursor_row(rows, 11), 1);
    EXPECT_EQ(cursor_row(rows, 16), 1);
    EXPECT_EQ(cursor_row(rows, 17), 2);
    EXPECT_EQ(cursor_row(rows, 99), 2);  // no match: the last row
}

TEST(TextViewSetText, ResetsCursorAndTopRowAndCuts) {
    GtkTextView v;
    v.cursor = 5;
    v.top_row = 3;
    v.max_length = 4;
    int changes = 0;
    v.on_change = [&changes] { ++changes; };
    v.set_text("abcdef\n");
    EXPECT_EQ(v.text, "abcd");
    EXPECT_EQ(v.cursor, 0);
    EXPECT_EQ(v.top_row, 0);
    EXPECT_EQ(changes, 0);
    v.max_length = 0;
    v.set_text("\x1b[1mraw\tbytes");  // no filtering
    EXPECT_EQ(v.text, "\x1b[1mraw\tbytes");
}

TEST(TextViewDefaults, FieldsAndThemeColours) {
    GtkTextView plain;
    EXPECT_EQ(plain.type_name, "GtkTextView");
    EXPECT_FALSE(plain.text.empty());
    EXPECT_TRUE(plain.editable);
    EXPECT_TRUE(plain.wrap);
    EXPECT_EQ(plain.padding, 6);
    EXPECT_EQ(plain.caret_color.r, 20);

    const BkTheme* theme = bk_theme_find("github-light");
    ASSERT_NE(theme, nullptr);
    bk_theme_active_ref() = theme;
    GtkTextView themed;
    bk_theme_active_ref() = nullptr;
    EXPECT_EQ(themed.bg.g, theme->bg.g);
    EXPECT_EQ(themed.disabled_bg.r, theme->surface.r);
    EXPECT_EQ(themed.focus_color.g, theme->accent.g);
    EXPECT_EQ(themed.disabled_fg.b, theme->muted.b);
    EXPECT_EQ(themed.caret_color.r, theme->fg.r);
}

}  // namespace
