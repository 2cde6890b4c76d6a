// The form follows the window's size: resized to 1200x900 (or started so with --geometry) the
// entries and the view reach the right margin and the view the summary at the bottom; at the
// minimum of the size hints every box and caption is whole.
#include "gui_window.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace window_test {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// The last x of row y (from x0 on) that is not white, or -1.
int last_ink_x(const support::RgbImage& img, int y, int x0) {
    int last = -1;
    for (int x = x0; x < img.width; ++x)
        if (img.pixel(x, y) != kWhite) last = x;
    return last;
}

int last_ink_y(const support::RgbImage& img, int x, int y0, int y1) {
    int last = -1;
    for (int y = y0; y < y1 && y < img.height; ++y)
        if (img.pixel(x, y) != kWhite) last = y;
    return last;
}

// Columns from the first to the last text pixel (fg 20,20,20 on the button) in a box.
int ink_width(const support::RgbImage& img, int x0, int y0, int x1, int y1) {
    int first = -1, last = -1;
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            if (((img.pixel(x, y) >> 16) & 255) < 60) {
                if (first < 0) first = x;
                last = x;
            }
    return first < 0 ? 0 : last - first + 1;
}

bool resize(Window w, int width, int height) {
    return xdotool(
        {"windowsize", std::to_string(w), std::to_string(width), std::to_string(height)});
}

// Waits for the window at this size with its view's right edge at the margin; `img` is then a
// settled snapshot of the whole window.
bool wait_for_form(Session& s, int width, int height, support::RgbImage& img) {
    return wait_until([&] {
        support::RgbImage a, b;
        if (!s.snapshot(a, width, height) || last_ink_x(a, 250, 20) != width - 20) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!s.snapshot(b, width, height) || a.rgb != b.rgb) return false;
        img = b;
        return true;
    });
}

// The right edges of the entries and the view, and the view's bottom edge.
struct Edges {
    int entry_right, view_right, view_bottom;
};

Edges edges_of(const support::RgbImage& img, int height) {
    return {last_ink_x(img, 28, 145), last_ink_x(img, 250, 20),
            last_ink_y(img, 300, 202, height - 40)};
}

TEST_F(GuiWindow, ResizedFormReachesTheNewMargins) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(resize(s.window(), 1200, 900));
    support::RgbImage img;
    ASSERT_TRUE(wait_for_form(s, 1200, 900, img)) << "the view never reached x=1180";
    Edges e = edges_of(img, 900);
    EXPECT_EQ(e.entry_right, 1180);
    EXPECT_EQ(e.view_right, 1180);
    EXPECT_EQ(e.view_bottom, 852);  // 202 + 310 + 340
    EXPECT_TRUE(any_ink(img, 20, 860, 1180, 882, kWhite)) << "the summary at the bottom";
    EXPECT_FALSE(any_ink(img, 20, 882, 1200, 900, kWhite));
    EXPECT_EQ(s.close().status, 0);

    // Started at that size, the window shows the same form.
    Session started(dpy, {"--geometry", "1200x900"}, dmesg_dir());
    ASSERT_TRUE(started.ready());
    support::RgbImage same;
    ASSERT_TRUE(wait_for_form(started, 1200, 900, same));
    EXPECT_EQ(edges_of(same, 900).view_bottom, 852);
    EXPECT_EQ(edges_of(same, 900).view_right, 1180);
    EXPECT_EQ(started.close().status, 0);
}

// A view that showed its newest rows goes on showing them, as many as now fit: 60 lines shown
// by 40 are 41 rows of text; at 1200x900 the view's 650 pixels hold 37 rows of 17.
TEST_F(GuiWindow, ResizedViewKeepsItsNewestRowsInView) {
    std::string log;
    for (int i = 1; i <= 60; ++i) log += "[   " + std::to_string(10 + i) + ".000000] probe\n";
    set_log(log);
    Session s(dpy, {"--window", "-n", "40"}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    ASSERT_TRUE(status_shows(s, "log: rc 0 (rows 26-41 of 41)"));
    ASSERT_TRUE(resize(s.window(), 1200, 900));
    EXPECT_TRUE(status_shows(s, "log: rc 0 (rows 6-41 of 41)"));
    ASSERT_TRUE(resize(s.window(), 760, 560));
    EXPECT_TRUE(status_shows(s, "log: rc 0 (rows 26-41 of 41)"));
    EXPECT_EQ(s.close().status, 0);
}

TEST_F(GuiWindow, AtTheMinimumSizeNothingIsCutOff) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    support::RgbImage full;
    ASSERT_TRUE(s.settled(full));
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(dpy, s.window(), &hints, &supplied));
    int w = hints.min_width, h = hints.min_height;
    ASSERT_TRUE(resize(s.window(), w, h));
    support::RgbImage img;
    ASSERT_TRUE(wait_for_form(s, w, h, img)) << "the view never reached the right margin";
    Edges e = edges_of(img, h);
    EXPECT_EQ(e.entry_right, w - 20);
    EXPECT_EQ(e.view_bottom, h - 48);
    EXPECT_TRUE(any_ink(img, 20, h - 40, w - 20, h - 18, kWhite)) << "the summary";
    // Each button keeps its whole caption, only narrower boxes around it.
    const int full_boxes[3][2] = {{20, 160}, {170, 310}, {320, 510}};
    int left = 20, room = w - 40 - 20;
    for (int i = 0; i < 3; ++i) {
        int width = (full_boxes[i][1] - full_boxes[i][0]) * room / 470;
        EXPECT_EQ(ink_width(img, left + 1, 133, left + width, 166),
                  ink_width(full, full_boxes[i][0] + 1, 133, full_boxes[i][1], 166))
            << "button " << i;
        left += width + 10;
    }
    EXPECT_LE(left - 10, w - 20);
    EXPECT_EQ(s.close().status, 0);
}

}  // namespace
}  // namespace window_test
