// The window end to end: the built ringscan on the test's own Xvfb, its size and place, its looks
// with and without a theme, its repaint after being covered, the background service beside it
// (screenshot, CSV log) and the run without a display.
#include "gui_window.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/window/headless_actions.h"

namespace window_test {
namespace {

TEST_F(GuiWindow, OpensWithTheExampleDataAndClosesOnDeleteRequest) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    XWindowAttributes wa;
    ASSERT_TRUE(XGetWindowAttributes(dpy, s.window(), &wa));
    EXPECT_EQ(wa.width, 760);
    EXPECT_EQ(wa.height, 560);
    EXPECT_EQ(wa.x, 20);
    EXPECT_EQ(wa.y, 20);
    EXPECT_TRUE(status_shows(s, "mock data (launch)"));
    EXPECT_TRUE(summary_shows(s, "example kernel log, 5 lines info..emerg"));
    // The view shows the example lines without their colour codes.
    std::vector<std::string> rows = split_lines(sanitize_display(mock_echo()));
    ASSERT_EQ(rows.size(), 7u);
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].find('\x1b'), std::string::npos);
        std::string why;
        EXPECT_TRUE(s.wait_pixels([&](const RgbImage& img) {
            return shows_text(dpy, img, 26, view_baseline(dpy, int(i)), rows[i], 12, why,
                              row_font_name(rows[i]));
        })) << why;
    }
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, mock_echo());  // echoed once
    EXPECT_EQ(r.err, "");
}

TEST_F(GuiWindow, GeometryOptionsSizeTheWindow) {
    struct Case {
        std::vector<std::string> args;
        int x, y, w, h;
    };
    const int scr = DefaultScreen(dpy);
    const int sw = DisplayWidth(dpy, scr), sh = DisplayHeight(dpy, scr);
    const Case cases[] = {{{"--geometry", "800x600"}, 20, 20, 800, 600},
                          {{"--fullscreen"}, 0, 0, sw - 2, sh - 2}};
    for (const Case& c : cases) {
        Session s(dpy, c.args, dmesg_dir());
        ASSERT_TRUE(s.ready()) << c.args[0];
        XWindowAttributes wa;
        ASSERT_TRUE(XGetWindowAttributes(dpy, s.window(), &wa));
        EXPECT_EQ(wa.x, c.x) << c.args[0];
        EXPECT_EQ(wa.y, c.y) << c.args[0];
        EXPECT_EQ(wa.width, c.w) << c.args[0];
        EXPECT_EQ(wa.height, c.h) << c.args[0];
        EXPECT_EQ(s.close().status, 0);
    }
}

// A covered part comes back on Expose in every render mode. A mark painted into the window from
// outside shows what repaints: retained copies the whole back buffer and immediate redraws it all
// (the mark goes), dirty copies only the exposed rectangle (the mark stays).
TEST_F(GuiWindow, ExposeAfterCoverRestoresTheWindow) {
    // clang-format off
    struct Case { const char* mode; std::vector<std::string> args; bool mark_stays; };
    const Case cases[] = {{"retained", {}, false}, {"immediate", {}, false}, {"dirty", {}, true},
                          {"retained", {"--theme", "nord"}, false}};
    // clang-format on
    for (const Case& c : cases) {
        Session s(dpy, c.args, dmesg_dir(), {{"BRISK_RENDER_MODE", c.mode}});
        ASSERT_TRUE(s.ready()) << c.mode;
        RgbImage before;
        ASSERT_TRUE(s.settled(before)) << c.mode;
        GC gc = XCreateGC(dpy, s.window(), 0, nullptr);
        XSetForeground(dpy, gc, BlackPixel(dpy, 0));
        XFillRectangle(dpy, s.window(), gc, 600, 300, 50, 50);  // outside the cover below
        XFreeGC(dpy, gc);
        Window cover = support::make_window(dpy, 100, 150, 400, 300, BlackPixel(dpy, 0));
        XDestroyWindow(dpy, cover);
        XSync(dpy, False);
        auto restored_but_mark = [&](const RgbImage& img) {
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x) {
                    bool in_mark = x >= 600 && x < 650 && y >= 300 && y < 350;
                    uint32_t want = in_mark && c.mark_stays ? 0 : before.pixel(x, y);
                    if (img.pixel(x, y) != want) return false;
                }
            return true;
        };
        EXPECT_TRUE(s.wait_pixels(restored_but_mark)) << c.mode;
        RgbImage after;
        ASSERT_TRUE(s.settled(after));
        EXPECT_TRUE(restored_but_mark(after)) << c.mode;
        EXPECT_EQ(s.close().status, 0) << c.mode;
    }
}

