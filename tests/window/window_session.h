// One run of the window driven like a person would: launch ringscan on the test's Xvfb with a fake
// dmesg first on PATH, wait for its first frame, click and type with xdotool (XTEST), read its
// pixels, and close it with WM_DELETE_WINDOW.
#pragma once

#include "gui_process.h"

#include "framework/utf8.h"

#include <memory>
#include <string>
#include <vector>

namespace window_test {

constexpr int kWidth = 760;
constexpr int kHeight = 560;
constexpr const char* kFontName = "-misc-fixed-medium-r-normal--13-*-iso10646-1";
// The view's emerg, alert and crit rows.
constexpr const char* kBoldFontName = "-misc-fixed-bold-r-normal--13-*-iso10646-1";

// The window's font as its styles load it: the named font, else "fixed".
inline XFontStruct* window_font(Display* dpy, const char* name = kFontName) {
    XFontStruct* f = XLoadQueryFont(dpy, name);
    return f ? f : XLoadQueryFont(dpy, "fixed");
}

// The font of a view row: bold for the three most severe levels.
inline const char* row_font_name(const std::string& row) {
    for (const char* tag : {"[emerg] ", "[alert] ", "[crit] "})
        if (row.rfind(tag, 0) == 0) return kBoldFontName;
    return kFontName;
}

inline support::Launch gui_launch(const std::vector<std::string>& args,
                                  const std::string& dmesg_dir,
                                  const std::vector<std::pair<std::string, std::string>>& env) {
    support::Launch launch;
    launch.args = args;
    launch.unset_env = {"BRISK_THEME", "BRISK_RENDER_MODE", "BRISK_ROUNDED", "BRISK_NO_CACHE"};
    launch.set_env = env;
    launch.set_env.push_back({"DISPLAY", support::shared_display_name()});
    launch.path_prefix = dmesg_dir;
    launch.timeout_seconds = 60;
    return launch;
}

// Runs xdotool with these arguments; true when it succeeded.
inline bool xdotool(const std::vector<std::string>& args) {
    support::Launch launch;
    launch.binary = "/usr/bin/xdotool";
    launch.args = args;
    launch.set_env = {{"DISPLAY", support::shared_display_name()}};
    support::ProcessResult r = support::run_process(launch);
    return r.status == 0;
}

// Whether any pixel of the rectangle differs from `bg` (0xRRGGBB).
inline bool any_ink(const support::RgbImage& img, int x0, int y0, int x1, int y1, uint32_t bg) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (img.pixel(x, y) != bg) return true;
    return false;
}

inline bool has_colour(const support::RgbImage& img, int x0, int y0, int x1, int y1,
                       uint32_t colour) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (img.pixel(x, y) == colour) return true;
    return false;
}

class Session {
public:
    Session(Display* dpy, const std::vector<std::string>& args, const std::string& dmesg_dir,
            const std::vector<std::pair<std::string, std::string>>& env = {})
        : dpy_(dpy), proc_(new GuiProcess(gui_launch(args, dmesg_dir, env))) {}
    // A run as `launch` describes it (gui_launch's, with standard input added, say).
    Session(Display* dpy, support::Launch launch)
        : dpy_(dpy), proc_(new GuiProcess(std::move(launch))) {}
    // A test that stopped early still closes the window rather than wait for the kill timeout.
    ~Session() {
        if (win_ && !proc_->done()) send_delete(dpy_, win_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Waits for the window and its first complete frame (the summary line is drawn last).
    bool ready() {
        bool found = wait_until([&] {
            win_ = find_window(dpy_, kTitle);
            return win_ != 0 || proc_->done();
        });
        if (!found || win_ == 0) return false;
        return wait_until([&] {
            support::RgbImage img;
            return snapshot(img) && any_ink(img, 20, 520, 740, 542, img.pixel(3, 3));
        });
    }
    Window window() const { return win_; }

    bool snapshot(support::RgbImage& img, int w = kWidth, int h = kHeight) {
        std::string err;
        return support::read_rgb(dpy_, win_, 0, 0, w, h, img, err);
    }
    // Polls the window's pixels until `check` holds for a snapshot.
    bool wait_pixels(const std::function<bool(const support::RgbImage&)>& check) {
        return wait_until([&] {
            support::RgbImage img;
            return snapshot(img) && check(img);
        });
    }
    // Waits until two snapshots in a row agree, so that no redraw is under way; returns it.
    bool settled(support::RgbImage& out) {
        return wait_until([&] {
            support::RgbImage a, b;
            if (!snapshot(a)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!snapshot(b) || a.rgb != b.rgb) return false;
            out = b;
            return true;
        });
    }

    bool click(int x, int y) {
        return xdotool({"mousemove", "--window", std::to_string(win_), std::to_string(x),
                        std::to_string(y), "click", "1"});
    }
    bool type(const std::string& text) { return xdotool({"type", "--delay", "5", "--", text}); }
    bool key(const std::string& name) { return xdotool({"key", name}); }

    // Closes the window as a window manager would and waits for the process to end.
    const support::ProcessResult& close() {
        if (win_) send_delete(dpy_, win_);
        return proc_->finish();
    }
    const support::ProcessResult& wait_end() { return proc_->finish(); }

private:
    Display* dpy_;
    std::unique_ptr<GuiProcess> proc_;
    Window win_ = 0;
};

// Draws the UTF-8 `text` in the window's font (or `font_name`) on a white pixmap and tells whether
// the window shows exactly the same dark pixels at (x, baseline), followed by `blank_after` pixels
// without any.
inline bool shows_text(Display* dpy, const support::RgbImage& img, int x, int baseline,
                       const std::string& text, int blank_after, std::string& why,
                       const char* font_name = kFontName) {
    XFontStruct* font = window_font(dpy, font_name);
    if (!font) {
        why = "font not available";
        return false;
    }
    int asc = font->ascent, h = font->ascent + font->descent;
    std::vector<XChar2b> chars = bk_utf8_to_char2b(text);
    int w = XTextWidth16(font, chars.data(), int(chars.size())) + blank_after;
    int scr = DefaultScreen(dpy);
    Pixmap pm = XCreatePixmap(dpy, DefaultRootWindow(dpy), unsigned(w), unsigned(h),
                              unsigned(DefaultDepth(dpy, scr)));
    GC gc = XCreateGC(dpy, pm, 0, nullptr);
    XSetForeground(dpy, gc, WhitePixel(dpy, scr));
    XFillRectangle(dpy, pm, gc, 0, 0, unsigned(w), unsigned(h));
    XSetForeground(dpy, gc, BlackPixel(dpy, scr));
    XSetFont(dpy, gc, font->fid);
    XDrawString16(dpy, pm, gc, 0, asc, chars.data(), int(chars.size()));
    support::RgbImage ref;
    support::read_rgb(dpy, pm, 0, 0, w, h, ref, why);
    XFreeGC(dpy, gc);
    XFreePixmap(dpy, pm);
    XFreeFont(dpy, font);
    auto dark = [](const uint8_t* p) { return p[0] + p[1] + p[2] < 3 * 100; };
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int wx = x + i, wy = baseline - asc + j;
            if (wx >= img.width || wy >= img.height) continue;
            if (dark(ref.at(i, j)) != dark(img.at(wx, wy))) {
                why = "differs at " + std::to_string(wx) + "," + std::to_string(wy) + " for \"" +
                      text + "\"";
                return false;
            }
        }
    return true;
}

}  // namespace window_test
