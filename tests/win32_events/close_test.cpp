// The close box and WM_QUIT become ClientMessages; the queue calls pick, peek, wait and discard.
#include <thread>

#include "tests/win32_events/backend_window.h"

using namespace win32_events;

TEST(Win32Close, CloseBoxGivesProtocolMessageAndWindowStays) {
    BackendWindow& w = fresh_window();
    PostMessageW(w.hwnd, WM_CLOSE, 0, 0);
    std::vector<XEvent> events = w.drain_types({ClientMessage});
    ASSERT_EQ(events.size(), 1u);
    const XClientMessageEvent& c = events[0].xclient;
    EXPECT_EQ(c.window, w.window);
    EXPECT_EQ(c.message_type, XInternAtom(w.display, "WM_PROTOCOLS", True));
    EXPECT_EQ(c.format, 32);
    EXPECT_EQ(Atom(c.data.l[0]), w.delete_atom);
    EXPECT_NE(c.data.l[1], 0);
    EXPECT_TRUE(IsWindow(w.hwnd));
}

TEST(Win32Close, CloseBoxReportsTheAtomGivenToSetWMProtocols) {
    BackendWindow& w = fresh_window();
    Atom own = XInternAtom(w.display, "RINGSCAN_TEST_CLOSE", False);
    XSetWMProtocols(w.display, w.window, &own, 1);
    PostMessageW(w.hwnd, WM_CLOSE, 0, 0);
    std::vector<XEvent> events = w.drain_types({ClientMessage});
    XSetWMProtocols(w.display, w.window, &w.delete_atom, 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Atom(events[0].xclient.data.l[0]), own);
}

TEST(Win32Close, QuitGivesDeleteRequestForWindowZero) {
    BackendWindow& w = fresh_window();
    PostQuitMessage(3);
    std::vector<XEvent> events = w.drain_types({ClientMessage});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].xclient.window, 0u);
    EXPECT_EQ(events[0].xclient.message_type, XInternAtom(w.display, "WM_PROTOCOLS", True));
    EXPECT_EQ(events[0].xclient.format, 32);
    EXPECT_EQ(Atom(events[0].xclient.data.l[0]), w.delete_atom);
}

TEST(Win32Queue, SyncWithDiscardEmptiesTheQueue) {
    BackendWindow& w = fresh_window();
    PostMessageW(w.hwnd, WM_CLOSE, 0, 0);
    PostMessageW(w.hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
    ASSERT_GE(XPending(w.display), 2);
    PostMessageW(w.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));  // pumped by XSync itself
    XSync(w.display, True);
    EXPECT_EQ(XPending(w.display), 0);
}

TEST(Win32Queue, MaskEventSkipsClientMessagesTypedEventFindsThem) {
    BackendWindow& w = fresh_window();
    XSelectInput(w.display, w.window, 0);  // key, button and close events come regardless
    PostMessageW(w.hwnd, WM_CLOSE, 0, 0);
    PostMessageW(w.hwnd, WM_KEYDOWN, VK_SPACE, key_lparam(VK_SPACE, false, false));
    PostMessageW(w.hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
    XEvent e;
    ASSERT_EQ(XCheckMaskEvent(w.display, ButtonPressMask, &e), 1);
    EXPECT_EQ(e.type, ButtonPress);
    EXPECT_EQ(XCheckMaskEvent(w.display, ~0L, &e), 1);
    EXPECT_EQ(e.type, KeyPress);
    EXPECT_EQ(XCheckMaskEvent(w.display, ~0L, &e), 0);
    ASSERT_EQ(XCheckTypedEvent(w.display, ClientMessage, &e), 1);
    EXPECT_EQ(e.type, ClientMessage);
    EXPECT_EQ(XCheckTypedEvent(w.display, ClientMessage, &e), 0);
}

TEST(Win32Queue, PeekLeavesTheEventNextReturnsIt) {
    BackendWindow& w = fresh_window();
    PostMessageW(w.hwnd, WM_CLOSE, 0, 0);
    XEvent peeked, next;
    XPeekEvent(w.display, &peeked);
    XNextEvent(w.display, &next);
    EXPECT_EQ(peeked.type, ClientMessage);
    EXPECT_EQ(next.xany.serial, peeked.xany.serial);
    EXPECT_EQ(XPending(w.display), 0);
}

// XNextEvent sleeps outside the lock: another thread can lock the display and post to the
// window while it waits.
TEST(Win32Queue, NextEventWaitsForAMessageFromAnotherThread) {
    BackendWindow& w = fresh_window();
    std::thread poster([&] {
        XLockDisplay(w.display);
        PostMessageW(w.hwnd, WM_CLOSE, 0, 0);
        XUnlockDisplay(w.display);
    });
    XEvent e;
    do XNextEvent(w.display, &e);
    while (e.type != ClientMessage);
    poster.join();
    EXPECT_EQ(e.xclient.window, w.window);
}

TEST(Win32Queue, SerialsCountUpByOne) {
    BackendWindow& w = fresh_window();
    for (int i = 0; i < 3; ++i) PostMessageW(w.hwnd, WM_CLOSE, 0, 0);
    std::vector<XEvent> events = w.drain();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].xany.serial, events[0].xany.serial + 1);
    EXPECT_EQ(events[2].xany.serial, events[1].xany.serial + 1);
    EXPECT_EQ(events[0].xany.display, w.display);
    EXPECT_EQ(events[0].xany.send_event, 0);
}
