// The figures of tests/support/arc_figures.h as libX11 draws them on the test's Xvfb.
#include "tests/support/xvfb.h"

#include "tests/support/arc_figures.h"
#include "tests/support/line_figures.h"
#include "tests/support/quarter_figures.h"

namespace {

constexpr int kSize = 60;

class X11Arcs : public support::XvfbTest {
protected:
    void SetUp() override {
        support::XvfbTest::SetUp();
        int screen = DefaultScreen(dpy);
        pm = XCreatePixmap(dpy, RootWindow(dpy, screen), kSize, kSize, DefaultDepth(dpy, screen));
        gc = XCreateGC(dpy, pm, 0, nullptr);
    }
    void TearDown() override {
        XFreeGC(dpy, gc);
        XFreePixmap(dpy, pm);
    }
    void clear() {
        XSetForeground(dpy, gc, 0);
        XFillRectangle(dpy, pm, gc, 0, 0, kSize, kSize);
        XSetForeground(dpy, gc, 0xffffff);
    }
    support::RgbImage image() {
        support::RgbImage img;
        std::string err;
        EXPECT_TRUE(support::read_rgb(dpy, pm, 0, 0, kSize, kSize, img, err)) << err;
        return img;
    }
    static int inked(const support::RgbImage& img) {
        int n = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) n += img.pixel(x, y) != 0;
        return n;
    }

    Pixmap pm = 0;
    GC gc = nullptr;
};

TEST_F(X11Arcs, DrawAndFillAsTheTableSays) {
    for (const arc_figures::Case& c : arc_figures::cases()) {
        SCOPED_TRACE(c.what);
        clear();
        XDrawArc(dpy, pm, gc, c.x, c.y, unsigned(c.width), unsigned(c.height), c.angle1, c.angle2);
        support::RgbImage outline = image();
        EXPECT_EQ(inked(outline), c.outline);
        for (const arc_figures::Pixel& p : c.ends)
            EXPECT_NE(outline.pixel(p.x, p.y), 0u) << p.x << "," << p.y;
        clear();
        XFillArc(dpy, pm, gc, c.x, c.y, unsigned(c.width), unsigned(c.height), c.angle1, c.angle2);
        EXPECT_EQ(inked(image()), c.fill);
    }
}

// Every pixel of the rounded corners' quarter circles, as the table lists them.
TEST_F(X11Arcs, QuarterCirclesSetTheTablesPixels) {
    for (const quarter_figures::Case& c : quarter_figures::cases()) {
        SCOPED_TRACE(std::to_string(c.width) + " width " + std::to_string(c.line_width) + " " +
                     std::to_string(c.angle1 / 64) + " " + std::to_string(c.angle2 / 64));
        clear();
        XSetLineAttributes(dpy, gc, unsigned(c.line_width), LineSolid, CapButt, JoinMiter);
        const int o = quarter_figures::kOrigin;
        if (c.line_width == quarter_figures::kFill)
            XFillArc(dpy, pm, gc, o, o, unsigned(c.width), unsigned(c.height), c.angle1, c.angle2);
        else XDrawArc(dpy, pm, gc, o, o, unsigned(c.width), unsigned(c.height), c.angle1, c.angle2);
        support::RgbImage img = image();
        for (const quarter_figures::Pixel& p : c.pixels)
            EXPECT_NE(img.pixel(o + p.x, o + p.y), 0u) << p.x << "," << p.y;
        EXPECT_EQ(inked(img), int(c.pixels.size()));
        XSetLineAttributes(dpy, gc, 0, LineSolid, CapButt, JoinMiter);
    }
}

// Wide lines along an axis fill just the table's rectangle.
TEST_F(X11Arcs, WideAxisLinesSetTheTablesRectangle) {
    for (const line_figures::Case& c : line_figures::cases()) {
        SCOPED_TRACE(std::to_string(c.line_width) + " wide from " + std::to_string(c.x1) + "," +
                     std::to_string(c.y1) + " to " + std::to_string(c.x2) + "," +
                     std::to_string(c.y2));
        clear();
        XSetLineAttributes(dpy, gc, unsigned(c.line_width), LineSolid, CapButt, JoinMiter);
        XDrawLine(dpy, pm, gc, c.x1, c.y1, c.x2, c.y2);
        support::RgbImage img = image();
        int wrong = 0;
        for (int y = 0; y < line_figures::kSize; ++y)
            for (int x = 0; x < line_figures::kSize; ++x) {
                bool in = x >= c.set.left && x < c.set.right && y >= c.set.top && y < c.set.bottom;
                wrong += (img.pixel(x, y) != 0) != in;
            }
        EXPECT_EQ(wrong, 0);
        XSetLineAttributes(dpy, gc, 0, LineSolid, CapButt, JoinMiter);
    }
}

}  // namespace
