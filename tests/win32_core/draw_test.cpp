// Drawing primitives on pixmaps, checked pixel by pixel through XGetImage.
#include "tests/win32_core/win32_core_support.h"

#include <cstdlib>

namespace {

constexpr uint32_t kInk = 0xff8040;  // distinct bytes: a red/blue swap would show
constexpr int kW = 40, kH = 30;

class DrawTest : public CanvasTest {
protected:
    DrawTest() : CanvasTest(kW, kH, kInk) {}
    std::string diff(const std::function<bool(int, int)>& expect) {
        return mismatches(pm, kW, kH, kInk, expect);
    }
};

TEST_F(DrawTest, RectangleOutlineCoversOneMorePixelEachWayThanTheFill) {
    EXPECT_EQ(XDrawRectangle(dpy, pm, gc, 10, 10, 10, 5), 1);
    EXPECT_EQ(diff([](int x, int y) {
                  bool in = x >= 10 && x <= 20 && y >= 10 && y <= 15;
                  return in && (x == 10 || x == 20 || y == 10 || y == 15);
              }),
              "");
    clear();
    EXPECT_EQ(XFillRectangle(dpy, pm, gc, 10, 10, 10, 5), 1);
    EXPECT_EQ(diff([](int x, int y) { return x >= 10 && x < 20 && y >= 10 && y < 15; }), "");
}

TEST_F(DrawTest, ElementWiseRectanglesDrawEachAndSkipNothing) {
    XRectangle rects[] = {{1, 1, 2, 2}, {30, 20, 3, 1}};
    EXPECT_EQ(XFillRectangles(dpy, pm, gc, rects, 2), 1);
    EXPECT_EQ(inked(), 4 + 3);
    clear();
    EXPECT_EQ(XDrawRectangles(dpy, pm, gc, rects, 2), 1);
    EXPECT_EQ(inked(), 8 + 8);
    EXPECT_EQ(XFillRectangles(dpy, 999, gc, rects, 2), 1);  // bad id: elements skipped
}

TEST_F(DrawTest, LinesIncludeBothEndPoints) {
    EXPECT_EQ(XDrawLine(dpy, pm, gc, 3, 4, 12, 9), 1);
    EXPECT_EQ(pixel_at(pm, 3, 4), kInk);
    EXPECT_EQ(pixel_at(pm, 12, 9), kInk);
    EXPECT_EQ(inked(), 10);
    clear();
    EXPECT_EQ(XDrawLine(dpy, pm, gc, 7, 7, 7, 7), 1);
    EXPECT_EQ(diff([](int x, int y) { return x == 7 && y == 7; }), "");
}

TEST_F(DrawTest, PolylineEndsOnItsLastPointAndNeedsTwoPoints) {
    XPoint pts[] = {{2, 2}, {8, 0}, {0, 4}};  // relative: (2,2) (10,2) (10,6)
    EXPECT_EQ(XDrawLines(dpy, pm, gc, pts, 3, CoordModePrevious), 1);
    EXPECT_EQ(diff([](int x, int y) {
                  return (y == 2 && x >= 2 && x <= 10) || (x == 10 && y >= 2 && y <= 6);
              }),
              "");
    EXPECT_EQ(XDrawLines(dpy, pm, gc, pts, 1, CoordModeOrigin), 0);
    EXPECT_EQ(XFillPolygon(dpy, pm, gc, pts, 2, Complex, CoordModeOrigin), 0);
}

TEST_F(DrawTest, RelativePointsAreSummed) {
    XPoint pts[] = {{10, 10}, {5, 0}, {0, 5}};
    EXPECT_EQ(XDrawPoints(dpy, pm, gc, pts, 3, CoordModePrevious), 1);
    EXPECT_EQ(diff([](int x, int y) {
                  return (x == 10 && y == 10) || (x == 15 && y == 10) || (x == 15 && y == 15);
              }),
              "");
}

TEST_F(DrawTest, FilledPolygonCoversItsInside) {
    XPoint tri[] = {{5, 5}, {25, 5}, {5, 25}};
    EXPECT_EQ(XFillPolygon(dpy, pm, gc, tri, 3, Convex, CoordModeOrigin), 1);
    EXPECT_EQ(pixel_at(pm, 8, 8), kInk);
    EXPECT_EQ(pixel_at(pm, 22, 22), 0u);
}

TEST_F(DrawTest, FullCircleAnglesDrawTheWholeEllipse) {
    std::vector<std::vector<uint32_t>> images;
    for (int angle2 : {23040, -23040, 40000}) {
        clear();
        EXPECT_EQ(XDrawArc(dpy, pm, gc, 5, 5, 20, 16, 0, angle2), 1);
        images.push_back(pixels(pm, kW, kH));
    }
    EXPECT_EQ(images[0], images[1]);
    EXPECT_EQ(images[0], images[2]);
    int min_x = kW, max_x = -1, min_y = kH, max_y = -1;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (images[0][size_t(y * kW + x)] == kInk) {
                min_x = std::min(min_x, x), max_x = std::max(max_x, x);
                min_y = std::min(min_y, y), max_y = std::max(max_y, y);
            }
    EXPECT_EQ(min_x, 5);
    EXPECT_EQ(max_x, 25);
    EXPECT_EQ(min_y, 5);
    EXPECT_EQ(max_y, 21);
    EXPECT_EQ(images[0][size_t(13 * kW + 15)], 0u);  // an outline: the centre stays clear
}

TEST_F(DrawTest, QuarterArcStaysInItsQuadrant) {
    EXPECT_EQ(XDrawArc(dpy, pm, gc, 5, 5, 20, 20, 0, 90 * 64), 1);
    EXPECT_GT(inked(), 8);
    std::vector<uint32_t> px = pixels(pm, kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (px[size_t(y * kW + x)] == kInk) {
                EXPECT_TRUE(x >= 14 && y <= 16) << x << "," << y;
            }
}

// An arc shorter than a pixel must not become the whole ellipse, wherever it starts: it is a dot.
TEST_F(DrawTest, TinyArcsDrawOnePixelAtTheirStart) {
    for (int angle1 : {0, 45 * 64, 90 * 64, 180 * 64, 270 * 64}) {
        for (int angle2 : {1, -1}) {
            clear();
            POINT start, end;
            EXPECT_TRUE(bkw::arc_points(5, 5, 20, 20, angle1, angle2, start, end));
            EXPECT_EQ(end.x, start.x + 1);
            EXPECT_EQ(end.y, start.y);
            EXPECT_EQ(XDrawArc(dpy, pm, gc, 5, 5, 20, 20, angle1, angle2), 1);
            EXPECT_EQ(inked(), 1) << angle1 << " " << angle2;
            EXPECT_EQ(pixel_at(pm, start.x, start.y), kInk) << angle1 << " " << angle2;
        }
    }
}

TEST_F(DrawTest, ArcPointsRoundToTheNearestPixel) {
    POINT start, end;
    EXPECT_FALSE(bkw::arc_points(0, 0, 20, 10, 0, 90 * 64, start, end));
    EXPECT_EQ(start.x, 20);
    EXPECT_EQ(start.y, 5);
    EXPECT_EQ(end.x, 10);
    EXPECT_EQ(end.y, 0);
}

TEST_F(DrawTest, FillArcIsAPieByDefaultAndAChordInChordMode) {
    auto fill_quarter = [&](GC g) {
        clear();
        EXPECT_EQ(XFillArc(dpy, pm, g, 5, 5, 20, 20, 0, 90 * 64), 1);
    };
    GC def = BKXDefaultGC(dpy, 0);
    XSetForeground(dpy, def, kInk);
    fill_quarter(def);
    EXPECT_EQ(pixel_at(pm, 16, 13), kInk);  // beside the centre: inside the pie only
    EXPECT_EQ(pixel_at(pm, 22, 9), kInk);
    EXPECT_EQ(pixel_at(pm, 10, 20), 0u);
    XGCValues v{};
    v.arc_mode = ArcChord;
    XChangeGC(dpy, gc, GCArcMode, &v);
    fill_quarter(gc);
    EXPECT_EQ(pixel_at(pm, 16, 13), 0u);
    EXPECT_EQ(pixel_at(pm, 22, 9), kInk);
}

TEST_F(DrawTest, ClipRectanglesAreShiftedByTheOrigin) {
    XRectangle r{0, 0, 4, 3};
    XSetClipRectangles(dpy, gc, 5, 6, &r, 1, Unsorted);
    XFillRectangle(dpy, pm, gc, 0, 0, kW, kH);
    EXPECT_EQ(diff([](int x, int y) { return x >= 5 && x < 9 && y >= 6 && y < 9; }), "");
}

TEST_F(DrawTest, AnEmptyClipListClipsEverythingAway) {
    XSetClipRectangles(dpy, gc, 0, 0, nullptr, 0, Unsorted);
    XFillRectangle(dpy, pm, gc, 0, 0, kW, kH);
    XDrawLine(dpy, pm, gc, 0, 0, 20, 20);
    EXPECT_EQ(inked(), 0);
}

TEST_F(DrawTest, ABitmapMaskLetsDrawingThroughWhereItsBitsAreSet) {
    const char bits[] = {0x05, 0x02};  // row 0: x 0 and 2; row 1: x 1
    Pixmap mask = XCreateBitmapFromData(dpy, pm, bits, 8, 2);
    ASSERT_NE(mask, 0u);
    XSetClipMask(dpy, gc, mask);
    XSetClipOrigin(dpy, gc, 10, 20);
    XFillRectangle(dpy, pm, gc, 0, 0, kW, kH);
    EXPECT_EQ(diff([](int x, int y) {
                  return (y == 20 && (x == 10 || x == 12)) || (y == 21 && x == 11);
              }),
              "");
    EXPECT_EQ(XFreePixmap(dpy, mask), 1);
    XFillRectangle(dpy, pm, gc, 0, 0, kW, kH);  // a freed mask clips nothing
    EXPECT_EQ(inked(), kW * kH);
}

TEST_F(DrawTest, XorLinesInvertButTheirEndPointTakesTheForeground) {
    clear(0x123456);
    XSetForeground(dpy, gc, 0xffffff);
    XSetFunction(dpy, gc, GXxor);
    XDrawLine(dpy, pm, gc, 2, 5, 10, 5);
    for (int x = 2; x < 10; ++x) EXPECT_EQ(pixel_at(pm, x, 5), 0xedcba9u) << x;
    EXPECT_EQ(pixel_at(pm, 10, 5), 0xffffffu);
    EXPECT_EQ(pixel_at(pm, 11, 5), 0x123456u);
}

TEST_F(DrawTest, CopyAreaCopiesPixelsThroughTheClip) {
    Pixmap src = canvas(10, 10, 0x00ff00);
    XRectangle r{0, 0, 2, 2};
    XSetClipRectangles(dpy, gc, 20, 20, &r, 1, Unsorted);
    XSetFunction(dpy, gc, GXxor);  // no part in copies
    EXPECT_EQ(XCopyArea(dpy, src, pm, gc, 0, 0, 10, 10, 18, 18), 1);
    EXPECT_EQ(count(pm, kW, kH, 0x00ff00), 4);
    EXPECT_EQ(pixel_at(pm, 21, 21), 0x00ff00u);
    EXPECT_EQ(XCopyArea(dpy, 999, pm, gc, 0, 0, 10, 10, 0, 0), 0);
}

TEST_F(DrawTest, WithoutTheDefaultGcANullGcDrawsNothing) {
    EXPECT_EQ(XFillRectangle(dpy, pm, nullptr, 0, 0, 2, 2), 1);  // default GC: black on black
    EXPECT_EQ(XFreeGC(dpy, BKXDefaultGC(dpy, 0)), 1);
    EXPECT_EQ(BKXDefaultGC(dpy, 0), nullptr);
    EXPECT_EQ(XFillRectangle(dpy, pm, nullptr, 0, 0, 2, 2), 0);
    EXPECT_EQ(XDrawLine(dpy, pm, nullptr, 0, 0, 2, 2), 0);
    EXPECT_EQ(XFreeGC(dpy, gc), 1);
    EXPECT_EQ(XFreeGC(dpy, gc), 0);  // no longer in the list
}

TEST_F(DrawTest, BadIdsAndFreedPixmapsDrawNothing) {
    EXPECT_EQ(XDrawPoint(dpy, 0, gc, 1, 1), 0);
    EXPECT_EQ(XFillRectangle(dpy, 999, gc, 0, 0, 5, 5), 0);
    Pixmap gone = canvas(4, 4);
    EXPECT_EQ(XFreePixmap(dpy, gone), 1);
    EXPECT_EQ(XFillRectangle(dpy, gone, gc, 0, 0, 5, 5), 0);
    EXPECT_EQ(XGetImage(dpy, gone, 0, 0, 1, 1, AllPlanes, ZPixmap), nullptr);
}

TEST_F(DrawTest, ChangeGcCopiesOnlyTheMaskedFields) {
    XGCValues v{};
    v.foreground = 0x111111;
    v.background = 0x222222;
    v.line_width = 3;
    v.function = GXxor;
    EXPECT_EQ(XChangeGC(dpy, gc, GCForeground | GCLineWidth, &v), 1);
    EXPECT_EQ(gc->foreground, 0x111111u);
    EXPECT_EQ(gc->line_width, 3);
    EXPECT_EQ(gc->background, 0xffffffu);
    EXPECT_EQ(gc->function, GXcopy);
    EXPECT_EQ(XChangeGC(dpy, nullptr, GCForeground, &v), 0);
    EXPECT_EQ(XChangeGC(dpy, gc, GCForeground, nullptr), 0);
    EXPECT_EQ(XSetForeground(dpy, nullptr, 1), 1);
}

TEST_F(DrawTest, NewGcsHaveTheBackendDefaults) {
    GC g = XCreateGC(dpy, pm, 0, nullptr);
    EXPECT_EQ(g->foreground, 0u);
    EXPECT_EQ(g->background, 0xffffffu);
    EXPECT_EQ(g->line_width, 1);
    EXPECT_EQ(g->cap_style, CapButt);
    EXPECT_EQ(g->function, GXcopy);
    EXPECT_EQ(g->arc_mode, ArcPieSlice);
    EXPECT_FALSE(g->use_clip_rects);
}

TEST_F(DrawTest, WideAndDashedLinesDraw) {
    XSetLineAttributes(dpy, gc, 3, LineOnOffDash, CapRound, JoinRound);
    EXPECT_EQ(XDrawLine(dpy, pm, gc, 2, 10, 35, 10), 1);
    EXPECT_GT(inked(), 20);
    EXPECT_GT(count(pm, kW, kH, 0), kW * kH - 3 * 40);
}

}  // namespace
