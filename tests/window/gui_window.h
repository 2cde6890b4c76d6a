// What the window's end-to-end tests share: the fake kernel log, the console command's output to
// compare the window's echo with, where the labels and view rows put their text, and a fixture
// with the test's own Xvfb and a fake dmesg first on PATH.
#pragma once

#include "support/png_read.h"
#include "support/xvfb.h"
#include "window_session.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/theme.h"

namespace window_test {

using support::RgbImage;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kFocus = 0x3C78C8;  // the entries' focus outline, 60 120 200
constexpr uint32_t kCaret = 0x141414;  // the entries' cursor line, 20 20 20
constexpr int kLinesY = 28, kFilterY = 66, kLevelY = 104, kEntryX = 440;

inline const std::string kLog =
    "[    0.100000] usb 1-1: new high-speed device found\n"
    "[    0.200000] usb  hub attached with two blanks\n"
    "[    0.300000] usb hub attached with one blank\n"
    "[    0.400000] eth0: warning: carrier lost\n"
    "[    0.500000] sda: error: I/O failure on sector 8\n";

inline uint32_t rgb(const BkRgb& c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

// The console command's output for the same arguments and the same fake log.
// "--logic run" hands the arguments to the console command verbatim, as the window does.
inline support::ProcessResult console(const std::vector<std::string>& args,
                                      const std::string& dmesg) {
    std::vector<std::string> verbatim = {"--logic", "run"};
    verbatim.insert(verbatim.end(), args.begin(), args.end());
    return support::run_ringscan(verbatim, dmesg);
}

// What the example data prints on the console.
inline std::string mock_echo() { return support::run_ringscan({"--logic", "mock"}).out; }

// Baseline of a one-line label 22 pixels high at `top`, drawn in the window font.
inline int label_baseline(Display* dpy, int top) {
    XFontStruct* f = window_font(dpy);
    int lh = f->ascent + f->descent + 2, base = top + (22 - lh) / 2 + f->ascent;
    XFreeFont(dpy, f);
    return base;
}

// Baseline of the view's row `i` (no design: padding 6).
inline int view_baseline(Display* dpy, int i) {
    XFontStruct* f = window_font(dpy);
    int base = 202 + 6 + i * (f->ascent + f->descent + 4) + f->ascent;
    XFreeFont(dpy, f);
    return base;
}

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(text.substr(start, nl - start));
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

class GuiWindow : public support::XvfbTest {
protected:
    support::TempDir tmp;
    std::unique_ptr<support::FakeDmesg> fake_dmesg;
    void SetUp() override {
        support::XvfbTest::SetUp();
        set_log(kLog);
        fake_dmesg.reset(new support::FakeDmesg(tmp.file("log.txt")));
    }
    // The fake dmesg prints this file each time it runs.
    void set_log(const std::string& text) { support::write_file(tmp.file("log.txt"), text); }
    std::string dmesg_dir() const { return fake_dmesg->path(); }
    int status_base() { return label_baseline(dpy, 174); }
    int summary_base() { return label_baseline(dpy, 520); }
    bool status_shows(Session& s, const std::string& text) {
        std::string why;
        return s.wait_pixels([&](const RgbImage& img) {
            return shows_text(dpy, img, 22, status_base(), text, 60, why);
        });
    }
    // After an action the status label's words are followed by the view's place, "(rows ...".
    bool action_status_shows(Session& s, const std::string& words) {
        return status_shows_prefix(s, words + " (rows ");
    }
    bool status_shows_prefix(Session& s, const std::string& text) {
        std::string why;
        return s.wait_pixels([&](const RgbImage& img) {
            return shows_text(dpy, img, 22, status_base(), text, 0, why);
        });
    }
    bool summary_shows(Session& s, const std::string& text) {
        std::string why;
        return s.wait_pixels([&](const RgbImage& img) {
            return shows_text(dpy, img, 22, summary_base(), text, 60, why);
        });
    }
};

}  // namespace window_test
