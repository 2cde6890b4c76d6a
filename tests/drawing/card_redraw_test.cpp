// Redrawing a card: the composite kept on the server is reused only while the screen around the
// card's opaque core is what it was composed over; every pixel always equals a fresh compose.
#include <algorithm>

#include "tests/drawing/drawing_support.h"

namespace {

using drawing::DrawingTest;

const Srgb kBg{100, 150, 200};
const Srgb kBorder{10, 20, 30};
const uint32_t kLeft = 0x802020, kRight = 0x208020, kStripe = 0x3050d0;

class CardRedraw : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        win = support::make_window(dpy, 0, 0, 400, 300, kLeft);
        xf::card_cache().clear();
    }
    void fill(int x, int y, int w, int h, uint32_t pixel) {
        XSetForeground(dpy, gc, pixel);
        XFillRectangle(dpy, win, gc, x, y, w, h);
    }
    // The window as it should be after the card at (x1, y1): the card over `before`, where the
    // card image lies inside it.
    void expect_composed(const support::RgbImage& before, int x1, int y1, const char* what) {
        const xf::CachedCard& card = xf::card_cache().begin()->second;
        int X0 = x1 - card.margin, Y0 = y1 - card.margin;
        support::RgbImage now = read(0, 0, before.width, before.height);
        for (int y = std::max(0, -Y0); y < std::min(card.height, before.height - Y0); ++y)
            for (int x = std::max(0, -X0); x < std::min(card.width, before.width - X0); ++x) {
                uint32_t want = drawing::over(card.pixels[y * card.width + x],
                                              before.pixel(X0 + x, Y0 + y));
                ASSERT_EQ(now.pixel(X0 + x, Y0 + y), want) << what << " at " << x << "," << y;
            }
    }
    void card_at(int x1, int y1) {
        xf::fill_rounded_rect(dpy, win, gc, drawing::style(kBg, kBorder, 6, 1), x1, y1, x1 + 200,
                              y1 + 60);
    }
};

// Each step paints the backdrop, draws the card and checks the whole card image.
TEST_F(CardRedraw, EveryRedrawEqualsAFreshCompose) {
    struct Step {
        const char* what;
        int x, y, w, h;  // painted before the card (w 0: nothing)
        uint32_t pixel;
    } steps[] = {
        {"first draw", 150, 0, 250, 300, kRight},
        {"same backdrop again", 0, 0, 150, 300, kLeft},
        {"same backdrop a third time", 150, 0, 250, 300, kRight},
        {"a stripe under the shadow", 120, 112, 40, 3, kStripe},
        {"the stripe stays", 0, 0, 0, 0, 0},
        {"one pixel under a corner", 50, 50, 1, 1, kRight},
        {"the interior only", 100, 70, 50, 20, kStripe},
    };
    for (const Step& s : steps) {
        // The card's own earlier pixels are cleared away, so the backdrop is known.
        fill(0, 0, 150, 300, kLeft);
        fill(150, 0, 250, 300, kRight);
        if (s.w) fill(s.x, s.y, s.w, s.h, s.pixel);
        support::RgbImage before = read(0, 0, 400, 300);
        card_at(50, 50);
        ASSERT_EQ(xf::card_cache().size(), 1u);
        expect_composed(before, 50, 50, s.what);
    }
}

TEST_F(CardRedraw, SameCardAtTwoPlacesOverDifferentScreens) {
    for (int round = 0; round < 3; ++round) {
        fill(0, 0, 400, 150, kLeft);
        fill(0, 150, 400, 150, round == 2 ? kStripe : kRight);
        support::RgbImage before = read(0, 0, 400, 300);
        card_at(50, 40);
        card_at(50, 190);
        ASSERT_EQ(xf::card_cache().size(), 1u);
        expect_composed(before, 50, 40, "upper");
        expect_composed(before, 50, 190, "lower");
    }
}

// Only the shadow below the card is inside the window: the kept composite holds no core, and is
// reused or made anew by the same rule.
TEST_F(CardRedraw, OnlyTheShadowInsideTheWindow) {
    for (uint32_t stripe : {kLeft, kLeft, kStripe, kStripe, kLeft}) {
        fill(0, 0, 400, 300, kLeft);
        fill(100, 0, 20, 4, stripe);
        support::RgbImage before = read(0, 0, 400, 300);
        card_at(50, -68);
        const xf::CachedCard& card = xf::card_cache().begin()->second;
        ASSERT_LT(-68 - card.margin + card.core.y1, 0);
        ASSERT_GT(-68 - card.margin + card.box.y1, 0);
        expect_composed(before, 50, -68, stripe == kLeft ? "plain backdrop" : "striped");
    }
}

