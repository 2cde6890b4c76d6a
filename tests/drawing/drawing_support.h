// Shared pieces of the drawing tests: a fixture with the design switched on and restored, styles
// with TrueColor pixels, and the expected composition of a card image over known screen pixels.
#pragma once

#include "tests/support/xvfb.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/design.h"
#include "widgets/xf_draw.h"

namespace drawing {

inline uint32_t rgb_of(Srgb c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b); }

// A style whose pixels are the TrueColor values of its colours (as on the 24-bit test screen).
inline SStyle style(Srgb bg, Srgb border, int radius, int border_width) {
    SStyle s;
    s.bg = bg;
    s.border = border;
    s.bg_pixel = rgb_of(bg);
    s.border_pixel = rgb_of(border);
    s.has_rgb = true;
    s.radius = radius;
    s.border_width = border_width;
    return s;
}

// The design in force (the applied metrics with a dark theme's shadow), BRISK_ROUNDED unset.
class DrawingTest : public support::XvfbTest {
protected:
    void SetUp() override {
        support::XvfbTest::SetUp();
        saved_ = xf::design_ref();
        xf::design_ref() = xf::Design{};
        xf::design_ref().enabled = true;
        xf::design_ref().card_shadow_alpha = 0.45;
        xf::design_ref().bg = Srgb{13, 17, 23};
        unsetenv("BRISK_ROUNDED");
        gc = DefaultGC(dpy, DefaultScreen(dpy));
    }
    void TearDown() override {
        xf::design_ref() = saved_;
        unsetenv("BRISK_ROUNDED");
        if (win) XDestroyWindow(dpy, win);
        XSync(dpy, False);
    }
    support::RgbImage read(int x, int y, int w, int h) {
        support::RgbImage img;
        std::string err;
        EXPECT_TRUE(support::read_rgb(dpy, win, x, y, w, h, img, err)) << err;
        return img;
    }

    Window win = 0;
    GC gc = nullptr;

private:
    xf::Design saved_;
};

// draw_card's composition of an alpha pixel over a screen pixel (0xRRGGBB).
inline uint32_t over(uint32_t s, uint32_t d) {
    uint32_t a = s >> 24, out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out |= ((sc * a + dc * (255 - a)) / 255) << shift;
    }
    return out;
}

}  // namespace drawing
