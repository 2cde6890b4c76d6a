// Frames drawn off the window into its back buffer: nothing reaches the window before the frame
// is shown whole, a frame drawn while the window is covered loses nothing, and cards drawn from
// kept composites are checked once a frame, the frame drawn again when one no longer fits.
#include <algorithm>

#include "tests/drawing/drawing_support.h"
#include "framework/render_mode.h"
#include "widgets/xf_card.h"
#include "widgets/xf_retained.h"

namespace {

using drawing::DrawingTest;

const Srgb kBg{100, 150, 200};
const Srgb kBorder{10, 20, 30};
const uint32_t kBackground = 0x802020, kOther = 0x208020, kStripe = 0x3050d0;
const int kCardX = 50, kCardY = 40;  // the card of the composite tests

class Frame : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        xf::retained_scene() = xf::RetainedScene{};
        xf::retained_scene().background = kBackground;
        xf::card_cache().clear();
        saved_mode_ = xf::render_mode_state();
        win = support::make_window(dpy, 0, 0, 400, 300, kBackground);
    }
    void TearDown() override {
        // The scene's buffer and its GC belong to this test's display, which closes next.
        if (xf::retained_scene().pixmap) XFreePixmap(dpy, xf::retained_scene().pixmap);
        if (xf::retained_scene().gc) XFreeGC(dpy, xf::retained_scene().gc);
        xf::retained_scene() = xf::RetainedScene{};
        xf::render_mode_state() = saved_mode_;
        DrawingTest::TearDown();
    }
    void fill(Drawable d, int x, int y, int w, int h, uint32_t pixel) {
        XSetForeground(dpy, gc, pixel);
        XFillRectangle(dpy, d, gc, x, y, w, h);
    }
    support::RgbImage read_from(Drawable d) {
        support::RgbImage img;
        std::string err;
        EXPECT_TRUE(support::read_rgb(dpy, d, 0, 0, 400, 300, img, err)) << err;
        return img;
    }

private:
    int saved_mode_ = 0;
};

TEST_F(Frame, NothingReachesTheWindowBeforeTheFrameIsShownWhole) {
    fill(win, 0, 0, 400, 300, kOther);
    Pixmap frame = xf::frame_begin(dpy, win);
    ASSERT_NE(frame, 0u);
    EXPECT_FALSE(xf::retained_scene().valid);
    fill(frame, 10, 10, 50, 50, kStripe);
    xf::frame_clear(dpy, 20, 20, 10, 10);
    support::RgbImage drawn = read_from(frame);
    EXPECT_EQ(drawn.pixel(0, 0), kBackground) << "the frame starts cleared";
    EXPECT_EQ(drawn.pixel(15, 15), kStripe);
    EXPECT_EQ(drawn.pixel(25, 25), kBackground) << "frame_clear clears to the background";
    EXPECT_EQ(read_from(win).pixel(15, 15), kOther) << "drawn on the window before it was shown";
    ASSERT_TRUE(xf::frame_show(dpy, win));
    EXPECT_EQ(read_from(win).rgb, drawn.rgb);
    EXPECT_TRUE(xf::retained_scene().valid);
}

// The window's covered part gets its background from the server at the uncover; the Expose then
// brings back the frame, every pixel of it.
TEST_F(Frame, AFrameDrawnWhileCoveredIsWholeAfterTheUncover) {
    xf::render_mode_state() = xf::kRenderRetained;
    Window cover = support::make_window(dpy, 50, 40, 200, 150, kOther);
    Pixmap frame = xf::frame_begin(dpy, win);
    fill(frame, 0, 0, 400, 300, kStripe);
    xf::fill_rounded_rect(dpy, frame, gc, drawing::style(kBg, kBorder, 6, 1), 60, 60, 300, 120);
    ASSERT_TRUE(xf::frame_show(dpy, win));
    support::RgbImage drawn = read_from(frame);
    XDestroyWindow(dpy, cover);
    XSync(dpy, False);
    ASSERT_TRUE(xf::retained_present(dpy, win, 50, 40, 200, 150));
    EXPECT_EQ(read_from(win).rgb, drawn.rgb);
}

// Each step draws one frame with the backdrop and one card, drawing it again while frame_show
// refuses; the window then shows the card composed over that backdrop.
TEST_F(Frame, KeptCompositesAreCheckedOnceAFrameAndAChangeDrawsItAgain) {
    struct Step {
        const char* what;
        uint32_t stripe;  // painted under the card's shadow; 0: none
        int passes;
    } steps[] = {
        {"first frame: composed", 0, 1},
        {"same backdrop: the kept composite, checked at the end", 0, 1},
        {"a stripe under the shadow: found at the end, drawn again", kStripe, 2},
        {"the stripe stays: checked at the end", kStripe, 1},
        {"another stripe: drawn again", kOther, 2},
        {"no stripe: drawn again", 0, 2},
    };
    for (const Step& s : steps) {
        support::RgbImage before;
        int passes = 0;
        do {
            ++passes;
            Pixmap frame = xf::frame_begin(dpy, win);
            ASSERT_NE(frame, 0u);
            if (s.stripe) fill(frame, 120, kCardY + 62, 40, 3, s.stripe);
            before = read_from(frame);
            xf::fill_rounded_rect(dpy, frame, gc, drawing::style(kBg, kBorder, 6, 1), kCardX,
                                  kCardY, kCardX + 200, kCardY + 60);
        } while (!xf::frame_show(dpy, win) && passes < 3);
        EXPECT_EQ(passes, s.passes) << s.what;
        ASSERT_EQ(xf::card_cache().size(), 1u);
        const xf::CachedCard& card = xf::card_cache().begin()->second;
        int X0 = kCardX - card.margin, Y0 = kCardY - card.margin;
        support::RgbImage now = read_from(win);
        for (int y = 0; y < card.height; ++y)
            for (int x = 0; x < card.width; ++x)
                ASSERT_EQ(now.pixel(X0 + x, Y0 + y), drawing::over(card.pixels[y * card.width + x],
                                                                   before.pixel(X0 + x, Y0 + y)))
                    << s.what << " at " << x << "," << y;
    }
}

}  // namespace
