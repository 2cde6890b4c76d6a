// A read-back of an area off the screen must not end the program; other X errors still do.
#include "tests/drawing/drawing_support.h"

#include <stdlib.h>
#include <unistd.h>

#include "tests/support/run_process.h"

namespace {

using drawing::DrawingTest;

const Srgb kBg{100, 150, 200};
const Srgb kBorder{10, 20, 30};
const uint32_t kWindowBg = 0x802020;

// A themed window larger than the 1280x1024 screen, with cards reaching past its edge.
class LargerThanScreen : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        xf::design_ref().bg = Srgb{1, 2, 3};
        win = support::make_window(dpy, 0, 0, 1400, 1100, kWindowBg);
        xf::card_cache().clear();
    }
};

TEST_F(LargerThanScreen, CardPastTheEdgeIsDrawnOpaqueOverTheBackdrop) {
    SStyle s = drawing::style(kBg, kBorder, 6, 1);
    const int x1 = 1200, y1 = 950, x2 = 1350, y2 = 1050;
    const xf::BodyFill fill = xf::fill_rounded_rect(dpy, win, gc, s, x1, y1, x2, y2);
    XSync(dpy, False);
    EXPECT_EQ(fill.drawn, 1);
    // The part on the screen shows the opaque rendering over the backdrop, unclipped at X0, Y0.
    ASSERT_EQ(xf::card_cache().size(), 1u);
    xf::CardSpec key = xf::card_cache().begin()->first;
    int w = 0, h = 0, m = xf::card_margin(key);
    std::vector<uint32_t> opaque = xf::render_card(key, w, h);
    int X0 = x1 - m, Y0 = y1 - m;
    support::RgbImage img = read(X0, Y0, 1280 - X0, 1024 - Y0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            ASSERT_EQ(img.pixel(x, y), opaque[y * w + x]) << x << "," << y;
    EXPECT_EQ(img.pixel(m, m), 0x010203u) << "the corner shows the backdrop, not the window";
    EXPECT_EQ(read(X0 - 1, Y0, 1, 1).pixel(0, 0), kWindowBg);
    // A screenshot-style read-back of the whole window fails cleanly instead of exiting.
    support::RgbImage whole;
    std::string err;
    EXPECT_FALSE(support::read_rgb(dpy, win, 0, 0, 1400, 1100, whole, err));
    // And the connection still works.
    xf::draw_polished_control(dpy, win, gc, s, 1250, 1000, 1390, 1090);
    EXPECT_EQ(read(10, 10, 1, 1).pixel(0, 0), kWindowBg);
}

TEST_F(LargerThanScreen, CardOnTheScreenPartStillComposes) {
    SStyle s = drawing::style(kBg, kBorder, 6, 1);
    xf::fill_rounded_rect(dpy, win, gc, s, 100, 100, 300, 160);
    EXPECT_EQ(read(100, 100, 1, 1).pixel(0, 0), kWindowBg) << "corner shows the window";
}

// The whole program: a themed window larger than the screen draws its cards past the edge and is
// still running when its screenshot (which cannot read an off-screen area) reports the failure.
TEST(LargerThanScreenProgram, DrawsAndReportsTheScreenshotFailure) {
    ASSERT_NE(support::shared_display(), nullptr) << support::shared_error();
    char dir[] = "/tmp/ringscan-drawing-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string shot = std::string(dir) + "/shot.png";
    support::Launch launch;
    launch.args = {"--theme", "dracula", "--geometry", "1400x1100", "--screenshot", shot};
    launch.unset_env = {"BRISK_ROUNDED"};
    launch.timeout_seconds = 30;
    support::ProcessResult r = support::run_process(launch);
    EXPECT_EQ(r.failure, "");
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("error: XGetImage failed"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("X Error"), std::string::npos) << r.err;
    EXPECT_NE(access(shot.c_str(), F_OK), 0);
    unlink(shot.c_str());
    rmdir(dir);
}

// Everything except BadMatch of GetImage goes to Xlib's default handler, which exits.
TEST(XErrorsDeathTest, OtherErrorsStillEndTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Display* dpy = support::shared_display();
            XFreePixmap(dpy, 0x7ffff0);
            XSync(dpy, False);
        },
        testing::ExitedWithCode(1), "BadPixmap");
    EXPECT_EXIT(
        {
            Display* dpy = support::shared_display();
            Window win = support::make_window(dpy, 0, 0, 20, 20, 0);
            Pixmap one_bit = XCreatePixmap(dpy, win, 20, 20, 1);
            XCopyArea(dpy, one_bit, win, DefaultGC(dpy, 0), 0, 0, 10, 10, 0, 0);
            XSync(dpy, False);
        },
        testing::ExitedWithCode(1), "BadMatch");
}

}  // namespace
