// GtkButton handlers: press, release and keys as event sequences with the expected results,
// state and callback counts; the caption placement rule as a table.
#include "tests/widgets/design_guard.h"

#include <string>
#include <vector>

#include "widgets/button.h"

namespace {

using widgets_test::DesignGuard;

enum Kind { kPress, kRelease, kKey };

struct Event {
    Kind kind;
    int x, y;
    unsigned long code;  // mouse button or keysym
};

struct ButtonCase {
    const char* name;
    bool enabled, visible, focused;
    int response;
    std::vector<Event> events;
    const char* results;  // one T or F per event
    int clicks;
    bool pressed, focused_after, responded;
};

// The button covers (20, 132)-(160, 166).
// clang-format off
const ButtonCase kButtonCases[] = {
    {"click inside", true, true, false, 0, {{kPress, 50, 150, 1}, {kRelease, 60, 140, 1}}, "TT", 1,
     false, true, false},
    {"release outside", true, true, false, 0, {{kPress, 50, 150, 1}, {kRelease, 200, 150, 1}},
     "TT", 0, false, true, false},
    {"press held", true, true, false, 0, {{kPress, 50, 150, 1}}, "T", 0, true, true, false},
    {"press outside", true, true, false, 0, {{kPress, 10, 150, 1}, {kRelease, 50, 150, 1}}, "FF",
     0, false, false, false},
    {"button 3", true, true, false, 0, {{kPress, 50, 150, 3}, {kRelease, 50, 150, 3}}, "FF", 0,
     false, false, false},
    {"release of 3 while 1 held", true, true, false, 0,
     {{kPress, 50, 150, 1}, {kRelease, 50, 150, 3}, {kRelease, 50, 150, 1}}, "TFT", 1, false, true,
     false},
    {"disabled press", false, true, false, 0, {{kPress, 50, 150, 1}, {kRelease, 50, 150, 1}}, "FF",
     0, false, false, false},
    {"invisible press", true, false, false, 0, {{kPress, 50, 150, 1}}, "F", 0, false, false,
     false},
    {"edges are inside", true, true, false, 0, {{kPress, 20, 132, 1}, {kRelease, 160, 166, 1}},
     "TT", 1, false, true, false},
    {"response recorded", true, true, false, 7, {{kPress, 50, 150, 1}, {kRelease, 50, 150, 1}},
     "TT", 1, false, true, true},
    {"Return when focused", true, true, true, 0, {{kKey, 0, 0, XK_Return}}, "T", 1, false, true,
     false},
    {"space when focused", true, true, true, 3, {{kKey, 0, 0, XK_space}}, "T", 1, false, true,
     true},
    {"KP_Enter refused", true, true, true, 0, {{kKey, 0, 0, XK_KP_Enter}}, "F", 0, false, true,
     false},
    {"other key refused", true, true, true, 0, {{kKey, 0, 0, XK_a}}, "F", 0, false, true, false},
    {"Return unfocused", true, true, false, 0, {{kKey, 0, 0, XK_Return}}, "F", 0, false, false,
     false},
    {"Return disabled", false, true, true, 0, {{kKey, 0, 0, XK_Return}}, "F", 0, false, true,
     false},
};
// clang-format on

bool deliver(GtkButton& b, const Event& e) {
    switch (e.kind) {
    case kPress: return b.on_button_press(e.x, e.y, static_cast<unsigned>(e.code));
    case kRelease: return b.on_button_release(e.x, e.y, static_cast<unsigned>(e.code));
    case kKey: return b.on_key(e.code, "");
    }
    return false;
}

TEST(ButtonHandlers, EventSequences) {
    DesignGuard design(false);
    for (const ButtonCase& c : kButtonCases) {
        GtkButton b(WidgetHost{}, 20, 132, 160, 166);
        b.enabled = c.enabled;
        b.visible = c.visible;
        b.focused = c.focused;
        b.response = c.response;
        int clicks = 0;
        b.on_click = [&clicks] { ++clicks; };
        std::string results;
        for (const Event& e : c.events) results += deliver(b, e) ? 'T' : 'F';
        EXPECT_EQ(results, c.results) << c.name;
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_EQ(b.pressed, c.pressed) << c.name;
        EXPECT_EQ(b.focused, c.focused_after) << c.name;
        EXPECT_EQ(b.responded, c.responded) << c.name;
        EXPECT_EQ(b.last_response, c.responded ? c.response : 0) << c.name;
    }
}

TEST(ButtonHandlers, ActivationWithoutCallbackOnlyRecords) {
    GtkButton b;
    b.focused = true;
    b.response = -2;
    EXPECT_TRUE(b.on_key(XK_Return, "\r"));
    EXPECT_TRUE(b.responded);
    EXPECT_EQ(b.last_response, -2);
}

TEST(ButtonHandlers, CornerPressMissesWithDesign) {
    DesignGuard design(true);
    GtkButton b(WidgetHost{}, 20, 132, 160, 166);
    EXPECT_FALSE(b.on_button_press(20, 132, 1));
    EXPECT_TRUE(b.on_button_press(40, 132, 1));
}

TEST(ButtonDefaults, CommonFieldsAndColours) {
    GtkButton b;
    EXPECT_EQ(b.type_name, "GtkButton");
    EXPECT_EQ(b.text, "Button");
    EXPECT_TRUE(b.style_name.empty());
    EXPECT_TRUE(b.visible);
    EXPECT_TRUE(b.enabled);
    EXPECT_FALSE(b.focused);
    EXPECT_EQ(b.disabled_fg.r, 140);
    EXPECT_FALSE(b.is_default);
}

struct CaptionCase {
    int x1, x2, p, tw;
    int x;
};

// Centred when there is room, kept right of the padding, and pulled back from the right padding.
const CaptionCase kCaptionCases[] = {
    {20, 160, 2, 64, 58},   // (140 - 64) / 2 = 38
    {20, 160, 14, 64, 58},  // half 38 is not below the padding
    {20, 60, 14, 30, 34},   // half 5 < 14: x1 + p, and xr = 16 is left of x1 + p
    {20, 60, 2, 50, 22},    // wider than the box: x1 + p
    {0, 100, 10, 76, 12},   // half 12; xr = 14, so min(12, 14)
    {0, 100, 20, 70, 20},   // half 15 < 20: 20; xr = 10 < 20 keeps 20
};

TEST(ButtonCaption, PlacementTable) {
    for (const CaptionCase& c : kCaptionCases)
        EXPECT_EQ(button_caption_x(c.x1, c.x2, c.p, c.tw), c.x)
            << c.x1 << "-" << c.x2 << " p " << c.p << " tw " << c.tw;
}

}  // namespace
