// The flat and card looks as pixels on the real X server.
#include "tests/drawing/drawing_support.h"

#include <cmath>
#include <cstdlib>

namespace {

using drawing::DrawingTest;
using drawing::rgb_of;

const Srgb kBg{100, 150, 200};
const Srgb kBorder{10, 20, 30};
const uint32_t kScreenLeft = 0x802020;  // what is on the window before a card
const uint32_t kScreenRight = 0x208020;

class FlatLook : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        xf::design_ref().enabled = false;
        win = support::make_window(dpy, 0, 0, 200, 120, 0xffffff);
    }
};

TEST_F(FlatLook, RoundedFillAndOutline) {
    SStyle s = drawing::style(kBg, kBorder, 6, 1);
    const xf::BodyFill fill = xf::fill_rounded_rect(dpy, win, gc, s, 20, 20, 120, 70);
    support::RgbImage img = read(0, 0, 200, 120);
    EXPECT_EQ(img.pixel(70, 45), rgb_of(kBg));
    EXPECT_EQ(img.pixel(26, 20), rgb_of(kBg)) << "top band starts r in";
    EXPECT_EQ(img.pixel(20, 45), rgb_of(kBg)) << "middle band spans the width";
    EXPECT_EQ(img.pixel(20, 20), 0xffffffu) << "corner outside the arc";
    EXPECT_EQ(img.pixel(120, 45), 0xffffffu) << "x2 is exclusive for the fill";
    EXPECT_EQ(fill.drawn, 0);

    xf::draw_rounded_outline(dpy, win, gc, s, 20, 20, 120, 70, fill);
    img = read(0, 0, 200, 120);
    EXPECT_EQ(img.pixel(70, 20), rgb_of(kBorder));
    EXPECT_EQ(img.pixel(120, 45), rgb_of(kBorder));
    EXPECT_EQ(img.pixel(70, 70), rgb_of(kBorder));
    EXPECT_EQ(img.pixel(20, 45), rgb_of(kBorder));
    EXPECT_EQ(img.pixel(20, 20), 0xffffffu);
    EXPECT_EQ(img.pixel(70, 45), rgb_of(kBg));
}

TEST_F(FlatLook, PlainRectangleWhenTheRadiusDoesNotFit) {
    for (int radius : {0, 25}) {  // 2 x 25 is not below the 50 pixel height
        XClearWindow(dpy, win);
        SStyle s = drawing::style(kBg, kBorder, radius, 1);
        xf::fill_rounded_rect(dpy, win, gc, s, 20, 20, 120, 70);
        support::RgbImage img = read(0, 0, 200, 120);
        EXPECT_EQ(img.pixel(20, 20), rgb_of(kBg)) << radius;
        EXPECT_EQ(img.pixel(119, 69), rgb_of(kBg)) << radius;
        EXPECT_EQ(img.pixel(120, 70), 0xffffffu) << radius;
    }
    SStyle s = drawing::style(kBg, kBorder, 0, 1);
    xf::draw_rounded_outline(dpy, win, gc, s, 20, 20, 120, 70, xf::BodyFill{});
    EXPECT_EQ(read(120, 70, 1, 1).pixel(0, 0), rgb_of(kBorder)) << "square outline corner";
}

class CardLook : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        win = support::make_window(dpy, 0, 0, 400, 200, kScreenLeft);
        XSetForeground(dpy, gc, kScreenRight);
        XFillRectangle(dpy, win, gc, 150, 0, 250, 200);
        xf::card_cache().clear();
    }
    // The screen before the card: left part kScreenLeft, from x 150 on kScreenRight.
    static uint32_t screen_at(int x) { return x < 150 ? kScreenLeft : kScreenRight; }
};

TEST_F(CardLook, CardIsComposedOverTheScreen) {
    const int x1 = 50, y1 = 50, x2 = 250, y2 = 110;  // 200 x 60, radius 8
    SStyle s = drawing::style(kBg, kBorder, 6, 1);
    EXPECT_EQ(xf::fill_rounded_rect(dpy, win, gc, s, x1, y1, x2, y2).drawn, 1);

    ASSERT_EQ(xf::card_cache().size(), 1u);
    const xf::CardSpec& key = xf::card_cache().begin()->first;
    const xf::CachedCard& card = xf::card_cache().begin()->second;
    EXPECT_EQ(key.radius, 8);
    EXPECT_EQ(key.shadow_alpha, 0.5 * 0.45);
    EXPECT_EQ(card.margin, 6 + 16 + 2);
    int X0 = x1 - card.margin, Y0 = y1 - card.margin;
    support::RgbImage img = read(0, 0, 400, 200);
    for (int y = 0; y < card.height; ++y)
        for (int x = 0; x < card.width; ++x) {
            uint32_t want = drawing::over(card.pixels[y * card.width + x], screen_at(X0 + x));
            ASSERT_EQ(img.pixel(X0 + x, Y0 + y), want) << "at " << X0 + x << "," << Y0 + y;
        }
    EXPECT_EQ(img.pixel(X0 - 1, Y0 - 1), kScreenLeft) << "nothing outside the margin";
    EXPECT_EQ(img.pixel(X0 + card.width, Y0 + card.height), kScreenRight);
}

