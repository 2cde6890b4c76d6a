// The backend's arcs held to libX11's figures (tests/support/arc_figures.h): near-whole arcs
// draw nearly the whole ellipse, and partial arcs reach both of their end pixels; the quarter
// circles of rounded corners (tests/support/quarter_figures.h) set exactly libX11's pixels.
#include "tests/win32_core/win32_core_support.h"

#include <cstdlib>

#include "tests/support/arc_figures.h"
#include "tests/support/line_figures.h"
#include "tests/support/quarter_figures.h"

namespace {

constexpr uint32_t kInk = 0xffffff;
constexpr int kSize = 60;

class ArcTest : public CanvasTest {
protected:
    ArcTest() : CanvasTest(kSize, kSize, kInk) {}
    // Pixels set by XDrawArc or XFillArc with the case's arguments on a cleared canvas.
    int drawn(const arc_figures::Case& c, bool fill) {
        clear();
        auto draw = fill ? XFillArc : XDrawArc;
        EXPECT_EQ(draw(dpy, pm, gc, c.x, c.y, unsigned(c.width), unsigned(c.height), c.angle1,
                       c.angle2),
                  1);
        return inked();
    }
};

TEST_F(ArcTest, OutlinesSetLibX11sPixelCountAndEndPixels) {
    for (const arc_figures::Case& c : arc_figures::cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(drawn(c, false), c.outline);
        for (const arc_figures::Pixel& p : c.ends)
            EXPECT_EQ(pixel_at(pm, p.x, p.y), kInk) << p.x << "," << p.y;
    }
}

// GDI's pen outlines a filled pie as well, so its fills run about one pixel wider than X's;
// near-whole ellipses are held to within 8 percent of libX11's count.
TEST_F(ArcTest, NearlyWholeFillsCoverNearlyTheWholeEllipse) {
    for (const arc_figures::Case& c : arc_figures::cases()) {
        if (std::abs(c.angle2) < 180 * 64) continue;
        SCOPED_TRACE(c.what);
        int n = drawn(c, true);
        EXPECT_GE(n, c.fill);
        EXPECT_LE(n, c.fill * 108 / 100);
    }
}

// The raster op reaches the arc's pixels: two XOR outlines cancel, end pixels included.
TEST_F(ArcTest, XorOutlineDrawnTwiceLeavesNothing) {
    clear();
    XSetFunction(dpy, gc, GXxor);
    for (int i = 0; i < 2; ++i) XDrawArc(dpy, pm, gc, 4, 4, 12, 12, 5760, 5760);
    EXPECT_EQ(inked(), 0);
}

// Only the part inside the drawable costs anything: an ellipse far larger than the pixmap.
TEST_F(ArcTest, HugeArcDrawsItsVisiblePartAtOnce) {
    clear();
    EXPECT_EQ(XDrawArc(dpy, pm, gc, 0, 0, 4000000000u, 4000000000u, 0, 5760), 1);
    EXPECT_EQ(XDrawArc(dpy, pm, gc, -40, 10, 100, 2000000000u, 0, 23000), 1);
    EXPECT_GT(inked(), 0);
}

// Line width 1 and pie fills, as the window's rounded corners draw them.
TEST(QuarterArcs, SetExactlyLibX11sPixels) {
    Display* dpy = XOpenDisplay(nullptr);
    const int o = quarter_figures::kOrigin, n = quarter_figures::kSize;
    Pixmap pm = XCreatePixmap(dpy, 1, n, n, 32);
    GC gc = XCreateGC(dpy, pm, 0, nullptr);
    for (const quarter_figures::Case& c : quarter_figures::cases()) {
        SCOPED_TRACE(std::to_string(c.width) + " width " + std::to_string(c.line_width) + " " +
                     std::to_string(c.angle1 / 64) + " " + std::to_string(c.angle2 / 64));
        XSetForeground(dpy, gc, 0);
        XFillRectangle(dpy, pm, gc, 0, 0, n, n);
        XSetForeground(dpy, gc, kInk);
        XSetLineAttributes(dpy, gc, unsigned(c.line_width), LineSolid, CapButt, JoinMiter);
        if (c.line_width == quarter_figures::kFill)
            XFillArc(dpy, pm, gc, o, o, unsigned(c.width), unsigned(c.height), c.angle1, c.angle2);
        else XDrawArc(dpy, pm, gc, o, o, unsigned(c.width), unsigned(c.height), c.angle1, c.angle2);
        std::string wrong;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                bool listed = false;
                for (const quarter_figures::Pixel& p : c.pixels)
                    listed = listed || (o + p.x == x && o + p.y == y);
                uint32_t v = bkw::drawable_with_pixels(pm)->pixels[y * n + x];
                if ((v == kInk) != listed)
                    wrong += std::to_string(x - o) + "," + std::to_string(y - o) + " ";
            }
        }
        EXPECT_EQ(wrong, "");
    }
    XFreeGC(dpy, gc);
    XFreePixmap(dpy, pm);
    XCloseDisplay(dpy);
}

// Wide lines along an axis, as the text cursor and the borders draw them.
TEST(WideAxisLines, SetExactlyLibX11sRectangle) {
    Display* dpy = XOpenDisplay(nullptr);
    const int n = line_figures::kSize;
    Pixmap pm = XCreatePixmap(dpy, 1, n, n, 32);
    GC gc = XCreateGC(dpy, pm, 0, nullptr);
    for (const line_figures::Case& c : line_figures::cases()) {
        SCOPED_TRACE(std::to_string(c.line_width) + " wide from " + std::to_string(c.x1) + "," +
                     std::to_string(c.y1) + " to " + std::to_string(c.x2) + "," +
                     std::to_string(c.y2));
        XSetForeground(dpy, gc, 0);
        XFillRectangle(dpy, pm, gc, 0, 0, n, n);
        XSetForeground(dpy, gc, kInk);
        XSetLineAttributes(dpy, gc, unsigned(c.line_width), LineSolid, CapButt, JoinMiter);
        XDrawLine(dpy, pm, gc, c.x1, c.y1, c.x2, c.y2);
        int wrong = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                bool in = x >= c.set.left && x < c.set.right && y >= c.set.top && y < c.set.bottom;
                wrong += (bkw::drawable_with_pixels(pm)->pixels[y * n + x] == kInk) != in;
            }
        EXPECT_EQ(wrong, 0);
    }
    XFreeGC(dpy, gc);
    XFreePixmap(dpy, pm);
    XCloseDisplay(dpy);
}

}  // namespace