TEST_F(GuiWindow, ThemeColoursTheWindowAndTheForm) {
    const BkTheme* nord = bk_theme_find("nord");
    ASSERT_NE(nord, nullptr);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> env;
        uint32_t window_bg, button, entry, view;
    };
    // clang-format off
    const Case cases[] = {
        {"no theme", {}, {}, kWhite, 0xE1E1E1, kWhite, kWhite},
        {"nord, flat", {"--theme", "nord"}, {{"BRISK_ROUNDED", "0"}}, rgb(nord->bg),
         rgb(nord->surface), rgb(nord->surface), rgb(nord->surface)},
    };
    // clang-format on
    for (const Case& c : cases) {
        Session s(dpy, c.args, dmesg_dir(), c.env);
        ASSERT_TRUE(s.ready()) << c.name;
        RgbImage img;
        ASSERT_TRUE(s.settled(img)) << c.name;
        EXPECT_EQ(img.pixel(3, 3), c.window_bg) << c.name;
        EXPECT_EQ(img.pixel(30, 160), c.button) << c.name;
        EXPECT_EQ(img.pixel(735, 28), c.entry) << c.name;
        EXPECT_EQ(img.pixel(735, 500), c.view) << c.name;
        EXPECT_EQ(s.close().status, 0) << c.name;
    }
}

TEST_F(GuiWindow, CardsUseTheThemeOverItsBackground) {
    const BkTheme* nord = bk_theme_find("nord");
    Session s(dpy, {"--theme", "nord"}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    RgbImage img;
    ASSERT_TRUE(s.settled(img));
    EXPECT_EQ(img.pixel(3, 3), rgb(nord->bg));
    // The view's card runs from the lightened surface at its top to the darkened one at its foot.
    auto near = [](uint32_t a, const BkRgb& b) {
        return std::abs(int(a >> 16) - b.r) < 16 && std::abs(int(a >> 8 & 255) - b.g) < 16 &&
               std::abs(int(a & 255) - b.b) < 16;
    };
    EXPECT_TRUE(near(img.pixel(700, 400), nord->surface));
    EXPECT_TRUE(near(img.pixel(700, 28), nord->surface));
    EXPECT_EQ(s.close().status, 0);
}

// The background service's screenshot of the window road, without a theme, dark and light. With
// RINGSCAN_WINDOW_SHOTS set to a directory, the pictures are kept there to be looked at.
TEST_F(GuiWindow, ScreenshotShowsTheFormInEachLook) {
    // clang-format off
    struct Case { const char* name; std::vector<std::string> theme; uint32_t bg; };
    const Case cases[] = {{"plain", {}, kWhite},
                          {"nord", {"--theme", "nord"}, rgb(bk_theme_find("nord")->bg)},
                          {"github-light", {"--theme", "github-light"},
                           rgb(bk_theme_find("github-light")->bg)}};
    // clang-format on
    const char* keep = std::getenv("RINGSCAN_WINDOW_SHOTS");
    for (const Case& c : cases) {
        std::string path = keep ? std::string(keep) + "/window-" + c.name + ".png"
                                : tmp.file(std::string(c.name) + ".png");
        std::vector<std::string> args = c.theme;
        args.insert(args.end(), {"--screenshot", path});
        Session s(dpy, args, dmesg_dir());
        const support::ProcessResult& r = s.wait_end();
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        PngPixels png;
        std::string err;
        ASSERT_TRUE(png_read_rgb(path, png, err)) << err;
        EXPECT_EQ(png.width, kWidth) << c.name;
        EXPECT_EQ(png.height, kHeight) << c.name;
        EXPECT_EQ(png.at(3, 3), c.bg) << c.name;
        EXPECT_NE(png.at(30, 160), c.bg) << c.name;  // a button
    }
}

// --logging starts the background service from the window: the log gets its rows while the window
// runs and the closing row when it is closed.
TEST_F(GuiWindow, LoggingRunsBesideTheWindow) {
    std::string log = tmp.file("samples.csv");
    Session s(dpy, {"--logging", log, "--interval", "0.2"}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    EXPECT_TRUE(wait_until([&] {
        std::ifstream f(log);
        std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        return all.find("uptime_seconds") != std::string::npos &&
               all.find("sample") != std::string::npos;
    }));
    EXPECT_EQ(s.close().status, 0);
    std::ifstream f(log);
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<std::string> rows = split_lines(all);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const std::string& l) { return l.find(",shutdown,") != l.npos; }),
              1)
        << all;
    EXPECT_NE(rows.back().find(",ringscan,shutdown,,"), std::string::npos) << all;
}

TEST(WindowRoad, CannotOpenDisplay) {
    support::Launch launch = gui_launch({}, "", {{"DISPLAY", ":31999"}});
    launch.set_env = {{"DISPLAY", ":31999"}};
    support::ProcessResult r = support::run_process(launch);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ringscan: cannot open display\n");
}

}  // namespace
}  // namespace window_test
