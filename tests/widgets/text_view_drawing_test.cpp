// The text view's rows in the colours its owner gave their hard lines, read back from a private
// Xvfb: wrapped rows keep their line's colour, other lines keep the text colour.
#include "tests/support/xvfb.h"

#include <string>
#include <vector>

#include "tests/widgets/design_guard.h"
#include "tests/widgets/widget_draw_fixture.h"
#include "widgets/text_view.h"

namespace {

using widgets_test::count_colour;
using widgets_test::DesignGuard;
using widgets_test::kText;
using widgets_test::WidgetDrawTest;

const Srgb kRed = {200, 0, 0};
const Srgb kBlue = {0, 0, 200};

// Four hard lines; the second is 60 bytes and wraps into two rows of a view 290 wide (45 bytes).
const std::string kText4 = "plain\n" + std::string(29, 'r') + " " + std::string(30, 'r') +
                           "\nblue\nlast";

std::vector<LineColour> colours() { return {{}, {true, kRed}, {true, kBlue}}; }

class TextViewColours : public WidgetDrawTest {
protected:
    // The ink of each row from the first shown, in the given colour, inside the outline.
    std::vector<int> row_ink(const GtkTextView& v, int rows, Srgb colour) {
        XFontStruct* f = styles.resolve("").font;
        int lh = f->ascent + f->descent + 4;
        support::RgbImage img = read(v.x1 + 3, v.y1, v.x2 - 3, v.y2);
        std::vector<int> ink;
        for (int i = 0; i < rows; ++i)
            ink.push_back(count_colour(img, 6 + i * lh, 6 + (i + 1) * lh - 1, colour));
        return ink;
    }
};

TEST_F(TextViewColours, WrappedRowsKeepTheirLinesColour) {
    DesignGuard design(false);
    GtkTextView v(host, 10, 150, 300, 290);
    v.editable = false;
    v.set_text(kText4, colours());
    TextRows rows;
    v.build_lines(rows);
    ASSERT_EQ(rows.size(), 5u);
    v.draw();
    std::vector<int> red = row_ink(v, 5, kRed), blue = row_ink(v, 5, kBlue);
    std::vector<int> black = row_ink(v, 5, kText);
    for (int i : {1, 2}) EXPECT_GT(red[i], 0) << i;
    EXPECT_GT(blue[3], 0);
    for (int i : {0, 4}) EXPECT_GT(black[i], 0) << i;  // no colour, and past the colour list
    EXPECT_EQ(red[0] + red[3] + red[4], 0);
    EXPECT_EQ(black[1] + black[2] + black[3], 0);
}

TEST_F(TextViewColours, ScrolledIntoAWrappedLineAndDisabledAndReset) {
    DesignGuard design(false);
    GtkTextView v(host, 10, 150, 300, 290);
    v.editable = false;
    v.set_text(kText4, colours());
    v.top_row = 2;  // the second row of the wrapped line comes first
    v.draw();
    EXPECT_GT(row_ink(v, 1, kRed)[0], 0);
    EXPECT_GT(row_ink(v, 2, kBlue)[1], 0);

    clear();
    v.enabled = false;  // one colour for every row while disabled
    v.draw();
    EXPECT_EQ(row_ink(v, 3, kRed), std::vector<int>(3, 0));
    EXPECT_GT(row_ink(v, 1, v.disabled_fg)[0], 0);

    clear();
    v.enabled = true;
    v.set_text(kText4);  // a text without colours drops the earlier ones
    EXPECT_TRUE(v.line_colours.empty());
    v.draw();
    EXPECT_EQ(row_ink(v, 5, kRed), std::vector<int>(5, 0));
    EXPECT_EQ(row_ink(v, 5, kBlue), std::vector<int>(5, 0));
}

// "plain" and 29 r's: the selection runs from byte 2 of the first line over its line break to
// byte 10 of the second (six pixels a byte from x1 + 6).
TEST_F(TextViewColours, SelectionBehindTheTextInTheSelectedTextColour) {
    DesignGuard design(false);
    GtkTextView v(host, 10, 150, 300, 290);
    v.editable = false;
    v.set_text(kText4, colours());
    v.anchor = 2;
    v.cursor = 16;
    v.draw();
    XFontStruct* f = styles.resolve("").font;
    int lh = f->ascent + f->descent + 4, row0 = 150 + 6, row1 = row0 + lh, x = 10 + 6;
    uint32_t sel = widgets_test::rgb_of(v.selection_bg);
    EXPECT_NE(pixel(x + 2 * 6 - 1, row0 + 1), sel);  // before the anchor
    EXPECT_EQ(pixel(x + 2 * 6, row0 + 1), sel);
    EXPECT_EQ(pixel(x + 5 * 6 + 5, row0 + 1), sel);  // the line break: one blank after "plain"
    EXPECT_NE(pixel(x + 6 * 6, row0 + 1), sel);
    EXPECT_EQ(pixel(x, row1 + 1), sel);
    EXPECT_EQ(pixel(x + 10 * 6 - 1, row1 + lh - 1), sel);
    EXPECT_NE(pixel(x + 10 * 6, row1 + 1), sel);
    // The red line's selected bytes are drawn in the selected text colour, the rest stays red.
    support::RgbImage second = read(x, row1, x + 10 * 6 - 1, row1 + lh - 1);
    EXPECT_GT(count_colour(second, 0, lh - 1, v.selection_fg), 20);
    EXPECT_EQ(count_colour(second, 0, lh - 1, kRed), 0);
    support::RgbImage rest = read(x + 10 * 6, row1, x + 29 * 6, row1 + lh - 1);
    EXPECT_GT(count_colour(rest, 0, lh - 1, kRed), 20);
    EXPECT_EQ(count_colour(rest, 0, lh - 1, kText), 0);
}

}  // namespace
