// The display, the drawable table and windows with their back buffers.
#include "tests/win32_core/win32_core_support.h"

#include <thread>

namespace {

using DisplayTest = BackendTest;

constexpr uint32_t kBlue = 0x0000ff;
// Wider than the smallest window Windows allows, so that the client area gets exactly this size.
constexpr int kW = 240, kH = 130;

std::deque<XEvent>& queue() { return bkw::g_display->queue; }

int queued(int type) {
    int n = 0;
    for (const XEvent& e : queue()) n += e.type == type;
    return n;
}

TEST_F(DisplayTest, OneDisplayWhoseVisualIsItself) {
    EXPECT_EQ(XOpenDisplay(":0"), dpy);
    Visual* v = BKXDefaultVisual(dpy, 0);
    EXPECT_EQ(static_cast<void*>(v), static_cast<void*>(dpy));
    EXPECT_EQ(v->visualid, 0x21u);
    EXPECT_EQ(v->c_class, TrueColor);
    EXPECT_EQ(v->red_mask, 0xff0000u);
    EXPECT_EQ(v->green_mask, 0x00ff00u);
    EXPECT_EQ(v->blue_mask, 0x0000ffu);
    EXPECT_EQ(v->bits_per_rgb, 8);
    EXPECT_EQ(v->map_entries, 256);
}

TEST_F(DisplayTest, ScreenQueries) {
    EXPECT_EQ(BKXDefaultScreen(dpy), 0);
    EXPECT_EQ(BKXRootWindow(dpy, 0), 1u);
    EXPECT_EQ(BKXBlackPixel(dpy, 0), 0u);
    EXPECT_EQ(BKXWhitePixel(dpy, 0), 0xffffffu);
    EXPECT_EQ(BKXDefaultDepth(dpy, 0), 32);
    EXPECT_EQ(BKXDefaultColormap(dpy, 0), 1u);
    EXPECT_NE(BKXDefaultGC(dpy, 0), nullptr);
    EXPECT_EQ(BKXDefaultGC(nullptr, 0), nullptr);
    EXPECT_EQ(BKXDisplayWidth(dpy, 0), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(BKXDisplayHeight(dpy, 0), GetSystemMetrics(SM_CYSCREEN));
    unsigned w = 0, h = 0, depth = 0;
    EXPECT_EQ(XGetGeometry(dpy, 1, nullptr, nullptr, nullptr, &w, &h, nullptr, &depth), 1);
    EXPECT_EQ(int(w), BKXDisplayWidth(dpy, 0));
    EXPECT_EQ(depth, 32u);
    int op = 9, ev = 9, er = 9;
    EXPECT_EQ(XQueryExtension(dpy, "RENDER", &op, &ev, &er), False);
    EXPECT_EQ(op + ev + er, 0);
}

TEST_F(DisplayTest, IdsCountFromTheRootAndAreNeverReused) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, kW, kH, 0, 0, kBlue);
    EXPECT_EQ(w, 2u);
    Pixmap p = XCreatePixmap(dpy, w, 4, 4, 32);
    EXPECT_EQ(p, 3u);
    EXPECT_EQ(XFreePixmap(dpy, p), 1);
    EXPECT_EQ(XCreatePixmap(dpy, w, 4, 4, 32), 4u);  // the freed slot stays taken
    XCloseDisplay(dpy);
    dpy = XOpenDisplay(nullptr);
    EXPECT_EQ(bkw::g_drawables.size(), 1u);
    EXPECT_TRUE(bkw::g_drawables[0]->is_root);
    EXPECT_EQ(XCreateSimpleWindow(dpy, 1, 0, 0, kW, kH, 0, 0, kBlue), 2u);
}

TEST_F(DisplayTest, ZeroSizesAreRefusedWithoutUsingAnId) {
    EXPECT_EQ(XCreateSimpleWindow(dpy, 1, 0, 0, 0, 30, 0, 0, 0), 0u);
    EXPECT_EQ(XCreateSimpleWindow(dpy, 1, 0, 0, 40, 0, 0, 0, 0), 0u);
    EXPECT_EQ(XCreatePixmap(dpy, 1, 0, 4, 32), 0u);
    EXPECT_EQ(XCreatePixmap(dpy, 1, 4, 0, 32), 0u);
    const char bits[] = {1};
    EXPECT_EQ(XCreateBitmapFromData(dpy, 1, bits, 0, 1), 0u);
    EXPECT_EQ(XCreatePixmap(dpy, 1, 1, 1, 32), 2u);
}

