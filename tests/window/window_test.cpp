// The window end to end: the built ringscan on the test's own Xvfb, driven with real pointer and
// key input (xdotool), its console echo compared with what the console command prints for the same
// arguments and the same fake kernel log, and its pixels checked where they are the point.
#include "support/xvfb.h"
#include "support/png_read.h"
#include "window_session.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/actions.h"
#include "app/gui_events.h"
#include "framework/theme.h"

namespace window_test {
namespace {

using support::RgbImage;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kFocus = 0x3C78C8;  // the entries' focus outline, 60 120 200
constexpr uint32_t kCaret = 0x141414;  // the entries' cursor line, 20 20 20
constexpr int kLinesY = 28, kFilterY = 66, kLevelY = 104, kEntryX = 440;

const std::string kLog =
    "[    0.100000] usb 1-1: new high-speed device found\n"
    "[    0.200000] usb  hub attached with two blanks\n"
    "[    0.300000] usb hub attached with one blank\n"
    "[    0.400000] eth0: warning: carrier lost\n"
    "[    0.500000] sda: error: I/O failure on sector 8\n";

uint32_t rgb(const BkRgb& c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

// The console command's output for the same arguments and the same fake log.
// "--logic run" hands the arguments to the console command verbatim, as the window does.
support::ProcessResult console(const std::vector<std::string>& args, const std::string& dmesg) {
    std::vector<std::string> verbatim = {"--logic", "run"};
    verbatim.insert(verbatim.end(), args.begin(), args.end());
    return support::run_ringscan(verbatim, dmesg);
}

// What the example data prints on the console.
std::string mock_echo() { return support::run_ringscan({"--logic", "mock"}).out; }

// Baseline of a one-line label 22 pixels high at `top`, drawn in the window font.
int label_baseline(Display* dpy, int top) {
    XFontStruct* f = window_font(dpy);
    int lh = f->ascent + f->descent + 2, base = top + (22 - lh) / 2 + f->ascent;
    XFreeFont(dpy, f);
    return base;
}

// Baseline of the view's row `i` (no design: padding 6).
int view_baseline(Display* dpy, int i) {
    XFontStruct* f = window_font(dpy);
    int base = 202 + 6 + i * (f->ascent + f->descent + 4) + f->ascent;
    XFreeFont(dpy, f);
    return base;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(text.substr(start, nl - start));
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

class GuiWindow : public support::XvfbTest {
protected:
    support::TempDir tmp;
    std::unique_ptr<support::FakeDmesg> fake_dmesg;
    void SetUp() override {
        support::XvfbTest::SetUp();
        set_log(kLog);
        fake_dmesg.reset(new support::FakeDmesg(tmp.file("log.txt")));
    }
    // The fake dmesg prints this file each time it runs.
    void set_log(const std::string& text) { support::write_file(tmp.file("log.txt"), text); }
    std::string dmesg_dir() const { return fake_dmesg->path(); }
    int status_base() { return label_baseline(dpy, 174); }
    int summary_base() { return label_baseline(dpy, 520); }
    bool status_shows(Session& s, const std::string& text) {
        std::string why;
        return s.wait_pixels([&](const RgbImage& img) {
            return shows_text(dpy, img, 22, status_base(), text, 60, why);
        });
    }
    bool summary_shows(Session& s, const std::string& text) {
        std::string why;
        return s.wait_pixels([&](const RgbImage& img) {
            return shows_text(dpy, img, 22, summary_base(), text, 60, why);
        });
    }
};

TEST(FocusRows, OnlyTheEntriesRangesMoveTheFocus) {
    struct Case { int x, y, row; };
    const Case cases[] = {{145, 43, 0}, {145, 12, 0}, {739, 30, 0}, {740, 30, -1}, {144, 30, -1},
                          {300, 44, -1}, {300, 49, -1}, {300, 50, 1}, {300, 81, 1}, {300, 88, 2},
                          {300, 119, 2}, {300, 120, -1}, {300, 11, -1}, {300, 300, -1}};
    for (const Case& c : cases) EXPECT_EQ(focus_row_at(c.x, c.y), c.row) << c.x << "," << c.y;
}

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
            return shows_text(dpy, img, 26, view_baseline(dpy, int(i)), rows[i], 12, why);
        })) << why;
    }
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, mock_echo());  // echoed once
    EXPECT_EQ(r.err, "");
}

TEST_F(GuiWindow, GeometryOptionsSizeTheWindow) {
    struct Case { std::vector<std::string> args; int x, y, w, h; };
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

TEST_F(GuiWindow, ButtonsAndEntriesRunTheActionsLikeThePersonClicks) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.click(415, 149));  // "Show example data"
    EXPECT_TRUE(status_shows(s, "mock data"));  // " (launch)" cleared away behind it
    ASSERT_TRUE(s.click(kEntryX, kLinesY));
    ASSERT_TRUE(s.type("3"));
    ASSERT_TRUE(s.key("Return"));
    EXPECT_TRUE(status_shows(s, "log: rc 0"));
    ASSERT_TRUE(s.click(kEntryX, kLevelY));
    ASSERT_TRUE(s.type("Warn"));
    ASSERT_TRUE(s.key("Return"));
    EXPECT_TRUE(status_shows(s, "log: bad level"));
    EXPECT_TRUE(summary_shows(s, "ringscan: unknown level Warn"));
    ASSERT_TRUE(s.click(240, 149));  // "Run selftest"
    EXPECT_TRUE(status_shows(s, "selftest: rc 0"));
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.status, 0);
    std::string mock = mock_echo();
    support::ProcessResult three = console({"-n", "3"}, dmesg_dir());
    support::ProcessResult self = console({"--selftest"}, dmesg_dir());
    EXPECT_EQ(r.out, mock + mock + three.out + self.out);
    EXPECT_EQ(r.err, three.err + "ringscan: unknown level Warn\n" + self.err);
}

