#include "framework/screenshot.h"

#include "framework/png_writer.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// One read-back of the window as R, G, B bytes; false when the server refuses the image.
bool capture_rgb(Display* display, Window window, int width, int height,
                 std::vector<uint8_t>& rgb) {
    XImage* image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes,
                              ZPixmap);
    if (!image) return false;
    rgb.assign(size_t(width) * size_t(height) * 3, 0);
    uint8_t* out = rgb.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            *out++ = uint8_t(pixel >> 16);
            *out++ = uint8_t(pixel >> 8);
            *out++ = uint8_t(pixel);
        }
    }
    XDestroyImage(image);
    return true;
}

// libX11 can lose the error of a failed request made while another thread waits in XNextEvent on
// the same connection, and then ends the whole process with a fatal I/O error. The read-back
// therefore uses a connection of its own, to the server named by DISPLAY (where the application
// opened its display too). A backend with one shared display hands back that same display.
struct ReadbackDisplay {
    Display* shared;
    Display* own;

    explicit ReadbackDisplay(Display* display) : shared(display), own(XOpenDisplay(nullptr)) {
        if (own == shared) own = nullptr;
    }
    ~ReadbackDisplay() {
        if (own) XCloseDisplay(own);
    }
    ReadbackDisplay(const ReadbackDisplay&) = delete;
    ReadbackDisplay& operator=(const ReadbackDisplay&) = delete;
    Display* get() const { return own ? own : shared; }
};

bool all_black(const std::vector<uint8_t>& rgb) {
    for (uint8_t byte : rgb)
        if (byte != 0) return false;
    return true;
}

}  // namespace

bool bk_screenshot_window(Display* display, Window window, int width, int height,
                          const std::string& path, std::string& err) {
    ReadbackDisplay reader(display);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(reader.get(), window, &attributes)) {
        width = attributes.width;
        height = attributes.height;
    }
    std::vector<uint8_t> rgb;
    for (int attempt = 0; attempt < 3; ++attempt) {
        XSync(display, False);  // the drawing requests of the application's connection
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!capture_rgb(reader.get(), window, width, height, rgb)) {
            err = "XGetImage failed";
            return false;
        }
        if (!all_black(rgb)) return bk_write_png_rgb(path, width, height, rgb, err);
    }
    err = "screenshot is solid black after retries";
    return false;
}