TEST_F(DisplayTest, GeometryOfWindowsAndPixmaps) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, kW, kH, 0, 0, kBlue);
    Pixmap bitmap = XCreatePixmap(dpy, w, 8, 2, 1);
    Window root = 0;
    int x = 9, y = 9;
    unsigned width = 0, height = 0, border = 9, depth = 0;
    EXPECT_EQ(XGetGeometry(dpy, w, &root, &x, &y, &width, &height, &border, &depth), 1);
    EXPECT_EQ(root, 1u);
    EXPECT_EQ(x + y + int(border), 0);
    EXPECT_EQ(int(width), kW);
    EXPECT_EQ(int(height), kH);
    EXPECT_EQ(depth, 32u);
    EXPECT_EQ(XGetGeometry(dpy, bitmap, nullptr, nullptr, nullptr, &width, &height, nullptr,
                           &depth),
              1);
    EXPECT_EQ(width, 8u);
    EXPECT_EQ(depth, 1u);
    EXPECT_EQ(XGetGeometry(dpy, 0, nullptr, nullptr, nullptr, &width, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(XGetGeometry(dpy, 99, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              0);
}

TEST_F(DisplayTest, AttributesFollowMappingAndSelection) {
    Window w = XCreateSimpleWindow(dpy, 1, 50, 60, kW, kH, 0, 0, kBlue);
    XSelectInput(dpy, w, KeyPressMask | ExposureMask);
    XWindowAttributes a{};
    EXPECT_EQ(XGetWindowAttributes(dpy, w, &a), 1);
    EXPECT_EQ(a.width, kW);
    EXPECT_EQ(a.height, kH);
    EXPECT_EQ(a.depth, 32);
    EXPECT_EQ(a.map_state, IsUnmapped);
    EXPECT_EQ(a.root, 1u);
    EXPECT_EQ(a.c_class, 4);
    EXPECT_EQ(a.colormap, 1u);
    EXPECT_EQ(static_cast<void*>(a.visual), static_cast<void*>(dpy));
    EXPECT_EQ(a.your_event_mask, KeyPressMask | ExposureMask);
    RECT r{};
    GetWindowRect(bkw::drawable_at(w)->hwnd, &r);
    EXPECT_EQ(a.x, r.left);
    EXPECT_EQ(a.y, r.top);
    EXPECT_EQ(XMapWindow(dpy, w), 1);
    XGetWindowAttributes(dpy, w, &a);
    EXPECT_EQ(a.map_state, IsViewable);
    EXPECT_EQ(XUnmapWindow(dpy, w), 1);
    XGetWindowAttributes(dpy, w, &a);
    EXPECT_EQ(a.map_state, IsUnmapped);
    EXPECT_EQ(XGetWindowAttributes(dpy, w, nullptr), 0);
    EXPECT_EQ(XGetWindowAttributes(dpy, 77, &a), 0);
}

TEST_F(DisplayTest, MappingPaintsAndQueuesOneExposeOfTheClientArea) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, kW, kH, 0, 0, kBlue);
    XSelectInput(dpy, w, ExposureMask);
    queue().clear();
    EXPECT_EQ(XMapWindow(dpy, w), 1);
    XSync(dpy, False);
    ASSERT_EQ(queued(Expose), 1);
    for (const XEvent& e : queue()) {
        if (e.type != Expose) continue;
        EXPECT_EQ(e.xexpose.window, w);
        EXPECT_EQ(e.xexpose.x, 0);
        EXPECT_EQ(e.xexpose.y, 0);
        EXPECT_EQ(e.xexpose.width, kW);
        EXPECT_EQ(e.xexpose.height, kH);
        EXPECT_EQ(e.xexpose.count, 0);
        EXPECT_EQ(e.xany.display, dpy);
    }
}

// What the window shows on the screen, read from its own DC (GDI colour 0x00BBGGRR).
COLORREF on_screen(Window w, int x, int y) {
    HWND hwnd = bkw::drawable_at(w)->hwnd;
    HDC dc = GetDC(hwnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}

TEST_F(DisplayTest, DrawingReachesTheScreenOnlyWhenPresented) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, kW, kH, 0, 0, kBlue);
    XMapWindow(dpy, w);
    EXPECT_EQ(on_screen(w, 10, 10), RGB(0, 0, 255));  // mapping shows the back buffer
    GC gc = XCreateGC(dpy, w, 0, nullptr);
    XSetForeground(dpy, gc, 0xff0000);
    XFillRectangle(dpy, w, gc, 0, 0, kW, kH);
    EXPECT_EQ(on_screen(w, 10, 10), RGB(0, 0, 255));
    XFlush(dpy);
    EXPECT_EQ(on_screen(w, 10, 10), RGB(255, 0, 0));
    XUnmapWindow(dpy, w);
    XSetForeground(dpy, gc, 0x00ff00);
    XFillRectangle(dpy, w, gc, 0, 0, kW, kH);
    XFlush(dpy);  // hidden: not presented; mapping again shows the current buffer
    XMapWindow(dpy, w);
    EXPECT_EQ(on_screen(w, 10, 10), RGB(0, 255, 0));
}

