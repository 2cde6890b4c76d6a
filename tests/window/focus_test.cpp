// One focus ring: whatever was clicked last among the entries, the buttons and the view is the one
// widget that shows the focus, and Tab and Shift+Tab move it through the entries. First as tables
// of presses and keys handed to the event loop of a form built in this process, then end to end
// with real clicks, read from the window's pixels.
#include "gui_window.h"

#include <string>
#include <vector>

#include "app/window/events.h"
#include "app/window/focus.h"
#include "app/window/form.h"
#include "app/window/state.h"
#include "widgets/button.h"
#include "widgets/entry.h"
#include "widgets/text_view.h"

namespace window_test {
namespace {

struct Press {
    int x, y;
    unsigned button = 1;
};

// Where the presses land, by the form's layout.
const Press kLines{440, 28}, kFilter{440, 66}, kLinesEdge{440, 44}, kShow{90, 149},
    kSelftest{240, 149}, kMock{415, 149}, kView{400, 340}, kBackground{620, 149};

struct FocusCase {
    const char* name;
    std::vector<Press> presses;
    const char* shown;  // the one widget that shows the focus, or "none"
    const char* keys;   // the entry with the keys, or "none"
};

const FocusCase kFocusCases[] = {
    {"the view, then an entry", {kView, kLines}, "lines", "lines"},
    {"an entry, then the view", {kLines, kView}, "view", "none"},
    {"all three buttons", {kShow, kSelftest, kMock}, "mock", "none"},
    {"an entry, then a button", {kFilter, kShow}, "show", "none"},
    {"a button, then elsewhere", {kSelftest, kBackground}, "none", "none"},
    {"an entry, then elsewhere", {kFilter, kBackground}, "filter", "filter"},
    {"the view, then elsewhere", {kView, kBackground}, "view", "none"},
    {"an entry's edge outside its range", {kFilter, kLinesEdge}, "filter", "filter"},
    {"the wheel over an entry moves no focus", {kView, {440, 28, 4}}, "view", "none"},
    {"the wheel over the view moves no focus", {kLines, {400, 340, 5}}, "lines", "lines"},
    {"button 3 on a button ends its focus", {kShow, {90, 149, 3}}, "none", "none"},
    {"button 3 in an entry's range focuses it", {kView, {440, 66, 3}}, "filter", "filter"},
};

class FocusTable : public support::XvfbTest {
protected:
    // The form, built once into the window's globals as gui_main builds it.
    void SetUp() override {
        support::XvfbTest::SetUp();
        if (g_view) return;
        int screen = DefaultScreen(dpy);
        g_display = dpy;
        g_window = support::make_window(dpy, 20, 20, kWidth, kHeight, WhitePixel(dpy, screen));
        g_gc = DefaultGC(dpy, screen);
        static SStyle_Manager styles;
        build_form(styles, screen);
    }
    static void send(int type, const Press& p) {
        XEvent ev{};
        ev.xbutton.type = type;
        ev.xbutton.x = p.x;
        ev.xbutton.y = p.y;
        ev.xbutton.button = p.button;
        handle_event(ev, 0);
    }
    // A press, and its release far from every button, so that no action runs.
    static void click(const Press& p) {
        send(ButtonPress, p);
        send(ButtonRelease, Press{750, 550, p.button});
    }
    static std::string shown() {
        // clang-format off
        const std::pair<const GtkWidget*, const char*> all[] = {
            {g_lines_entry, "lines"}, {g_filter_entry, "filter"}, {g_level_entry, "level"},
            {g_show_button, "show"}, {g_selftest_button, "selftest"}, {g_mock_button, "mock"},
            {g_view, "view"}};
        // clang-format on
        std::string names;
        for (const auto& w : all)
            if (w.first->focused) names += std::string(names.empty() ? "" : "+") + w.second;
        return names.empty() ? "none" : names;
    }
    static std::string keys() {
        if (g_focused_entry == g_lines_entry) return "lines";
        if (g_focused_entry == g_filter_entry) return "filter";
        if (g_focused_entry == g_level_entry) return "level";
        return g_focused_entry ? "?" : "none";
    }
};

TEST_F(FocusTable, OnlyTheLastClickedWidgetShowsTheFocus) {
    for (const FocusCase& c : kFocusCases) {
        focus_entry(nullptr);
        for (const Press& p : c.presses) click(p);
        EXPECT_EQ(shown(), c.shown) << c.name;
        EXPECT_EQ(keys(), c.keys) << c.name;
    }
}

// Tab and Shift+Tab, as the keyboard sends them, after the presses of each case: the focus goes
// round the three entries, the three buttons and the view.
struct TabCase {
    const char* name;
    std::vector<Press> presses;
    std::vector<bool> shifted;  // one key each: Tab, or Shift+Tab when true
    const char* shown;          // the one focus after them
};

const std::vector<bool> kSevenTabs(7, false);

const TabCase kTabCases[] = {
    {"Tab with nothing focused", {}, {false}, "lines"},
    {"Tab twice", {}, {false, false}, "filter"},
    {"Tab three times", {}, {false, false, false}, "level"},
    {"Tab from the level entry reaches the first button", {}, {false, false, false, false}, "show"},
    {"Tab over the buttons", {}, {false, false, false, false, false, false}, "mock"},
    {"the view last", {}, kSevenTabs, "view"},
    {"Tab round the cycle", {kView}, {false}, "lines"},
    {"Shift+Tab with nothing focused", {}, {true}, "view"},
    {"Shift+Tab back from the filter entry", {kFilter}, {true}, "lines"},
    {"Shift+Tab back round the cycle", {kLines}, {true}, "view"},
    {"Shift+Tab from the view", {kView}, {true}, "mock"},
    {"Shift+Tab from the first button", {kShow}, {true}, "level"},
    {"Tab after a click on the filter entry", {kFilter}, {false}, "level"},
    {"Tab, then Shift+Tab", {}, {false, true}, "view"},
    {"Tab from a focused button", {kShow}, {false}, "selftest"},
};

std::string entry_name(const std::string& shown) {
    return shown == "lines" || shown == "filter" || shown == "level" ? shown : "none";
}

TEST_F(FocusTable, TabAndShiftTabCycleThroughEveryControl) {
    const KeyCode tab = XKeysymToKeycode(dpy, XK_Tab);
    ASSERT_NE(tab, 0);
    for (const TabCase& c : kTabCases) {
        focus_entry(nullptr);
        for (const Press& p : c.presses) click(p);
        for (bool shift : c.shifted) {
            XEvent ev{};
            ev.xkey.type = KeyPress;
            ev.xkey.display = dpy;
            ev.xkey.keycode = tab;
            ev.xkey.state = shift ? ShiftMask : 0;
            handle_event(ev, 0);
        }
        EXPECT_EQ(shown(), c.shown) << c.name;
        EXPECT_EQ(keys(), entry_name(c.shown)) << c.name;
    }
}

TEST_F(FocusTable, AKeyedEntryTakesTheFocusFromEveryOtherWidget) {
    click(kView);
    focus_entry(g_level_entry);
    EXPECT_EQ(shown(), "level");
    EXPECT_EQ(keys(), "level");
}

// The same end to end: the entries' and the view's ring in the focus colour, their cursor lines,
// and a button's inner rectangle in the border colour, after real clicks.
constexpr uint32_t kButtonBorder = 0x3C3C3C;  // the plain "default" style's border, 60 60 60

bool entry_ring(const RgbImage& img, int top) {
    return has_colour(img, 300, top - 2, 600, top + 3, kFocus);
}
bool entry_caret(const RgbImage& img, int top) {
    return has_colour(img, 150, top + 4, 160, top + 28, kCaret);
}
bool view_ring(const RgbImage& img) { return has_colour(img, 300, 199, 600, 206, kFocus); }
// After a click below the example data the cursor stands in the empty last row (row 7, from
// y 327), at the row start.
bool view_caret(const RgbImage& img) { return has_colour(img, 24, 330, 30, 340, kCaret); }
bool button_rect(const RgbImage& img, int left) {
    return img.pixel(left + 40, 135) == kButtonBorder;
}

TEST_F(GuiWindow, OneFocusRingAfterRealClicks) {
    Session s(dpy, {}, dmesg_dir());
    ASSERT_TRUE(s.ready());
    // At start the lines entry has the focus: its ring and its cursor line, and nothing else's.
    EXPECT_TRUE(s.wait_pixels([&](const RgbImage& img) {
        return entry_ring(img, 12) && entry_caret(img, 12) && !entry_ring(img, 50) &&
               !view_ring(img);
    }));
    ASSERT_TRUE(s.click(kView.x, kView.y));
    EXPECT_TRUE(
        s.wait_pixels([&](const RgbImage& img) { return view_ring(img) && view_caret(img); }));
    ASSERT_TRUE(s.click(kLines.x, kLines.y));
    EXPECT_TRUE(s.wait_pixels([&](const RgbImage& img) {
        return entry_ring(img, 12) && entry_caret(img, 12) && !view_ring(img) && !view_caret(img);
    }));
    const int lefts[3] = {20, 170, 320};
    ASSERT_TRUE(s.click(kShow.x, kShow.y));
    ASSERT_TRUE(s.click(kSelftest.x, kSelftest.y));
    ASSERT_TRUE(s.click(kMock.x, kMock.y));
    EXPECT_TRUE(action_status_shows(s, "mock data"));
    RgbImage img;
    ASSERT_TRUE(s.settled(img));
    EXPECT_FALSE(button_rect(img, lefts[0]));
    EXPECT_FALSE(button_rect(img, lefts[1]));
    EXPECT_TRUE(button_rect(img, lefts[2]));
    EXPECT_FALSE(entry_ring(img, 12));
    EXPECT_FALSE(entry_caret(img, 12));
    ASSERT_TRUE(s.click(kBackground.x, kBackground.y));
    EXPECT_TRUE(s.wait_pixels([&](const RgbImage& i) { return !button_rect(i, lefts[2]); }));
    EXPECT_EQ(s.close().status, 0);
}

}  // namespace
}  // namespace window_test
