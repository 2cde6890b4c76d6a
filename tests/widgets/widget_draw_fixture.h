// A private Xvfb window with a real style manager ("fixed" font, 6 pixels a character, grey face,
// black text) for the widget drawing tests, and reading its pixels back.
#pragma once

#include "tests/support/xvfb.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "framework/style.h"
#include "widgets/widget.h"

namespace widgets_test {

const Srgb kFace = {200, 200, 200};
const Srgb kActive = {30, 60, 200};
const Srgb kBorder = {0, 0, 0};
const Srgb kText = {0, 0, 0};

inline uint32_t rgb_of(Srgb c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b); }

class WidgetDrawTest : public support::XvfbTest {
protected:
    void SetUp() override {
        support::XvfbTest::SetUp();
        int screen = DefaultScreen(dpy);
        win = support::make_window(dpy, 0, 0, 400, 320, WhitePixel(dpy, screen));
        styles.display = dpy;
        styles.window = win;
        styles.screen = screen;
        styles.gc = DefaultGC(dpy, screen);
        styles.add_style_ex("default", kFace, kActive, kBorder, kText, 0, 1, "fixed");
        ASSERT_EQ(styles.styles.size(), 1u);
        host = WidgetHost{dpy, screen, win, styles.gc, &styles};
    }
    void TearDown() override {
        if (win) XDestroyWindow(dpy, win);
        XSync(dpy, False);
    }
    support::RgbImage read(int x1, int y1, int x2, int y2) {
        support::RgbImage img;
        std::string err;
        EXPECT_TRUE(support::read_rgb(dpy, win, x1, y1, x2 - x1 + 1, y2 - y1 + 1, img, err)) << err;
        return img;
    }
    uint32_t pixel(int x, int y) { return read(x, y, x, y).pixel(0, 0); }
    void clear() { XClearWindow(dpy, win); }

    Window win = 0;
    SStyle_Manager styles;
    WidgetHost host;
};

inline bool near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (std::abs(d) > tolerance) return false;
    }
    return true;
}

// How many pixels of rows y0 to y1 (inclusive) of an image have the colour.
inline int count_colour(const support::RgbImage& img, int y0, int y1, Srgb colour) {
    int n = 0;
    for (int y = std::max(y0, 0); y <= y1 && y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) n += img.pixel(x, y) == rgb_of(colour);
    return n;
}

}  // namespace widgets_test
