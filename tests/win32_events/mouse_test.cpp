// Pointer motion, buttons with capture, double clicks and the wheel, delivered to a backend
// window, come out as X events with their positions, buttons and state.
#include "tests/win32_events/backend_window.h"

using namespace win32_events;

namespace {

LPARAM point_lparam(int x, int y) { return MAKELPARAM(x, y); }

POINT client_to_screen(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

struct ButtonCase {
    UINT down, up;
    WPARAM down_flag;
    unsigned button;
    unsigned mask;  // GetKeyState's view of the pressed button while it is down
    int vk;
};

const ButtonCase kButtons[] = {
    {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 1, Button1Mask, VK_LBUTTON},
    {WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, 2, Button2Mask, VK_MBUTTON},
    {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, 3, Button3Mask, VK_RBUTTON},
};

void set_button_state(int vk, bool down) {
    BYTE state[256];
    GetKeyboardState(state);
    state[vk] = down ? 0x80 : 0;
    SetKeyboardState(state);
}

}  // namespace

TEST(Win32Mouse, ButtonsGiveNumbersPositionsStateAndCapture) {
    BackendWindow& w = fresh_window();
    POINT screen = client_to_screen(w.hwnd, 30, 20);
    for (const ButtonCase& c : kButtons) {
        SCOPED_TRACE(c.button);
        set_button_state(c.vk, true);
        SendMessageW(w.hwnd, c.down, c.down_flag, point_lparam(30, 20));
        EXPECT_EQ(GetCapture(), w.hwnd);
        set_button_state(c.vk, false);
        SendMessageW(w.hwnd, c.up, 0, point_lparam(30, 20));
        EXPECT_EQ(GetCapture(), nullptr);
        std::vector<XEvent> events = w.drain_types({ButtonPress, ButtonRelease});
        ASSERT_EQ(events.size(), 2u);
        for (const XEvent& e : events) {
            EXPECT_EQ(e.xbutton.window, w.window);
            EXPECT_EQ(e.xbutton.root, 1u);
            EXPECT_EQ(e.xbutton.button, c.button);
            EXPECT_EQ(e.xbutton.x, 30);
            EXPECT_EQ(e.xbutton.y, 20);
            EXPECT_EQ(e.xbutton.x_root, screen.x);
            EXPECT_EQ(e.xbutton.y_root, screen.y);
            EXPECT_EQ(e.xbutton.same_screen, 1);
        }
        EXPECT_EQ(events[0].type, ButtonPress);
        EXPECT_EQ(events[0].xbutton.state, c.mask);  // the press carries its own button
        EXPECT_EQ(events[1].type, ButtonRelease);
        EXPECT_EQ(events[1].xbutton.state, 0u);
        EXPECT_EQ(events[1].xbutton.serial, events[0].xbutton.serial + 1);
    }
}

TEST(Win32Mouse, CaptureStaysWhileAnotherButtonIsDown) {
    BackendWindow& w = fresh_window();
    SendMessageW(w.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, point_lparam(5, 5));
    SendMessageW(w.hwnd, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, point_lparam(5, 5));
    SendMessageW(w.hwnd, WM_RBUTTONUP, MK_LBUTTON, point_lparam(5, 5));
    EXPECT_EQ(GetCapture(), w.hwnd);
    SendMessageW(w.hwnd, WM_LBUTTONUP, 0, point_lparam(5, 5));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(w.drain_types({ButtonPress, ButtonRelease}).size(), 4u);
}

TEST(Win32Mouse, DoubleClickSecondPressIsNotTranslated) {
    BackendWindow& w = fresh_window();
    for (UINT m :
         {UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONUP), UINT(WM_LBUTTONDBLCLK), UINT(WM_LBUTTONUP)})
        PostMessageW(w.hwnd, m, 0, point_lparam(10, 10));
    std::vector<XEvent> events = w.drain_types({ButtonPress, ButtonRelease});
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, ButtonPress);
    EXPECT_EQ(events[1].type, ButtonRelease);
    EXPECT_EQ(events[2].type, ButtonRelease);
}

TEST(Win32Mouse, MotionGivesClientAndScreenPoint) {
    BackendWindow& w = fresh_window();
    PostMessageW(w.hwnd, WM_MOUSEMOVE, 0, point_lparam(-3, 44));
    std::vector<XEvent> events = w.drain_types({MotionNotify});
    ASSERT_FALSE(events.empty());
    const XMotionEvent& m = events.back().xmotion;
    POINT screen = client_to_screen(w.hwnd, -3, 44);
    EXPECT_EQ(m.window, w.window);
    EXPECT_EQ(m.x, -3);
    EXPECT_EQ(m.y, 44);
    EXPECT_EQ(m.x_root, screen.x);
    EXPECT_EQ(m.y_root, screen.y);
    EXPECT_EQ(m.same_screen, 1);
}

struct WheelCase {
    int delta;
    unsigned button;
    size_t pairs;
};

TEST(Win32Mouse, WheelGivesPairsOfButtonsFourAndFive) {
    BackendWindow& w = fresh_window();
    const WheelCase cases[] = {{120, 4, 1}, {-120, 5, 1}, {360, 4, 3},
                               {0, 5, 1},   {-240, 5, 2}, {239, 4, 1}};
    POINT screen = client_to_screen(w.hwnd, 12, 34);
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.delta);
        PostMessageW(w.hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, short(c.delta)),
                     point_lparam(screen.x, screen.y));
        std::vector<XEvent> events = w.drain_types({ButtonPress, ButtonRelease});
        ASSERT_EQ(events.size(), 2 * c.pairs);
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].type, i % 2 ? ButtonRelease : ButtonPress);
            EXPECT_EQ(events[i].xbutton.button, c.button);
            EXPECT_EQ(events[i].xbutton.x, 12);
            EXPECT_EQ(events[i].xbutton.y, 34);
            EXPECT_EQ(events[i].xbutton.x_root, 0);
            EXPECT_EQ(events[i].xbutton.y_root, 0);
        }
    }
}

// Real input through the window system: a click where the window is on the screen.
TEST(Win32Mouse, SendInputClick) {
    BackendWindow& w = fresh_window();
    POINT screen = client_to_screen(w.hwnd, 50, 60);
    auto send = [screen] {
        SetCursorPos(screen.x, screen.y);
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_MOUSE;
        in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, in, sizeof(INPUT));
    };
    std::vector<XEvent> events;
    ASSERT_TRUE(deliver_real_input(w, send, {ButtonPress, ButtonRelease}, 2, events));
    EXPECT_EQ(events[0].type, ButtonPress);
    EXPECT_EQ(events[0].xbutton.button, 1u);
    EXPECT_EQ(events[0].xbutton.x, 50);
    EXPECT_EQ(events[0].xbutton.y, 60);
    EXPECT_EQ(events[0].xbutton.state & Button1Mask, unsigned(Button1Mask));
    EXPECT_EQ(events[1].type, ButtonRelease);
    EXPECT_EQ(events[1].xbutton.state & Button1Mask, 0u);
}
