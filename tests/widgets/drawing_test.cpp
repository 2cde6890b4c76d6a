// What the widgets put on screen, read back from a private Xvfb: the pressed button's active
// colour, the focused entry's outline and caret, password asterisks, and text view rows.
// Drawn with the real style manager and the server's "fixed" font (6 pixels a character).
#include "tests/support/xvfb.h"

#include <cstdlib>
#include <string>

#include "tests/widgets/design_guard.h"
#include "tests/widgets/widget_draw_fixture.h"
#include "widgets/button.h"
#include "widgets/entry.h"
#include "widgets/label.h"
#include "widgets/text_view.h"

namespace {

using widgets_test::DesignGuard;
using widgets_test::kActive;
using widgets_test::kBorder;
using widgets_test::kFace;
using widgets_test::kText;
using widgets_test::near;
using widgets_test::rgb_of;
using widgets_test::WidgetDrawTest;

TEST_F(WidgetDrawTest, PressedButtonShowsItsActiveColour) {
    DesignGuard design(false);
    GtkButton b(host, 10, 10, 150, 44);
    b.text = "Show log";
    b.draw();
    EXPECT_EQ(pixel(12, 12), rgb_of(kFace));
    ASSERT_TRUE(b.on_button_press(50, 20, 1));
    b.draw();
    EXPECT_EQ(pixel(12, 12), rgb_of(kActive));
    EXPECT_EQ(pixel(13, 30), rgb_of(kBorder));  // focus rectangle at x1 + 3
    ASSERT_TRUE(b.on_button_release(50, 20, 1));
    b.draw();
    EXPECT_EQ(pixel(12, 12), rgb_of(kFace));
}

TEST_F(WidgetDrawTest, PressedButtonCardTakesTheActiveColour) {
    DesignGuard design(true);
    GtkButton b(host, 10, 10, 150, 44);
    b.text = "";
    b.pressed = true;
    b.draw();
    EXPECT_TRUE(near(pixel(80, 27), rgb_of(kActive), 16)) << std::hex << pixel(80, 27);
    b.pressed = false;
    b.draw();
    EXPECT_TRUE(near(pixel(80, 27), rgb_of(kFace), 16)) << std::hex << pixel(80, 27);
}

TEST_F(WidgetDrawTest, DisabledButtonCaptionInDisabledColour) {
    DesignGuard design(false);
    GtkButton b(host, 10, 10, 150, 44);
    b.text = "Run selftest";
    b.enabled = false;
    b.draw();
    support::RgbImage img = read(10, 10, 150, 44);
    int grey = 0, black = 0;
    for (int y = 4; y < img.height - 4; ++y)
        for (int x = 4; x < img.width - 4; ++x) {
            grey += img.pixel(x, y) == rgb_of(b.disabled_fg);
            black += img.pixel(x, y) == rgb_of(kText);
        }
    EXPECT_GT(grey, 20);
    EXPECT_EQ(black, 0);
}

TEST_F(WidgetDrawTest, FocusedEntryShowsOutlineAndCaret) {
    DesignGuard design(false);
    GtkEntry e(host, 10, 60, 300, 92);
    e.set_text("abc");
    e.draw();
    EXPECT_EQ(pixel(10, 76), rgb_of(kBorder));
    EXPECT_EQ(pixel(24, 66), rgb_of(e.bg));     // no caret while unfocused
    ASSERT_TRUE(e.on_button_press(25, 76, 1));  // between 'a' and 'b': cursor 1
    ASSERT_EQ(e.cursor, 1);
    e.draw();
    EXPECT_EQ(pixel(10, 76), rgb_of(e.focus_color));
    EXPECT_EQ(pixel(300, 76), rgb_of(e.focus_color));
    // caret at x1 + 8 + width("a"), from y1 + 5 to y2 - 5 (in the outline's line width, which
    // stays set in the shared GC)
    EXPECT_EQ(pixel(24, 66), rgb_of(e.caret_color));
    EXPECT_EQ(pixel(24, 86), rgb_of(e.caret_color));
    EXPECT_EQ(pixel(24, 89), rgb_of(e.bg));
}

TEST_F(WidgetDrawTest, EmptyEntryShowsItsHintEvenWhenDisabled) {
    DesignGuard design(false);
    GtkEntry e(host, 10, 60, 300, 92);
    e.hint = "last N lines";
    e.set_text("");
    e.enabled = false;
    e.draw();
    support::RgbImage img = read(18, 62, 120, 90);
    int hint = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) hint += img.pixel(x, y) == rgb_of(e.hint_fg);
    EXPECT_GT(hint, 20);
    EXPECT_EQ(pixel(100, 64), rgb_of(e.disabled_bg));
}

TEST_F(WidgetDrawTest, PasswordEntryDrawsAsterisksAtTheCharacterPositions) {
    DesignGuard design(false);
    GtkEntry e(host, 10, 100, 300, 132);
    e.set_text("abcd");
    e.password = true;
    e.draw();
    support::RgbImage hidden = read(10, 100, 300, 132);

    clear();
    e.password = false;
    e.set_text("****");
    e.draw();
    support::RgbImage stars = read(10, 100, 300, 132);
    EXPECT_EQ(hidden.rgb, stars.rgb);

    // one asterisk in each character cell of 6 pixels from x1 + 8
    for (int i = 0; i < 4; ++i) {
        int ink = 0;
        for (int y = 0; y < hidden.height; ++y)
            for (int x = 8 + 6 * i; x < 14 + 6 * i; ++x) ink += hidden.pixel(x, y) == rgb_of(kText);
        EXPECT_GT(ink, 0) << "cell " << i;
    }

    clear();
    e.set_text("abcd");
    e.password = true;
    e.reveal = true;
    e.draw();
    EXPECT_NE(read(10, 100, 300, 132).rgb, stars.rgb);
}

