// Fixture and pixel read-back for the backend's tests: every test starts with a freshly opened
// display and closes it afterwards, so drawable ids start again at 1.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend_win32/internal.h"

class BackendTest : public ::testing::Test {
protected:
    void SetUp() override { dpy = XOpenDisplay(nullptr); }
    void TearDown() override { XCloseDisplay(dpy); }

    // A w x h pixmap of depth 32 filled with pixel.
    Pixmap canvas(int w, int h, uint32_t pixel = 0) {
        Pixmap p = XCreatePixmap(dpy, 1, unsigned(w), unsigned(h), 32);
        GC gc = XCreateGC(dpy, p, 0, nullptr);
        XSetForeground(dpy, gc, pixel);
        XFillRectangle(dpy, p, gc, 0, 0, unsigned(w), unsigned(h));
        XFreeGC(dpy, gc);
        return p;
    }

    // Every pixel of a w x h area at the origin, row by row, read through XGetImage.
    std::vector<uint32_t> pixels(Drawable d, int w, int h) {
        std::vector<uint32_t> out;
        XImage* img = XGetImage(dpy, d, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
        if (!img) return out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.push_back(uint32_t(XGetPixel(img, x, y)));
        XDestroyImage(img);
        return out;
    }

    uint32_t pixel_at(Drawable d, int x, int y) {
        XImage* img = XGetImage(dpy, d, x, y, 1, 1, AllPlanes, ZPixmap);
        uint32_t v = img ? uint32_t(XGetPixel(img, 0, 0)) : 0xdeadbeef;
        XDestroyImage(img);
        return v;
    }

    // The points of a w x h drawable whose pixel equals value, as "x,y" lines where they differ
    // from expect(x, y); empty when the drawable matches the rule exactly.
    std::string mismatches(Drawable d, int w, int h, uint32_t value,
                           const std::function<bool(int, int)>& expect) {
        std::vector<uint32_t> px = pixels(d, w, h);
        if (px.empty()) return "no image";
        std::string out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((px[size_t(y * w + x)] == value) != expect(x, y))
                    out += std::to_string(x) + "," + std::to_string(y) + " ";
        return out;
    }

    int count(Drawable d, int w, int h, uint32_t value) {
        int n = 0;
        for (uint32_t v : pixels(d, w, h)) n += v == value;
        return n;
    }

    Display* dpy = nullptr;
};

// A w x h pixmap cleared to 0 and a GC that draws in ink, for the drawing tests.
class CanvasTest : public BackendTest {
protected:
    CanvasTest(int w, int h, uint32_t ink) : w_(w), h_(h), ink_(ink) {}
    void SetUp() override {
        BackendTest::SetUp();
        pm = canvas(w_, h_, 0);
        gc = XCreateGC(dpy, pm, 0, nullptr);
        XSetForeground(dpy, gc, ink_);
    }
    // Fills the whole pixmap with pixel through a GC of its own, leaving gc as it was.
    void clear(uint32_t pixel = 0) {
        GC g = XCreateGC(dpy, pm, 0, nullptr);
        XSetForeground(dpy, g, pixel);
        XFillRectangle(dpy, pm, g, 0, 0, unsigned(w_), unsigned(h_));
        XFreeGC(dpy, g);
    }
    int inked() { return count(pm, w_, h_, ink_); }

    Pixmap pm = 0;
    GC gc = nullptr;

private:
    int w_, h_;
    uint32_t ink_;
};
