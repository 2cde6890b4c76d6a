// The view as a log viewer, its scrolling: after an action the newest lines are in view, as
// `tail` shows them, and the status label tells which rows; the wheel moves the rows by three
// within the text, and Ctrl+Home and Ctrl+End go to the first and the last line.
#include "gui_window.h"

#include <string>
#include <vector>

#include "app/window/headless_actions.h"

namespace window_test {
namespace {

constexpr int kVisibleRows = 17;  // (310 - 2 * 6) / 17 with the window font

std::string numbered_log(int n) {
    std::string log;
    for (int i = 1; i <= n; ++i)
        log += "[" + std::string(i < 10 ? "    " : "   ") + std::to_string(i) +
               ".000000] probe line " + std::to_string(i) + "\n";
    return log;
}

class ViewScroll : public GuiWindow {
protected:
    std::vector<std::string> rows;  // the view's lines, as the console command's output gives them

    // Rows 1, 8 and 15 of the view (row 0 may carry the caret after Ctrl+Home, row 16 is the empty
    // one at the end) show the lines from `top` on.
    void expect_rows_from(Session& s, int top, const char* when) {
        for (int p : {1, kVisibleRows / 2, kVisibleRows - 2}) {
            std::string why;
            EXPECT_TRUE(s.wait_pixels([&](const RgbImage& img) {
                return shows_text(dpy, img, 26, view_baseline(dpy, p), rows[size_t(top + p)], 12,
                                  why);
            })) << when
                << ": " << why;
        }
    }
    bool wheel(Session& s, int button) {
        return xdotool({"mousemove", "--window", std::to_string(s.window()), "400", "350", "click",
                        std::to_string(button)});
    }
};

TEST_F(ViewScroll, NewestLinesInViewAfterShowLogThenTheWheel) {
    set_log(numbered_log(60));
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.click(kEntryX, kLinesY));
    ASSERT_TRUE(s.type("40"));
    ASSERT_TRUE(s.click(90, 149));  // "Show log"
    ASSERT_TRUE(action_status_shows(s, "log: rc 0"));
    rows = split_lines(sanitize_display(console({"-n", "40"}, dmesg_dir()).out));
    ASSERT_EQ(rows.size(), 41u);
    rows.push_back("");  // the empty row after the last line break
    // 42 rows in all: the last 17 show, the newest kernel line just above the empty one.
    const int bottom = 42 - kVisibleRows;
    expect_rows_from(s, bottom, "after Show log");
    ASSERT_NE(rows[size_t(bottom + kVisibleRows - 2)].find("probe line 60"), std::string::npos);
    // The place counts the 41 rows of text, not the empty one after them.
    EXPECT_TRUE(status_shows(s, "log: rc 0 (rows 26-41 of 41)"));

    ASSERT_TRUE(wheel(s, 4));
    expect_rows_from(s, bottom - 3, "one notch up");
    EXPECT_TRUE(status_shows(s, "log: rc 0 (rows 23-39 of 41)"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(wheel(s, 5));
    expect_rows_from(s, bottom, "three notches down, held at the end");
    EXPECT_EQ(s.close().status, 0);
}

TEST_F(ViewScroll, ControlHomeAndEndGoToTheFirstAndTheLastLine) {
    set_log(numbered_log(30));
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.click(90, 149));  // "Show log": the last 20 lines
    ASSERT_TRUE(action_status_shows(s, "log: rc 0"));
    rows = split_lines(sanitize_display(console({"-n", "20"}, dmesg_dir()).out));
    rows.push_back("");
    const int bottom = int(rows.size()) - kVisibleRows;
    ASSERT_GT(bottom, 0);
    expect_rows_from(s, bottom, "after Show log");
    ASSERT_TRUE(s.click(400, 350));  // the view takes the keys
    ASSERT_TRUE(s.key("ctrl+Home"));
    expect_rows_from(s, 0, "Ctrl+Home");
    ASSERT_TRUE(s.key("ctrl+End"));
    expect_rows_from(s, bottom, "Ctrl+End");
    EXPECT_EQ(s.close().status, 0);
}

}  // namespace
}  // namespace window_test
