// A redraw made while another client's window covers part of the form: once the cover is gone the
// window shows exactly what a run without the cover shows, in every render mode, with and without
// a theme. The cover is a plain window of the test's own X connection, mapped over the status
// label and the top of the view while "Show example data" replaces what "Show log" showed.
#include "gui_window.h"

#include <string>
#include <vector>

namespace window_test {
namespace {

constexpr int kCoverX = 30, kCoverY = 188, kCoverW = 420, kCoverH = 70;  // on the root window

struct CoverCase {
    const char* mode;
    std::vector<std::string> args;
};

class CoveredRedraw : public GuiWindow {
protected:
    // Clicks at (x, y) and waits until the window has changed and settled again.
    bool click_and_settle(Session& s, int x, int y) {
        RgbImage before, after;
        return s.settled(before) && s.click(x, y) &&
               s.wait_pixels([&](const RgbImage& img) { return img.rgb != before.rgb; }) &&
               s.settled(after);
    }
    // Waits for the run's first frame and clicks "Show log" (the fake log).
    bool show_log_in(Session& s) { return s.ready() && click_and_settle(s, 90, 149); }
    // The cover's rectangle in the window's coordinates.
    void cover_in_window(Window win, int& x0, int& y0) {
        Window child;
        XTranslateCoordinates(dpy, DefaultRootWindow(dpy), win, kCoverX, kCoverY, &x0, &y0, &child);
    }
    // Counts the pixels that differ from `want`, leaving out the rectangle (x0, y0, w, h).
    static long differing(const RgbImage& got, const RgbImage& want, int x0 = 0, int y0 = 0,
                          int w = 0, int h = 0) {
        long n = 0;
        for (int y = 0; y < want.height; ++y)
            for (int x = 0; x < want.width; ++x) {
                bool skipped = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
                n += !skipped && got.pixel(x, y) != want.pixel(x, y);
            }
        return n;
    }
    RgbImage uncovered_run(const CoverCase& c) {
        Session s(dpy, c.args, dmesg_dir(), {{"BRISK_RENDER_MODE", c.mode}});
        RgbImage shown;
        EXPECT_TRUE(show_log_in(s));
        EXPECT_TRUE(click_and_settle(s, 415, 149));  // "Show example data"
        EXPECT_TRUE(s.settled(shown));
        EXPECT_EQ(s.close().status, 0);
        return shown;
    }
};

TEST_F(CoveredRedraw, AfterTheUncoverTheWindowShowsWhatAnUncoveredRunShows) {
    const CoverCase cases[] = {{"retained", {}},
                               {"dirty", {}},
                               {"immediate", {}},
                               {"retained", {"--theme", "nord"}},
                               {"dirty", {"--theme", "nord"}},
                               {"immediate", {"--theme", "nord"}}};
    for (const CoverCase& c : cases) {
        std::string name = std::string(c.mode) + (c.args.empty() ? "" : " " + c.args[1]);
        RgbImage want = uncovered_run(c);
        Session s(dpy, c.args, dmesg_dir(), {{"BRISK_RENDER_MODE", c.mode}});
        ASSERT_TRUE(show_log_in(s)) << name;
        int x0, y0;
        cover_in_window(s.window(), x0, y0);
        Window cover = support::make_window(dpy, kCoverX, kCoverY, kCoverW, kCoverH, 0x00FF00);
        ASSERT_TRUE(s.click(415, 149)) << name;  // "Show example data", beside the cover
        // The redraw is done once the window shows the example data around the cover.
        EXPECT_TRUE(s.wait_pixels([&](const RgbImage& img) {
            return differing(img, want, x0, y0, kCoverW, kCoverH) == 0;
        })) << name;
        XUnmapWindow(dpy, cover);
        XDestroyWindow(dpy, cover);
        XSync(dpy, False);
        RgbImage after;
        ASSERT_TRUE(s.settled(after)) << name;
        EXPECT_EQ(differing(after, want), 0) << name << ": pixels differ after the uncover";
        EXPECT_EQ(s.close().status, 0) << name;
    }
}

}  // namespace
}  // namespace window_test