// One entry typed into, then Return there.
struct EntryCase {
    const char* name;
    int entry_y;
    std::string typed;
    std::vector<std::string> console_args;  // what the window must run; empty: refused
    std::string error;                      // the refusal's line
    std::string status;
};

TEST_F(GuiWindow, ReturnInAnEntryRunsTheLogWithItsCheckedValue) {
    const std::string bad_lines = "ringscan: GUI lines must be between 0 and 500";
    const std::vector<EntryCase> cases = {
        {"lines with surrounding blanks", kLinesY, "  7  ", {"-n", "7"}, "", "log: rc 0"},
        {"filter with inner blanks", kFilterY, "  usb  hub ", {"-n", "20", "--filter", "usb  hub"},
         "", "log: rc 0"},
        {"level warn", kLevelY, "warn", {"-n", "20", "--level", "warn"}, "", "log: rc 0"},
        {"lines not a number", kLinesY, "abc", {"-n", "0"}, "", "log: rc 0"},
        {"filter taken as an option", kFilterY, "--verbose", {"-n", "20", "--filter", "--verbose"},
         "", "log: rc 2"},
        {"lines 501", kLinesY, "501", {}, bad_lines, "log: bad lines"},
        {"lines -1", kLinesY, "-1", {}, bad_lines, "log: bad lines"},
        {"level Warn", kLevelY, "Warn", {}, "ringscan: unknown level Warn", "log: bad level"},
    };
    const std::string mock = mock_echo();
    for (const EntryCase& c : cases) {
        Session s(dpy, {}, dmesg_dir());
        ASSERT_TRUE(s.ready()) << c.name;
        ASSERT_TRUE(s.click(kEntryX, c.entry_y));
        ASSERT_TRUE(s.type(c.typed));
        ASSERT_TRUE(s.key("Return"));
        EXPECT_TRUE(status_shows(s, c.status)) << c.name;
        if (!c.error.empty()) {
            EXPECT_TRUE(summary_shows(s, c.error)) << c.name;
        }
        const support::ProcessResult& r = s.close();
        EXPECT_EQ(r.status, 0) << c.name;
        if (c.console_args.empty()) {
            EXPECT_EQ(r.out, mock) << c.name;
            EXPECT_EQ(r.err, c.error + "\n") << c.name;
        } else {
            support::ProcessResult want = console(c.console_args, dmesg_dir());
            EXPECT_EQ(r.out, mock + want.out) << c.name;
            EXPECT_EQ(r.err, want.err) << c.name;
        }
    }
}

TEST_F(GuiWindow, BadLinesWinOverABadLevel) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.click(kEntryX, kLevelY));
    ASSERT_TRUE(s.type("Warn"));
    ASSERT_TRUE(s.click(kEntryX, kLinesY));
    ASSERT_TRUE(s.type("900"));
    ASSERT_TRUE(s.click(90, 149));  // "Show log"
    EXPECT_TRUE(status_shows(s, "log: bad lines"));
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.err, "ringscan: GUI lines must be between 0 and 500\n");
}

TEST_F(GuiWindow, KeysBeforeAnyClickReachNoEntry) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(xdotool({"mousemove", "--window", std::to_string(s.window()), "400",
                         "350"}));
    ASSERT_TRUE(s.type("7"));
    ASSERT_TRUE(s.key("Return"));
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.out, mock_echo());  // nothing ran
    EXPECT_EQ(r.err, "");
}

// Only the entry that receives the keys shows the focus outline and the cursor line.
TEST_F(GuiWindow, OneFocusedEntryAtATime) {
    auto focused = [](const RgbImage& img, int top) {
        return has_colour(img, 300, top - 2, 600, top + 3, kFocus);
    };
    auto caret = [](const RgbImage& img, int top) {
        return has_colour(img, 150, top + 4, 160, top + 28, kCaret);
    };
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.click(kEntryX, kLinesY));
    EXPECT_TRUE(s.wait_pixels([&](const RgbImage& img) {
        return focused(img, 12) && caret(img, 12) && !focused(img, 50);
    }));
    ASSERT_TRUE(s.click(kEntryX, kFilterY));
    EXPECT_TRUE(s.wait_pixels([&](const RgbImage& img) {
        return focused(img, 50) && caret(img, 50) && !focused(img, 12) && !caret(img, 12);
    }));
    // The lines entry's bottom edge lies outside the focus ranges: the filter keeps the focus.
    ASSERT_TRUE(s.click(kEntryX, 44));
    ASSERT_TRUE(s.type("hub"));
    ASSERT_TRUE(s.key("Return"));
    EXPECT_TRUE(status_shows(s, "log: rc 0"));
    RgbImage img;
    ASSERT_TRUE(s.settled(img));
    EXPECT_TRUE(focused(img, 50));
    EXPECT_FALSE(focused(img, 12));
    EXPECT_FALSE(caret(img, 12));
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.out, mock_echo() +
                         console({"-n", "20", "--filter", "hub"}, dmesg_dir()).out);
}

