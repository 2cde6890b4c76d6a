// The view as a log viewer, its colours: each line's severity is read from the result's lines, and
// every theme (and the plain look) draws the severity rows of the example data in its own level
// colours, readable against the view's background as drawn.
#include "gui_window.h"

#include <string>
#include <vector>

#include "app/window/headless_actions.h"
#include "support/contrast.h"
#include "support/line_tags.h"

namespace window_test {
namespace {

using support::line_levels;

TEST(LineLevels, TheTagThatBeginsEachLine) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> ranks;
    };
    // clang-format off
    const Case cases[] = {
        {"every tag", "[emerg] a\n[alert] b\n[crit] c\n[err] d\n[warn] e\n[notice] f\n[info] g\n"
                      "[debug] h", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"summary, kernel line, closing line", "kernel log: 1\n[err] x\nselftest: ok\n",
         {-1, 3, -1, -1}},
        {"only at the start", " [err] x\nx [err] y", {-1, -1}},
        {"the blank belongs to the tag", "[err]x\n[err]\n[err] ", {-1, -1, 3}},
        {"not a level name", "[error] x\n[Err] x\n[    1.000000] x", {-1, -1, -1}},
        {"empty text", "", {-1}},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(line_levels(c.text), c.ranks) << c.name;
}

// The example data's rows: 0 summary, 1 info, 2 notice, 3 warn, 4 err, 5 emerg, 6 closing line.
struct LevelRow {
    int row;
    const char* level;
    BkRgb BkLevelColours::*colour;
};
const LevelRow kLevelRows[] = {{2, "notice", &BkLevelColours::notice},
                               {3, "warn", &BkLevelColours::warn},
                               {4, "err", &BkLevelColours::err},
                               {5, "emerg", &BkLevelColours::crit}};

// Top of the view's row `i`: the design's padding (14) with a theme, else 6.
int row_top(Display* dpy, int i, bool themed) {
    XFontStruct* f = window_font(dpy);
    int top = 202 + (themed ? 14 : 6) + i * (f->ascent + f->descent + 4);
    XFreeFont(dpy, f);
    return top;
}

int count_in_row(const RgbImage& img, int top, int height, uint32_t colour) {
    int n = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = 26; x < 720; ++x) n += img.pixel(x, y) == colour;
    return n;
}

void check_look(Session& s, Display* dpy, const char* name, const BkTheme* theme) {
    RgbImage img;
    ASSERT_TRUE(s.settled(img)) << name;
    const BkLevelColours& set = theme ? theme->level_fg : kBkPlainLevelColours;
    XFontStruct* f = window_font(dpy);
    int lh = f->ascent + f->descent + 4, mid = 2 + f->ascent / 2;
    XFreeFont(dpy, f);
    for (const LevelRow& r : kLevelRows) {
        uint32_t want = rgb(set.*r.colour);
        int top = row_top(dpy, r.row, theme != nullptr);
        EXPECT_GT(count_in_row(img, top, lh, want), 20) << name << " " << r.level;
        EXPECT_EQ(count_in_row(img, row_top(dpy, 1, theme != nullptr), lh, want), 0)
            << name << " " << r.level << " on the info row";
        // Against the view's background beside the text, at the height of the glyphs.
        uint32_t bg = img.pixel(730, top + mid);
        EXPECT_GE(support::contrast(want, bg), 4.5) << name << " " << r.level;
    }
}

TEST_F(GuiWindow, EveryThemeDrawsTheSeverityRowsInItsColours) {
    {
        Session s(dpy, {}, dmesg_dir());
        ASSERT_TRUE(s.ready());
        check_look(s, dpy, "plain", nullptr);
        EXPECT_EQ(s.close().status, 0);
    }
    for (const BkTheme& t : kBkThemes) {
        Session s(dpy, {"--theme", t.name}, dmesg_dir());
        ASSERT_TRUE(s.ready()) << t.name;
        check_look(s, dpy, t.name, &t);
        EXPECT_EQ(s.close().status, 0) << t.name;
    }
}

}  // namespace
}  // namespace window_test