int ink_rows(const support::RgbImage& img, int from, int to) {
    int ink = 0;
    for (int y = from; y <= to; ++y)
        for (int x = 0; x < img.width; ++x) ink += img.pixel(x, y) == rgb_of(kText);
    return ink;
}

TEST_F(WidgetDrawTest, LabelLinesBelowTheBottomAreNotDrawn) {
    DesignGuard design(false);
    // Three wrapped lines of 15 pixels in a label 22 high: the block starts 11 above y1, the
    // first line shows above the label, the third would end below y2 and is left out.
    GtkLabel l(host, 20, 100, 84, 122);
    l.wrap = true;
    l.text = "one two three four five six";
    ASSERT_EQ(l.wrap_lines(styles.resolve("")).size(), 3u);
    l.draw();
    support::RgbImage img = read(20, 80, 84, 140);
    EXPECT_GT(ink_rows(img, 9, 19), 0);   // first line, above y1
    EXPECT_GT(ink_rows(img, 24, 37), 0);  // second line
    EXPECT_EQ(ink_rows(img, 38, 60), 0);  // no third line
}

TEST_F(WidgetDrawTest, LabelSelectionCountsRawOffsets) {
    DesignGuard design(false);
    GtkLabel l(host, 20, 200, 200, 222);
    l.text = "&Filter";
    l.selectable = true;
    l.sel_start = 0;
    l.sel_end = 3;  // "&Fi": 18 pixels from x = 22, rows 204 to 216
    l.draw();
    EXPECT_EQ(pixel(22, 204), rgb_of(l.selection_bg));
    EXPECT_EQ(pixel(39, 216), rgb_of(l.selection_bg));
    EXPECT_NE(pixel(40, 210), rgb_of(l.selection_bg));
    EXPECT_NE(pixel(22, 217), rgb_of(l.selection_bg));
}

std::string numbered_rows(int from) {
    std::string s;
    for (int i = from; i < 12; ++i) s += "row " + std::to_string(i) + (i < 11 ? "\n" : "");
    return s;
}

TEST_F(WidgetDrawTest, TextViewDrawsTheRowsFromTopRowOn) {
    DesignGuard design(false);
    GtkTextView v(host, 10, 150, 300, 290);
    v.editable = false;
    v.set_text(numbered_rows(0));
    v.top_row = 3;
    v.draw();
    // The rows, left of the scroll indicator, which stands elsewhere for a shorter text.
    support::RgbImage scrolled = read(10, 150, 290, 290);

    clear();
    v.set_text(numbered_rows(3));
    v.draw();
    EXPECT_EQ(scrolled.rgb, read(10, 150, 290, 290).rgb);

    clear();
    v.set_text(numbered_rows(0));
    v.draw();
    EXPECT_NE(scrolled.rgb, read(10, 150, 290, 290).rgb);
}

// The indicator of a known view: 140 pixels high with padding 6 (a 128-pixel track), 17-pixel
// rows (7 in view) of a 12-row text: 128 * 7 / 12 = 74 pixels long, at the track's top, then at
// its bottom once the last row is in view; none while every row fits.
TEST_F(WidgetDrawTest, TextViewScrollIndicatorLengthAndPlace) {
    DesignGuard design(false);
    GtkTextView v(host, 10, 150, 300, 290);
    v.editable = false;
    v.set_text(numbered_rows(0));
    IndicatorBox bar;
    ASSERT_TRUE(scroll_indicator(v, bar));
    EXPECT_EQ(bar.x, 294);
    EXPECT_EQ(bar.width, 3);
    EXPECT_EQ(bar.height, 74);
    EXPECT_EQ(bar.y, 156);
    v.draw();
    uint32_t ink = rgb_of(indicator_colour(v));
    EXPECT_EQ(pixel(295, 156), ink);
    EXPECT_EQ(pixel(295, 229), ink);
    EXPECT_NE(pixel(295, 230), ink);
    EXPECT_GE(colour_contrast(indicator_colour(v), v.bg), 3.0);

    v.show_end();
    ASSERT_TRUE(scroll_indicator(v, bar));
    EXPECT_EQ(bar.y + bar.height, 150 + 140 - 6);
    v.set_text(numbered_rows(6));
    EXPECT_FALSE(scroll_indicator(v, bar));
}

TEST_F(WidgetDrawTest, TextViewCaretOnlyWhileItsRowIsInView) {
    DesignGuard design(false);
    GtkTextView v(host, 10, 150, 300, 290);
    v.editable = false;
    v.set_text(numbered_rows(0));
    ASSERT_TRUE(v.on_button_press(16, 157, 1));  // row 0, column 0
    v.show_caret = false;
    v.draw();
    support::RgbImage no_caret = read(10, 150, 300, 290);

    clear();
    v.show_caret = true;
    v.draw();
    support::RgbImage caret = read(10, 150, 300, 290);
    EXPECT_NE(caret.rgb, no_caret.rgb);
    EXPECT_EQ(caret.pixel(6, 8), rgb_of(v.caret_color));  // x1 + pad, top + 1 .. top + lh - 3

    ASSERT_TRUE(v.on_key(XK_Page_Down, ""));
    ASSERT_EQ(v.cursor, 0);
    clear();
    v.draw();
    support::RgbImage paged = read(10, 150, 300, 290);
    clear();
    v.show_caret = false;
    v.draw();
    EXPECT_EQ(paged.rgb, read(10, 150, 300, 290).rgb);
}

}  // namespace