TEST_F(CardLook, GradientBorderShadowAndCorners) {
    const int x1 = 50, y1 = 50, x2 = 250, y2 = 110;
    SStyle s = drawing::style(kBg, kBorder, 6, 1);
    xf::fill_rounded_rect(dpy, win, gc, s, x1, y1, x2, y2);
    support::RgbImage img = read(0, 0, 400, 200);
    Srgb top = xf::card_lighten(kBg), bottom = xf::card_darken(kBg);
    EXPECT_EQ(img.pixel(150, y1 + 2) >> 16,
              uint32_t(std::lround(top.r + (bottom.r - top.r) * 2.0 / 59)));
    EXPECT_EQ(img.pixel(150, y2 - 3) >> 16,
              uint32_t(std::lround(top.r + (bottom.r - top.r) * 57.0 / 59)));
    EXPECT_GT(img.pixel(150, y1 + 2) >> 16, img.pixel(150, y2 - 3) >> 16) << "lighter at the top";
    // The edge row is half way between its gradient colour and the border.
    int row0 = top.r, edge = int(img.pixel(150, y1) >> 16);
    EXPECT_EQ(edge, int(std::lround(row0 + (kBorder.r - row0) * 0.5)));
    // Shadow: darker below the card than above it, both over the same screen colour.
    uint32_t below = img.pixel(200, y2 + 2) & 0xFF00, above = img.pixel(200, y1 - 3) & 0xFF00;
    EXPECT_LT(below, above);
    EXPECT_LT(below, kScreenRight & 0xFF00);
    // The corners outside the rounding show what was on screen on either side.
    EXPECT_EQ(img.pixel(x1, y1), kScreenLeft);
    EXPECT_EQ(img.pixel(x2 - 1, y1), kScreenRight);
}

TEST_F(CardLook, OutlineAfterCardOnlyForWideBorders) {
    struct Case {
        int border_width;
        bool same_rect;
        bool drawn;
    } cases[] = {{1, true, false}, {0, true, false}, {2, true, true}, {1, false, true}};
    for (const Case& c : cases) {
        SStyle s = drawing::style(kBg, kBorder, 6, c.border_width);
        const xf::BodyFill fill = xf::fill_rounded_rect(dpy, win, gc, s, 50, 50, 250, 110);
        uint32_t before = read(150, 50, 1, 1).pixel(0, 0);
        xf::draw_rounded_outline(dpy, win, gc, s, 50, 50, 250, c.same_rect ? 110 : 111, fill);
        uint32_t after = read(150, 50, 1, 1).pixel(0, 0);
        EXPECT_EQ(after == rgb_of(kBorder), c.drawn) << c.border_width << " " << c.same_rect;
        if (!c.drawn) {
            EXPECT_EQ(after, before);
        }
        // Nothing of the fill outlives the pair: the same outline over no body is drawn.
        xf::draw_rounded_outline(dpy, win, gc, s, 50, 50, 250, 110, xf::BodyFill{});
        EXPECT_EQ(read(150, 50, 1, 1).pixel(0, 0), rgb_of(kBorder)) << "no record is kept";
    }
}

TEST_F(CardLook, PolishedControlUsesFullShadowAndTheSmallRadius) {
    SStyle s = drawing::style(kBg, kBorder, 6, 1);
    xf::draw_polished_control(dpy, win, gc, s, 20, 20, 380, 150);  // large, still radius 8
    ASSERT_EQ(xf::card_cache().size(), 1u);
    const xf::CardSpec& key = xf::card_cache().begin()->first;
    EXPECT_EQ(key.radius, 8);
    EXPECT_EQ(key.shadow_alpha, 0.45);
    EXPECT_EQ(key.backdrop.r, 13) << "the design's background";
}

TEST_F(CardLook, TinyCardIsDrawnWithHalfItsSide) {
    ASSERT_TRUE(
        xf::draw_card(dpy, win, gc, 100, 100, 110, 110, 20, kBg, kBg, kBorder, 1.0, nullptr));
    ASSERT_EQ(xf::card_cache().size(), 1u);
    xf::CardSpec key = xf::card_cache().begin()->first;
    EXPECT_EQ(key.radius, 5);
    key.radius = 20;
    int w = 0, h = 0;
    std::vector<uint32_t> wide = xf::render_card_rgba(key, w, h);
    EXPECT_NE(wide, xf::card_cache().begin()->second.pixels) << "radius 20 would look different";
}