TEST_F(DisplayTest, BackBuffersStartAndClearToTheBackground) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, kW, kH, 0, 0, kBlue);
    EXPECT_EQ(count(w, kW, kH, kBlue), kW * kH);
    GC gc = XCreateGC(dpy, w, 0, nullptr);
    XFillRectangle(dpy, w, gc, 0, 0, kW, kH);
    XSetWindowBackground(dpy, w, 0x00ff00);
    EXPECT_EQ(count(w, kW, kH, 0), kW * kH);  // nothing repainted
    EXPECT_EQ(XClearWindow(dpy, w), 1);
    EXPECT_EQ(count(w, kW, kH, 0x00ff00), kW * kH);
}

TEST_F(DisplayTest, ClearAreaClipsTheRectangleButReportsItUnclipped) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, kW, kH, 0, 0, kBlue);
    GC gc = XCreateGC(dpy, w, 0, nullptr);
    XFillRectangle(dpy, w, gc, 0, 0, kW, kH);
    queue().clear();
    EXPECT_EQ(XClearArea(dpy, w, -5, kH - 5, 10, 10, False), 1);
    EXPECT_EQ(mismatches(w, kW, kH, kBlue, [](int x, int y) { return x < 5 && y >= kH - 5; }), "");
    EXPECT_EQ(XClearArea(dpy, w, 10, 10, 0, 5, True), 1);  // zero width clears nothing
    EXPECT_EQ(count(w, kW, kH, kBlue), 25);
    ASSERT_EQ(queue().size(), 1u);
    const XExposeEvent& e = queue().front().xexpose;
    EXPECT_EQ(e.type, Expose);
    EXPECT_EQ(e.window, w);
    EXPECT_EQ(e.x, 10);
    EXPECT_EQ(e.width, 0);
    EXPECT_EQ(e.height, 5);
    XClearArea(dpy, w, kW - 10, -4, 20, 8, True);
    EXPECT_EQ(queue().back().xexpose.x, kW - 10);
    EXPECT_EQ(queue().back().xexpose.y, -4);
    EXPECT_EQ(queue().back().xexpose.width, 20);
    EXPECT_GT(queue().back().xany.serial, queue().front().xany.serial);
    EXPECT_EQ(XClearArea(dpy, 99, 0, 0, 1, 1, True), 0);
}

TEST_F(DisplayTest, ResizeKeepsTheTopLeftOverlapAndReportsOnce) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, kW, kH, 0, 0, kBlue);
    XSelectInput(dpy, w, StructureNotifyMask);
    GC gc = XCreateGC(dpy, w, 0, nullptr);
    XSetForeground(dpy, gc, 0xff0000);
    XFillRectangle(dpy, w, gc, 0, 0, kW, kH);
    queue().clear();
    const int w2 = kW - 40, h2 = kH + 20;  // narrower and taller
    EXPECT_EQ(XResizeWindow(dpy, w, w2, h2), 1);
    unsigned width = 0, height = 0;
    XGetGeometry(dpy, w, nullptr, nullptr, nullptr, &width, &height, nullptr, nullptr);
    EXPECT_EQ(int(width), w2);
    EXPECT_EQ(int(height), h2);
    EXPECT_EQ(mismatches(w, w2, h2, 0xff0000, [](int, int y) { return y < kH; }), "");
    EXPECT_EQ(count(w, w2, h2, kBlue), w2 * 20);
    ASSERT_EQ(queued(ConfigureNotify), 1);
    const XConfigureEvent& c = queue().back().xconfigure;
    EXPECT_EQ(c.window, w);
    EXPECT_EQ(c.event, w);
    EXPECT_EQ(c.width, w2);
    EXPECT_EQ(c.height, h2);
    EXPECT_EQ(XResizeWindow(dpy, w, w2, h2), 1);
    EXPECT_EQ(queued(ConfigureNotify), 1);  // the same size reports nothing
    EXPECT_EQ(XMoveResizeWindow(dpy, w, 10, 10, kW, kH), 1);
    EXPECT_EQ(queued(ConfigureNotify), 2);
}