// Over a card drawn last time, the backdrop now holds that card's own shadow: composed anew.
TEST_F(CardRedraw, DrawnOverItselfComposesOverItsOwnShadow) {
    card_at(50, 50);
    support::RgbImage before = read(0, 0, 400, 300);
    card_at(50, 50);
    expect_composed(before, 50, 50, "over itself");
}

// A composite made while the card was on the screen is not reused once the window has moved so
// far that a transparent edge of the card image lies past the screen: then, as for any read-back
// that fails, the card is drawn opaque over the backdrop.
TEST_F(CardRedraw, MovedPartlyPastTheScreenEdgeIsDrawnOpaque) {
    XDestroyWindow(dpy, win);
    win = support::make_window(dpy, 0, 0, 1300, 300, kLeft);
    xf::design_ref().bg = Srgb{1, 2, 3};
    const int x1 = 1000, y1 = 100, shift = 120;  // the box stays on the screen, the margin not
    for (int round = 0; round < 2; ++round) {
        fill(0, 0, 1300, 300, kLeft);
        support::RgbImage before = read(0, 0, 1280 - round * shift, 300);
        xf::fill_rounded_rect(dpy, win, gc, drawing::style(kBg, kBorder, 6, 1), x1, y1, x1 + 150,
                              y1 + 60);
        ASSERT_EQ(xf::card_cache().size(), 1u);
        const xf::CachedCard& card = xf::card_cache().begin()->second;
        ASSERT_LT(x1 - card.margin + card.box.x1 + shift, 1280);
        ASSERT_GT(x1 - card.margin + card.width + shift, 1280);
        if (round == 0) {
            expect_composed(before, x1, y1, "on the screen");
            XMoveWindow(dpy, win, shift, 0);
            XSync(dpy, False);
            continue;
        }
        xf::CardSpec key = xf::card_cache().begin()->first;
        int w = 0, h = 0, m = card.margin;
        std::vector<uint32_t> opaque = xf::render_card(key, w, h);
        support::RgbImage img = read(x1 - m, y1 - m, 1280 - shift - (x1 - m), h);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                ASSERT_EQ(img.pixel(x, y), opaque[y * w + x]) << x << "," << y;
    }
}

// The composites kept for a connection die with it. A connection opened after it may get the same
// Display pointer and the same window id; the card is then composed anew, not copied from (or
// checked against) pixmaps of the closed connection.
TEST(CardRedrawConnection, ANewConnectionInTheOldOnesPlaceComposesAnew) {
    ASSERT_NE(support::shared_display(), nullptr) << support::shared_error();
    xf::Design saved = xf::design_ref();
    xf::design_ref().enabled = true;
    xf::card_cache().clear();
    for (int round = 0; round < 3; ++round) {
        Display* dpy = support::open_display(support::shared_display_name());
        ASSERT_NE(dpy, nullptr);
        Window win = support::make_window(dpy, 0, 0, 300, 120, round == 1 ? kRight : kLeft);
        support::RgbImage before, now;
        std::string err;
        ASSERT_TRUE(support::read_rgb(dpy, win, 0, 0, 300, 120, before, err)) << err;
        xf::fill_rounded_rect(dpy, win, DefaultGC(dpy, 0), drawing::style(kBg, kBorder, 6, 1), 40,
                              30, 240, 90);
        ASSERT_TRUE(support::read_rgb(dpy, win, 0, 0, 300, 120, now, err)) << err;
        const xf::CachedCard& card = xf::card_cache().begin()->second;
        for (int y = 0; y < card.height; ++y)
            for (int x = 0; x < card.width; ++x) {
                int sx = 40 - card.margin + x, sy = 30 - card.margin + y;
                ASSERT_EQ(now.pixel(sx, sy),
                          drawing::over(card.pixels[y * card.width + x], before.pixel(sx, sy)))
                    << "round " << round << " at " << x << "," << y;
            }
        XCloseDisplay(dpy);
    }
    xf::design_ref() = saved;
    xf::card_cache().clear();
}

}  // namespace
