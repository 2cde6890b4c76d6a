// A private X server for each test binary, and reading a window's pixels back.
//
//   support::shared_display()   the binary's own Xvfb (1280x1024x24), started on first use,
//                               opened once, with the framework's X error handler installed;
//                               DISPLAY is exported so child processes (ringscan, xdotool)
//                               reach the same server.
//   support::XvfbTest           a fixture whose `dpy` is that display.
//   support::XvfbServer         one more server with another screen ("640x480x8"), for a test that
//                               needs it; it is ended by its PID when the object goes away.
//   support::read_rgb(...)      XGetImage of a drawable area into an RGB buffer.
//   support::make_window(...)   a mapped top-level window, waited for until it is viewable.
//
// Xvfb picks a free display number itself (-displayfd), so binaries run in parallel. The child gets
// PR_SET_PDEATHSIG, so a crashing test binary does not leave its server behind.
//
// Xlib defines macros (None, Bool, Status) that clash with GoogleTest, so a test file includes
// <gtest/gtest.h> or this header before any header that brings in framework/bk_xlib.h.
#pragma once

#include <gtest/gtest.h>

#include "framework/bk_xlib.h"
#include "framework/x_errors.h"
#include "support/xvfb_server.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace support {

// Opens a display on a server and installs the framework's error handler, as the program does.
inline Display* open_display(const std::string& name) {
    Display* dpy = XOpenDisplay(name.c_str());
    if (dpy) bk_install_x_error_handler(dpy);
    return dpy;
}

namespace detail {

struct SharedX {
    XvfbServer server;
    Display* dpy = nullptr;
    std::string error;

    SharedX() {
        if (!server.start("1280x1024x24", error)) return;
        setenv("DISPLAY", server.display_name().c_str(), 1);
        dpy = open_display(server.display_name());
        if (!dpy) error = "cannot open display " + server.display_name();
    }
    // The connection closes before the server goes, or Xlib's I/O error handler would exit.
    ~SharedX() {
        if (dpy) XCloseDisplay(dpy);
        server.stop();
    }
};

inline SharedX& shared_x() {
    static SharedX shared;
    return shared;
}

}  // namespace detail

// The binary's own server, started on first use; null when it could not start (see shared_error).
inline Display* shared_display() { return detail::shared_x().dpy; }
inline const std::string& shared_error() { return detail::shared_x().error; }
inline const std::string& shared_display_name() { return detail::shared_x().server.display_name(); }

class XvfbTest : public ::testing::Test {
protected:
    // Without a server no test of the program can run: it ends at once with the reason, rather
    // than each fixture going on with a null display.
    void SetUp() override {
        dpy = shared_display();
        if (!dpy) {
            std::fprintf(stderr, "no test X server: %s\n", shared_error().c_str());
            std::exit(1);
        }
    }
    Display* dpy = nullptr;
};

// A read-back image: row-major, three bytes (r, g, b) a pixel.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    uint32_t pixel(int x, int y) const  // 0xRRGGBB
    {
        const uint8_t* p = at(x, y);
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
};

namespace detail {

inline int mask_shift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

inline uint8_t channel(unsigned long pixel, unsigned long mask) {
    unsigned long max = mask >> mask_shift(mask);
    if (max == 0) return 0;
    return static_cast<uint8_t>(((pixel & mask) >> mask_shift(mask)) * 255 / max);
}

// Other visuals (8-bit PseudoColor): look each distinct pixel up in the default colormap.
inline void convert_by_colormap(Display* dpy, XImage* img, RgbImage& out) {
    std::map<unsigned long, XColor> colors;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            colors[XGetPixel(img, x, y)].pixel = XGetPixel(img, x, y);
    std::vector<XColor> list;
    for (auto& kv : colors) list.push_back(kv.second);
    XQueryColors(dpy, DefaultColormap(dpy, DefaultScreen(dpy)), list.data(),
                 static_cast<int>(list.size()));
    for (auto& c : list) colors[c.pixel] = c;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const XColor& c = colors[XGetPixel(img, x, y)];
            uint8_t* p = &out.rgb[(static_cast<size_t>(y) * out.width + x) * 3];
            p[0] = c.red >> 8;
            p[1] = c.green >> 8;
            p[2] = c.blue >> 8;
        }
}

}  // namespace detail

// Reads an area of a window or pixmap back into `out`; false with a message when XGetImage fails
// (for instance an area off the screen).
inline bool read_rgb(Display* dpy, Drawable d, int x, int y, int w, int h, RgbImage& out,
                     std::string& err) {
    XSync(dpy, False);
    XImage* img = XGetImage(dpy, d, x, y, w, h, AllPlanes, ZPixmap);
    if (!img) {
        err = "XGetImage failed for " + std::to_string(w) + "x" + std::to_string(h) + " at " +
              std::to_string(x) + "," + std::to_string(y);
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgb.assign(static_cast<size_t>(w) * h * 3, 0);
    if (img->red_mask && img->depth >= 15) {
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx) {
                unsigned long p = XGetPixel(img, xx, yy);
                uint8_t* q = &out.rgb[(static_cast<size_t>(yy) * w + xx) * 3];
                q[0] = detail::channel(p, img->red_mask);
                q[1] = detail::channel(p, img->green_mask);
                q[2] = detail::channel(p, img->blue_mask);
            }
    } else {
        detail::convert_by_colormap(dpy, img, out);
    }
    XDestroyImage(img);
    return true;
}

// Creates a top-level window at (x, y), maps it and waits until it is viewable (no window manager
// runs under Xvfb, so it appears exactly there). `background` is a pixel value.
inline Window make_window(Display* dpy, int x, int y, int w, int h, unsigned long background = 0) {
    int screen = DefaultScreen(dpy);
    Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), x, y, w, h, 0,
                                     BlackPixel(dpy, screen), background);
    XSelectInput(dpy, win, StructureNotifyMask | ExposureMask);
    XMapWindow(dpy, win);
    XEvent ev;
    do XWindowEvent(dpy, win, StructureNotifyMask, &ev);
    while (ev.type != MapNotify);
    XSync(dpy, False);
    return win;
}

}  // namespace support
