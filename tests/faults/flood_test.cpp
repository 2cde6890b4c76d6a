// A flood of input against the real window: 20,000 pointer motions and 2,000 key presses from
// xdotool without delay. The window must work through all of it, its resident memory afterwards
// must be within 2 MB of what it was before, and it must still close on request.
//
// The end of the flood is recognised by a marker: after it the test types "Z" into the focused
// filter entry and waits until the entry looks exactly as it did when "Z" was typed alone before
// the flood. Events are handled in order, so by then every flood event has been handled.
#include "support/xvfb.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "faults/background.h"
#include "support/run_process.h"
#include "window/gui_process.h"

namespace {

// The filter entry's rectangle in window coordinates.
constexpr int kEntryX = 145, kEntryY = 50, kEntryW = 596, kEntryH = 33;

std::vector<uint8_t> entry_pixels(Display* dpy, Window win) {
    support::RgbImage img;
    std::string err;
    if (!support::read_rgb(dpy, win, kEntryX, kEntryY, kEntryW, kEntryH, img, err)) return {};
    return img.rgb;
}

bool uniform(const std::vector<uint8_t>& rgb) {
    for (size_t i = 3; i < rgb.size(); ++i)
        if (rgb[i] != rgb[i % 3]) return false;
    return true;
}

void xdotool(const std::vector<std::string>& args) {
    support::Launch launch;
    launch.binary = "/usr/bin/xdotool";
    launch.args = args;
    support::ProcessResult r = support::run_process(launch);
    ASSERT_EQ(r.status, 0) << "xdotool failed (is the xdotool package installed?) " << r.err
                           << r.failure;
}

// One xdotool script: 20,000 motions over the whole form, then 1,000 pairs of "a" and BackSpace
// into the focused entry, which leaves it as empty as before.
std::string write_flood(const support::TempDir& dir, Window win) {
    std::string path = dir.file("flood.xdo");
    std::ofstream script(path);
    for (int i = 0; i < 20000; ++i)
        script << "mousemove --window " << win << " " << 10 + (i * 37) % 740 << " "
               << 10 + (i * 53) % 540 << "\n";
    for (int i = 0; i < 1000; ++i) script << "key --delay 0 a BackSpace\n";
    return path;
}

using FaultFlood = support::XvfbTest;

TEST_F(FaultFlood, WindowWorksThroughTwentyThousandMotionsAndTwoThousandKeys) {
    faults::Background run;
    support::Launch launch;
    launch.unset_env = {"BRISK_THEME", "BRISK_RENDER_MODE", "BRISK_ROUNDED", "BRISK_NO_CACHE"};
    ASSERT_TRUE(run.start(launch));
    Window win = 0;
    ASSERT_TRUE(faults::wait_until([&] {
        return (win = window_test::find_window(dpy, window_test::kTitle)) != 0 &&
               !uniform(entry_pixels(dpy, win));
    })) << run.err();

    // Focus the filter entry, then learn what the entry looks like empty and with "Z".
    std::vector<uint8_t> unfocused = entry_pixels(dpy, win);
    xdotool({"mousemove", "--window", std::to_string(win), "400", "66", "click", "1"});
    ASSERT_TRUE(faults::wait_until([&] { return entry_pixels(dpy, win) != unfocused; }));
    std::vector<uint8_t> empty = entry_pixels(dpy, win);
    xdotool({"key", "Z"});
    ASSERT_TRUE(faults::wait_until([&] { return entry_pixels(dpy, win) != empty; }));
    std::vector<uint8_t> marked = entry_pixels(dpy, win);
    xdotool({"key", "BackSpace"});
    ASSERT_TRUE(faults::wait_until([&] { return entry_pixels(dpy, win) == empty; }));

    const long before = run.rss_kb();
    ASSERT_GT(before, 0);
    support::TempDir dir;
    xdotool({write_flood(dir, win)});
    xdotool({"mousemove", "--window", std::to_string(win), "400", "66", "key", "Z"});
    ASSERT_TRUE(faults::wait_until([&] { return entry_pixels(dpy, win) == marked; }, 120))
        << "the window did not work through the flood";
    const long after = run.rss_kb();
    RecordProperty("rss_before_kb", int(before));
    RecordProperty("rss_after_kb", int(after));
    EXPECT_LE(std::labs(after - before), 2048)
        << "RSS before " << before << " kB, after " << after << " kB";

    window_test::send_delete(dpy, win);
    EXPECT_EQ(run.finish(), 0) << run.err();
}

}  // namespace
