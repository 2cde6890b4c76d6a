#include "tests/support/xvfb.h"

#include "framework/screenshot.h"
#include "tests/services/temp_dir.h"
#include "tests/support/png_read.h"

namespace {

class Screenshot : public support::XvfbTest {
protected:
    void TearDown() override {
        for (Window w : windows_) XDestroyWindow(dpy, w);
        XSync(dpy, False);
    }
    Window window(int x, int y, int w, int h, unsigned long background) {
        windows_.push_back(support::make_window(dpy, x, y, w, h, background));
        return windows_.back();
    }
    void fill(Drawable d, unsigned long pixel, int x, int y, int w, int h) {
        GC gc = XCreateGC(dpy, d, 0, nullptr);
        XSetForeground(dpy, gc, pixel);
        XFillRectangle(dpy, d, gc, x, y, unsigned(w), unsigned(h));
        XFreeGC(dpy, gc);
        XSync(dpy, False);
    }
    PngPixels decoded(const std::string& path) {
        PngPixels png;
        std::string err;
        EXPECT_TRUE(png_read_rgb(path, png, err)) << err;
        return png;
    }
    TempDir dir;

private:
    std::vector<Window> windows_;
};

// The window's own size wins over the (zero) fallback; the pixels are what was drawn.
TEST_F(Screenshot, DrawnWindowIsWrittenAtItsOwnSize) {
    Window w = window(10, 20, 120, 80, 0x336699);
    fill(w, 0xFF8000, 30, 10, 40, 20);
    std::string err;
    ASSERT_TRUE(bk_screenshot_window(dpy, w, 0, 0, dir / "shot/w.png", err)) << err;
    PngPixels png = decoded(dir / "shot/w.png");
    ASSERT_EQ(png.width, 120);
    ASSERT_EQ(png.height, 80);
    EXPECT_EQ(png.at(0, 0), 0x336699u);
    EXPECT_EQ(png.at(119, 79), 0x336699u);
    EXPECT_EQ(png.at(30, 10), 0xFF8000u);
    EXPECT_EQ(png.at(69, 29), 0xFF8000u);
    EXPECT_EQ(png.at(70, 30), 0x336699u);
}

TEST_F(Screenshot, SolidBlackWindowFailsAfterRetries) {
    Window w = window(0, 0, 50, 40, 0x000000);
    std::string err;
    EXPECT_FALSE(bk_screenshot_window(dpy, w, 0, 0, dir / "black.png", err));
    EXPECT_EQ(err, "screenshot is solid black after retries");
    EXPECT_FALSE(file_exists(dir / "black.png"));
}

TEST_F(Screenshot, OneNonBlackPixelIsEnough) {
    Window w = window(0, 0, 50, 40, 0x000000);
    fill(w, 0x000001, 49, 39, 1, 1);
    std::string err;
    ASSERT_TRUE(bk_screenshot_window(dpy, w, 0, 0, dir / "dot.png", err)) << err;
    PngPixels png = decoded(dir / "dot.png");
    EXPECT_EQ(png.at(49, 39), 0x000001u);
    EXPECT_EQ(png.at(48, 39), 0u);
}

TEST_F(Screenshot, WindowLargerThanTheScreenReportsXGetImageFailed) {
    Window w = window(0, 0, 1400, 1100, 0x336699);
    std::string err;
    EXPECT_FALSE(bk_screenshot_window(dpy, w, 0, 0, dir / "big.png", err));
    EXPECT_EQ(err, "XGetImage failed");
    EXPECT_FALSE(file_exists(dir / "big.png"));
}

int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// A pixmap has no window attributes (BadWindow, ignored here), so the given size is used.
TEST_F(Screenshot, UnreadableAttributesKeepTheGivenSize) {
    Pixmap pixmap = XCreatePixmap(dpy, window(0, 0, 10, 10, 0), 64, 48,
                                  unsigned(DefaultDepth(dpy, DefaultScreen(dpy))));
    fill(pixmap, 0x204060, 0, 0, 64, 48);
    XErrorHandler previous = XSetErrorHandler(ignore_x_error);
    std::string err;
    const bool ok = bk_screenshot_window(dpy, pixmap, 32, 16, dir / "pixmap.png", err);
    XSync(dpy, False);
    XSetErrorHandler(previous);
    XFreePixmap(dpy, pixmap);
    ASSERT_TRUE(ok) << err;
    PngPixels png = decoded(dir / "pixmap.png");
    EXPECT_EQ(png.width, 32);
    EXPECT_EQ(png.height, 16);
    EXPECT_EQ(png.at(31, 15), 0x204060u);
}

}  // namespace