TEST_F(DisplayTest, WindowsMoveAndTakeTheirTitle) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, kW, kH, 0, 0, kBlue);
    EXPECT_EQ(XMoveWindow(dpy, w, 70, 80), 1);
    XWindowAttributes a{};
    XGetWindowAttributes(dpy, w, &a);
    EXPECT_EQ(a.x, 70);
    EXPECT_EQ(a.y, 80);
    EXPECT_EQ(XStoreName(dpy, w,
                         "Gr\xc3\xbc\xc3\x9f"
                         "e"),
              1);
    wchar_t title[32] = {};
    GetWindowTextW(bkw::drawable_at(w)->hwnd, title, 32);
    EXPECT_STREQ(title, L"Gr\u00fc\u00dfe");
    EXPECT_EQ(XRaiseWindow(dpy, w), 1);
    EXPECT_EQ(XMoveWindow(dpy, 99, 1, 1), 1);
}

TEST_F(DisplayTest, DestroyedWindowsKeepTheirRecordAndBackBuffer) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, kW, kH, 0, 0, kBlue);
    XMapWindow(dpy, w);
    EXPECT_EQ(XFreePixmap(dpy, w), 0);  // not a pixmap
    EXPECT_EQ(XFreePixmap(dpy, 1), 0);  // nor the root
    EXPECT_EQ(count(w, kW, kH, kBlue), kW * kH);
    EXPECT_EQ(XDestroyWindow(dpy, w), 1);
    EXPECT_EQ(bkw::drawable_at(w)->hwnd, nullptr);
    EXPECT_FALSE(bkw::drawable_at(w)->mapped);
    EXPECT_EQ(XMapWindow(dpy, w), 0);
    EXPECT_EQ(XResizeWindow(dpy, w, 10, 10), 0);
    EXPECT_EQ(XDestroyWindow(dpy, w), 1);
    GC gc = XCreateGC(dpy, w, 0, nullptr);
    EXPECT_EQ(XFillRectangle(dpy, w, gc, 0, 0, 1, 1), 1);
    EXPECT_EQ(pixel_at(w, 0, 0), 0u);
    EXPECT_EQ(XFlush(dpy), 0);
    EXPECT_EQ(XDestroyWindow(dpy, 0), 0);
}

TEST_F(DisplayTest, WmProtocolsKeepTheFirstAtom) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, kW, kH, 0, 0, kBlue);
    Atom atoms[] = {321, 654};
    EXPECT_EQ(XSetWMProtocols(dpy, w, atoms, 2), 1);
    EXPECT_EQ(bkw::drawable_at(w)->wm_protocol, 321u);
    EXPECT_EQ(XSetWMProtocols(dpy, w, nullptr, 2), 1);
    EXPECT_EQ(bkw::drawable_at(w)->wm_protocol, 321u);
}

TEST_F(DisplayTest, RequestsCountAndSyncCanDiscard) {
    unsigned long first = XNextRequest(dpy);
    XFlush(dpy);
    EXPECT_EQ(XNextRequest(dpy), first + 2);
    EXPECT_EQ(XNextRequest(nullptr), 0u);
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, kW, kH, 0, 0, kBlue);
    XClearArea(dpy, w, 0, 0, 1, 1, True);
    EXPECT_FALSE(queue().empty());
    EXPECT_EQ(XSync(dpy, True), 0);
    EXPECT_TRUE(queue().empty());
}

TEST_F(DisplayTest, CloseDisplayReleasesEverything) {
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, kW, kH, 0, 0, kBlue);
    HWND hwnd = bkw::drawable_at(w)->hwnd;
    XCreateGC(dpy, w, 0, nullptr);
    XClearArea(dpy, w, 0, 0, 1, 1, True);
    EXPECT_EQ(XCloseDisplay(dpy), 0);
    EXPECT_EQ(bkw::g_display, nullptr);
    EXPECT_TRUE(bkw::g_drawables.empty());
    EXPECT_TRUE(bkw::g_gcs.empty());
    EXPECT_FALSE(IsWindow(hwnd));
    dpy = XOpenDisplay(nullptr);
    EXPECT_TRUE(dpy->queue.empty());
    EXPECT_EQ(bkw::g_gcs.size(), 1u);  // the new default GC
}

TEST_F(DisplayTest, TheDisplayLockIsRecursiveAndSharedWithOtherThreads) {
    XLockDisplay(dpy);
    XLockDisplay(dpy);
    Window w = XCreateSimpleWindow(dpy, 1, 0, 0, 10, 10, 0, 0, kBlue);  // locks again inside
    XUnlockDisplay(dpy);
    XUnlockDisplay(dpy);
    int got = 0;
    std::thread other([&] {
        XLockDisplay(dpy);
        XWindowAttributes a{};
        got = XGetWindowAttributes(dpy, w, &a) ? a.width : -1;
        XUnlockDisplay(dpy);
    });
    other.join();
    EXPECT_EQ(got, 10);
    EXPECT_EQ(XInitThreads(), 1);
}

}  // namespace