TEST_F(CardLook, CardOutsideTheDrawableCountsAsDrawn) {
    support::RgbImage before = read(0, 0, 400, 200);
    EXPECT_TRUE(
        xf::draw_card(dpy, win, gc, -500, -400, -300, -340, 8, kBg, kBg, kBorder, 1.0, nullptr));
    EXPECT_TRUE(xf::draw_card(dpy, win, gc, 900, 50, 1000, 90, 8, kBg, kBg, kBorder, 1.0, nullptr));
    EXPECT_EQ(read(0, 0, 400, 200).rgb, before.rgb);
}

TEST_F(CardLook, CardCacheEmptiesPastItsBound) {
    setenv("BRISK_NO_CACHE", "1", 1);  // does not apply to cards
    xf::no_cache() = -1;
    for (int i = 0; i < 1025; ++i)
        ASSERT_TRUE(xf::draw_card(dpy, win, gc, 10, 10, 13 + i % 300, 13 + i / 300, 0, kBg, kBg,
                                  kBorder, 0.0, nullptr));
    EXPECT_EQ(xf::card_cache().size(), 1025u) << "the 1025th card is stored";
    ASSERT_TRUE(xf::draw_card(dpy, win, gc, 10, 10, 13, 20, 0, kBg, kBg, kBorder, 0.0, nullptr));
    EXPECT_EQ(xf::card_cache().size(), 1u) << "the 1026th insert empties first";
    unsetenv("BRISK_NO_CACHE");
    xf::no_cache() = -1;
}

// Every refusal of the card path leaves the flat look: one plain rectangle in bg_pixel.
TEST_F(CardLook, FallsBackToFlat) {
    struct Case {
        const char* name;
        int y2;
        const char* rounded;
        bool enabled;
    } cases[] = {{"2 pixels high", 102, nullptr, true},
                 {"BRISK_ROUNDED=0", 130, "0", true},
                 {"BRISK_ROUNDED=off", 130, "off", true},
                 {"design not applied", 130, nullptr, false}};
    for (const Case& c : cases) {
        xf::design_ref().enabled = c.enabled;
        if (c.rounded) setenv("BRISK_ROUNDED", c.rounded, 1);
        SStyle s = drawing::style(kBg, kBorder, 0, 1);
        const xf::BodyFill fill = xf::fill_rounded_rect(dpy, win, gc, s, 100, 100, 200, c.y2);
        support::RgbImage img = read(99, 99, 102, c.y2 - 98);
        EXPECT_EQ(img.pixel(1, 1), rgb_of(kBg)) << c.name;
        EXPECT_EQ(img.pixel(100, c.y2 - 100), rgb_of(kBg)) << c.name;
        EXPECT_EQ(img.pixel(0, 0), kScreenLeft) << c.name;
        EXPECT_EQ(img.pixel(101, c.y2 - 99), kScreenRight) << c.name;
        EXPECT_EQ(fill.drawn, 0) << c.name;
        unsetenv("BRISK_ROUNDED");
        xf::design_ref().enabled = true;
    }
    EXPECT_TRUE(xf::card_cache().empty());
}

TEST(CardOnPseudoColor, FallsBackToFlat) {
    support::XvfbServer server;
    std::string err;
    ASSERT_TRUE(server.start("640x480x8", err)) << err;
    Display* dpy = support::open_display(server.display_name());
    ASSERT_NE(dpy, nullptr);
    xf::Design saved = xf::design_ref();
    xf::design_ref().enabled = true;
    Window win = support::make_window(dpy, 0, 0, 100, 60, WhitePixel(dpy, 0));
    SStyle s = drawing::style(kBg, kBorder, 0, 1);
    s.bg_pixel = BlackPixel(dpy, 0);
    EXPECT_FALSE(xf::draw_card(dpy, win, DefaultGC(dpy, 0), 10, 10, 90, 50, 4, kBg, kBg, kBorder,
                               1.0, nullptr));
    const xf::BodyFill fill = xf::fill_rounded_rect(dpy, win, DefaultGC(dpy, 0), s, 10, 10, 90, 50);
    support::RgbImage img;
    ASSERT_TRUE(support::read_rgb(dpy, win, 0, 0, 100, 60, img, err)) << err;
    EXPECT_EQ(img.pixel(10, 10), 0u);
    EXPECT_EQ(img.pixel(89, 49), 0u);
    EXPECT_EQ(img.pixel(90, 50), 0xffffffu);
    EXPECT_EQ(fill.drawn, 0);
    xf::design_ref() = saved;
    XCloseDisplay(dpy);
}

}  // namespace
