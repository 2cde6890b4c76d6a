// Keys delivered to a backend window come out as KeyPress and KeyRelease events whose keysym and
// text XLookupString reads back by serial.
#include <string>

#include "tests/win32_events/backend_window.h"

using namespace win32_events;

namespace {

struct KeyCase {
    const char* what;
    UINT vk;
    bool shift, caps, extended;
    KeySym keysym;
    const char* text;
};

const KeyCase kKeyCases[] = {
    {"shift A", 'A', true, false, false, 0x41, "A"},
    {"shift A with caps lock", 'A', true, true, false, 0x61, "a"},
    {"A with caps lock", 'A', false, true, false, 0x41, "A"},
    {"plain a", 'A', false, false, false, 0x61, "a"},
    {"shift 1", '1', true, false, false, 0x31, "!"},
    {"keypad enter", VK_RETURN, false, false, true, 0xff8d, "\r"},
    {"main enter", VK_RETURN, false, false, false, 0xff0d, "\r"},
    {"shift tab", VK_TAB, true, false, false, 0xfe20, "\t"},
    {"tab", VK_TAB, false, false, false, 0xff09, "\t"},
    {"backspace", VK_BACK, false, false, false, 0xff08, "\b"},
    {"escape", VK_ESCAPE, false, false, false, 0xff1b, "\x1b"},
    {"shift slash", VK_OEM_2, true, false, false, 0x3f, "?"},
    {"keypad 7 without num lock", VK_NUMPAD7, false, false, false, 0xffb7, ""},
    {"F12", VK_F12, false, false, false, 0xffc9, ""},
    {"left arrow", VK_LEFT, false, false, false, 0xff51, ""},
    {"shift", VK_SHIFT, true, false, false, 0xffe1, ""},
};

std::string looked_up(XEvent& e, KeySym* keysym, int nbytes = 32) {
    char buffer[32] = {};
    int n = XLookupString(&e.xkey, buffer, nbytes, keysym, nullptr);
    return std::string(buffer, n);
}

}  // namespace

TEST(Win32Keyboard, KeysGiveKeysymsTextsAndState) {
    BackendWindow& w = fresh_window();
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.what);
        set_key_state(c.shift, c.caps);
        PostMessageW(w.hwnd, WM_KEYDOWN, c.vk, key_lparam(c.vk, c.extended, false));
        PostMessageW(w.hwnd, WM_KEYUP, c.vk, key_lparam(c.vk, c.extended, true));
        std::vector<XEvent> events = w.drain_types({KeyPress, KeyRelease});
        ASSERT_EQ(events.size(), 2u);
        XEvent press = events[0], release = events[1];
        EXPECT_EQ(press.type, KeyPress);
        EXPECT_EQ(release.type, KeyRelease);
        EXPECT_EQ(press.xkey.window, w.window);
        EXPECT_EQ(press.xkey.root, 1u);
        EXPECT_EQ(press.xkey.keycode, c.vk);
        EXPECT_EQ(press.xkey.same_screen, 1);
        EXPECT_EQ(press.xkey.state, (c.shift ? ShiftMask : 0u) | (c.caps ? LockMask : 0u));
        EXPECT_GT(release.xkey.serial, press.xkey.serial);
        KeySym keysym = 0;
        EXPECT_EQ(looked_up(press, &keysym), c.text);
        EXPECT_EQ(keysym, c.keysym);
        EXPECT_EQ(XLookupKeysym(&press.xkey, 0), c.keysym);
        // A release carries the keysym but no text.
        keysym = 0;
        EXPECT_EQ(looked_up(release, &keysym), "");
        EXPECT_EQ(keysym, c.keysym);
    }
    set_key_state(false, false);
}

TEST(Win32Keyboard, UnmappedKeysGiveNoEvent) {
    BackendWindow& w = fresh_window();
    set_key_state(false, false);
    for (UINT vk : {UINT(VK_LWIN), UINT(VK_APPS), UINT(VK_NUMLOCK), UINT(VK_SCROLL)}) {
        PostMessageW(w.hwnd, WM_KEYDOWN, vk, key_lparam(vk, false, false));
        PostMessageW(w.hwnd, WM_KEYUP, vk, key_lparam(vk, false, true));
    }
    EXPECT_TRUE(w.drain_types({KeyPress, KeyRelease}).empty());
}

TEST(Win32Keyboard, LookupCopiesAtMostNbytesWithoutTerminator) {
    BackendWindow& w = fresh_window();
    set_key_state(false, false);
    PostMessageW(w.hwnd, WM_KEYDOWN, 'Q', key_lparam('Q', false, false));
    std::vector<XEvent> events = w.drain_types({KeyPress});
    ASSERT_EQ(events.size(), 1u);
    char buffer[4] = {'x', 'x', 'x', 'x'};
    KeySym keysym = 0;
    EXPECT_EQ(XLookupString(&events[0].xkey, buffer, 1, &keysym, nullptr), 1);
    EXPECT_EQ(std::string(buffer, 4), "qxxx");
    EXPECT_EQ(XLookupString(&events[0].xkey, buffer, 0, nullptr, nullptr), 0);
    // Read back as often as asked.
    EXPECT_EQ(XLookupString(&events[0].xkey, buffer, 4, nullptr, nullptr), 1);
}

TEST(Win32Keyboard, EventsNotFromTheBackendHaveNoKeysym) {
    XKeyEvent made_up{};
    made_up.type = KeyPress;
    made_up.serial = 0x7ffffff0;
    char buffer[8];
    KeySym keysym = 123;
    EXPECT_EQ(XLookupString(&made_up, buffer, 8, &keysym, nullptr), 0);
    EXPECT_EQ(keysym, 0u);
    EXPECT_EQ(XLookupKeysym(&made_up, 0), 0u);
}

// Real input through the window system: SendInput changes the key state itself.
TEST(Win32Keyboard, SendInputShiftA) {
    BackendWindow& w = fresh_window();
    auto send = [] {
        INPUT in[4] = {};
        WORD keys[4] = {VK_SHIFT, 'A', 'A', VK_SHIFT};
        for (int i = 0; i < 4; ++i) {
            in[i].type = INPUT_KEYBOARD;
            in[i].ki.wVk = keys[i];
            in[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
        }
        SendInput(4, in, sizeof(INPUT));
    };
    std::vector<XEvent> events;
    ASSERT_TRUE(deliver_real_input(w, send, {KeyPress, KeyRelease}, 4, events));
    KeySym keysym = 0;
    EXPECT_EQ(events[1].type, KeyPress);
    EXPECT_EQ(looked_up(events[1], &keysym), "A");
    EXPECT_EQ(keysym, 0x41u);
    EXPECT_EQ(events[0].xkey.state & ShiftMask, unsigned(ShiftMask));  // Shift's own press
    EXPECT_EQ(events[1].xkey.state & ShiftMask, unsigned(ShiftMask));
    EXPECT_EQ(events[3].xkey.state & ShiftMask, 0u);
}
