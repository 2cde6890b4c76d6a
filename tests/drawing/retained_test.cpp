// The retained scene: capture after a full redraw, presents in each render mode, invalidation.
#include "tests/support/xvfb.h"

#include "framework/render_mode.h"
#include "widgets/xf_retained.h"

namespace {

const uint32_t kDrawn = 0xc03030;  // the "full redraw"
const uint32_t kLost = 0x3030c0;   // what an exposure left behind

class Retained : public support::XvfbTest {
protected:
    void SetUp() override {
        support::XvfbTest::SetUp();
        saved_mode_ = xf::render_mode_state();
        xf::retained_scene() = xf::RetainedScene{};
        gc = DefaultGC(dpy, DefaultScreen(dpy));
        win = support::make_window(dpy, 0, 0, 100, 80, 0);
    }
    void TearDown() override {
        xf::render_mode_state() = saved_mode_;
        if (xf::retained_scene().pixmap) XFreePixmap(dpy, xf::retained_scene().pixmap);
        xf::retained_scene() = xf::RetainedScene{};
        XDestroyWindow(dpy, win);
        XSync(dpy, False);
    }
    void fill(uint32_t pixel) {
        XSetForeground(dpy, gc, pixel);
        XFillRectangle(dpy, win, gc, 0, 0, 100, 80);
    }
    void redraw_and_capture() {
        fill(kDrawn);
        XFlush(dpy);
        xf::retained_capture(dpy, win);
    }
    uint32_t at(int x, int y) {
        support::RgbImage img;
        std::string err;
        EXPECT_TRUE(support::read_rgb(dpy, win, x, y, 1, 1, img, err)) << err;
        return img.pixel(0, 0);
    }

    Window win = 0;
    GC gc = nullptr;

private:
    int saved_mode_ = 0;
};

TEST_F(Retained, NothingIsCapturedBeforeTheFirstPresent) {
    xf::render_mode_state() = xf::kRenderRetained;
    redraw_and_capture();
    EXPECT_EQ(xf::retained_scene().pixmap, 0u);
    EXPECT_FALSE(xf::retained_present(dpy, win, 0, 0, 100, 80)) << "first Expose redraws";
    EXPECT_TRUE(xf::retained_scene().armed);
    redraw_and_capture();
    EXPECT_TRUE(xf::retained_scene().valid);
    EXPECT_EQ(xf::retained_scene().width, 100);
    EXPECT_EQ(xf::retained_scene().height, 80);
    EXPECT_EQ(xf::retained_scene().window, win);
}

TEST_F(Retained, RetainedModeCopiesTheWholeWindow) {
    xf::render_mode_state() = xf::kRenderRetained;
    xf::retained_present(dpy, win, 0, 0, 0, 0);
    redraw_and_capture();
    fill(kLost);
    EXPECT_TRUE(xf::retained_present(dpy, win, 5, 5, 10, 10));
    EXPECT_EQ(at(0, 0), kDrawn);
    EXPECT_EQ(at(99, 79), kDrawn);
}

TEST_F(Retained, DirtyModeCopiesOnlyTheClippedRectangle) {
    xf::render_mode_state() = xf::kRenderDirty;
    xf::retained_present(dpy, win, 0, 0, 0, 0);
    redraw_and_capture();
    fill(kLost);
    EXPECT_TRUE(xf::retained_present(dpy, win, -10, -10, 30, 30));
    EXPECT_EQ(at(0, 0), kDrawn);
    EXPECT_EQ(at(19, 19), kDrawn);
    EXPECT_EQ(at(20, 19), kLost);
    EXPECT_EQ(at(19, 20), kLost);
    EXPECT_TRUE(xf::retained_present(dpy, win, 50, 50, 0, 10)) << "empty: the whole buffer";
    EXPECT_EQ(at(99, 79), kDrawn);
}

TEST_F(Retained, ImmediateModeNeverRetains) {
    xf::render_mode_state() = xf::kRenderImmediate;
    EXPECT_FALSE(xf::retained_present(dpy, win, 0, 0, 100, 80));
    redraw_and_capture();
    EXPECT_EQ(xf::retained_scene().pixmap, 0u);
    EXPECT_FALSE(xf::retained_present(dpy, win, 0, 0, 100, 80));
}

TEST_F(Retained, ResizeOrAnotherWindowMeansRedraw) {
    xf::render_mode_state() = xf::kRenderRetained;
    xf::retained_present(dpy, win, 0, 0, 0, 0);
    redraw_and_capture();
    Window other = support::make_window(dpy, 200, 0, 100, 80, 0);
    EXPECT_FALSE(xf::retained_present(dpy, other, 0, 0, 10, 10));
    XDestroyWindow(dpy, other);

    XResizeWindow(dpy, win, 120, 90);
    XSync(dpy, False);
    EXPECT_FALSE(xf::retained_present(dpy, win, 0, 0, 120, 90));
    EXPECT_FALSE(xf::retained_scene().valid);
    xf::retained_capture(dpy, win);
    EXPECT_TRUE(xf::retained_scene().valid);
    EXPECT_EQ(xf::retained_scene().width, 120);
    EXPECT_EQ(xf::retained_scene().height, 90);
    EXPECT_TRUE(xf::retained_present(dpy, win, 0, 0, 120, 90));
}

}  // namespace