// A drag with the first button selects in the entry it started in; after the release, motion no
// longer moves the selection.
TEST_F(GuiWindow, DragSelectsUntilTheRelease) {
    constexpr uint32_t kSelection = 0xB4CDF5;  // 180 205 245
    auto selection_right = [](const RgbImage& img) {
        int right = -1;
        for (int x = 145; x < 740; ++x)
            if (img.pixel(x, 66) == kSelection) right = x;
        return right;
    };
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.click(kEntryX, kFilterY));
    ASSERT_TRUE(s.type("usb hub attached"));
    const std::string w = std::to_string(s.window());
    ASSERT_TRUE(xdotool({"mousemove", "--window", w, "153", "66", "mousedown", "1", "mousemove",
                         "--window", w, "200", "66", "mousemove", "--window", w, "213", "66",
                         "mouseup", "1", "mousemove", "--window", w, "600", "66"}));
    RgbImage img;
    EXPECT_TRUE(s.wait_pixels([&](const RgbImage& i) { return selection_right(i) > 200; }));
    ASSERT_TRUE(s.settled(img));
    EXPECT_GT(selection_right(img), 200);
    EXPECT_LT(selection_right(img), 230);  // ten bytes of six pixels from 153, not out to 600
    EXPECT_EQ(s.close().status, 0);
}

TEST_F(GuiWindow, LogLinesAreSanitizedAndTheSummaryCut) {
    const std::string tail(140, 'z');
    set_log("[    1.000000] carriage return here\r\n"
            "[    2.000000] caf\xc3\xa9 and \xe2\x82\xac sign\n"
            "[    3.000000] long " + tail + "\n");
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(s.click(90, 149));  // "Show log"
    EXPECT_TRUE(status_shows(s, "log: rc 0"));
    support::ProcessResult want = console({"-n", "20"}, dmesg_dir());
    std::vector<std::string> rows = split_lines(sanitize_display(want.out));
    ASSERT_GE(rows.size(), 4u);
    ASSERT_NE(rows[1].find("here?"), std::string::npos);
    ASSERT_NE(rows[2].find("caf?? and ??? sign"), std::string::npos);
    for (int i = 1; i <= 2; ++i) {
        std::string why;
        EXPECT_TRUE(s.wait_pixels([&](const RgbImage& img) {
            return shows_text(dpy, img, 26, view_baseline(dpy, i), rows[size_t(i)], 12, why);
        })) << why;
    }
    std::string summary = summary_of(want.out);
    ASSERT_EQ(summary.size(), 110u);
    EXPECT_EQ(summary, rows[3].substr(0, 110));
    EXPECT_TRUE(summary_shows(s, summary));
    const support::ProcessResult& r = s.close();
    EXPECT_EQ(r.out, mock_echo() + want.out);
}

// A covered part comes back on Expose in every render mode. A mark painted into the window from
// outside shows what repaints: retained copies the whole back buffer and immediate redraws it all
// (the mark goes), dirty copies only the exposed rectangle (the mark stays).
TEST_F(GuiWindow, ExposeAfterCoverRestoresTheWindow) {
    struct Case { const char* mode; std::vector<std::string> args; bool mark_stays; };
    const Case cases[] = {{"retained", {}, false}, {"immediate", {}, false}, {"dirty", {}, true},
                          {"retained", {"--theme", "nord"}, false}};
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
    const Case cases[] = {
        {"no theme", {}, {}, kWhite, 0xE1E1E1, kWhite, kWhite},
        {"nord, flat", {"--theme", "nord"}, {{"BRISK_ROUNDED", "0"}}, rgb(nord->bg),
         rgb(nord->surface), rgb(nord->surface), rgb(nord->surface)},
    };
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
    struct Case { const char* name; std::vector<std::string> theme; uint32_t bg; };
    const Case cases[] = {{"plain", {}, kWhite},
                          {"nord", {"--theme", "nord"}, rgb(bk_theme_find("nord")->bg)},
                          {"github-light", {"--theme", "github-light"},
                           rgb(bk_theme_find("github-light")->bg)}};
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
    EXPECT_NE(all.find("shutdown"), std::string::npos) << all;
}

TEST(WindowRoad, CannotOpenDisplay) {
    support::ProcessSpec spec = gui_spec({}, "", {{"DISPLAY", ":31999"}});
    spec.set_env = {{"DISPLAY", ":31999"}};
    support::ProcessResult r = support::run_process(spec);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ringscan: cannot open display\n");
}

}  // namespace
}  // namespace window_test
