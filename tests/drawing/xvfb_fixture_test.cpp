// The test server itself: it starts, exports DISPLAY, and reads back what was drawn.
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

namespace {

using support::XvfbTest;

TEST_F(XvfbTest, ServerStartsAndExportsDisplay) {
    ASSERT_NE(getenv("DISPLAY"), nullptr);
    EXPECT_EQ(support::shared_display_name(), getenv("DISPLAY"));
    EXPECT_EQ(DisplayWidth(dpy, DefaultScreen(dpy)), 1280);
    EXPECT_EQ(DefaultDepth(dpy, DefaultScreen(dpy)), 24);
}

TEST_F(XvfbTest, ReadsBackAFilledRectangle) {
    Window win = support::make_window(dpy, 0, 0, 40, 30, 0xffffff);
    XSetForeground(dpy, DefaultGC(dpy, 0), 0x336699);
    XFillRectangle(dpy, win, DefaultGC(dpy, 0), 5, 5, 10, 10);
    support::RgbImage img;
    std::string err;
    ASSERT_TRUE(support::read_rgb(dpy, win, 0, 0, 40, 30, img, err)) << err;
    EXPECT_EQ(img.pixel(5, 5), 0x336699u);
    EXPECT_EQ(img.pixel(14, 14), 0x336699u);
    EXPECT_EQ(img.pixel(15, 15), 0xffffffu);
    XDestroyWindow(dpy, win);
}

TEST(XvfbServer, EightBitScreenOffersPseudoColor) {
    support::XvfbServer server;
    std::string err;
    ASSERT_TRUE(server.start("640x480x8", err)) << err;
    Display* dpy = support::open_display(server.display_name());
    ASSERT_NE(dpy, nullptr);
    EXPECT_EQ(DefaultDepth(dpy, DefaultScreen(dpy)), 8);
    EXPECT_EQ(DefaultVisual(dpy, DefaultScreen(dpy))->c_class, PseudoColor);
    XCloseDisplay(dpy);
}

}  // namespace
