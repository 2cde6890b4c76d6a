// What ringscan.exe's window tells the window system under Wine, seen from the Windows side: the
// size hints' minimum holds when the frame is made smaller. (The icons are checked where the
// desktop sees them, on Wine's X window: window_icon_test.sh.)
#include <gtest/gtest.h>

#include "tests/win32_app/app_window.h"
#include "tests/win32_app/win_process.h"

using namespace win32_app;

// The frame cannot be made smaller than the one around the form's minimum: the entries keep 200
// pixels of text and the view five rows, at least 381 x 347 with the fonts Wine gives.
TEST(Win32AppWindowManager, SizeHintsMinimumBoundsTheWindow) {
    Running app;
    std::string err;
    ASSERT_TRUE(app.start({}, {}, err)) << err;
    HWND hwnd = wait_window(app.pid());
    ASSERT_NE(hwnd, nullptr);
    SetWindowPos(hwnd, nullptr, 0, 0, 40, 30, SWP_NOZORDER | SWP_NOMOVE);
    RECT client{};
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_GE(client.right - client.left, 381);
    EXPECT_GE(client.bottom - client.top, 347);
    EXPECT_LT(client.right - client.left, 760);  // made smaller, down to the minimum
    EXPECT_LT(client.bottom - client.top, 560);
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(app.wait_exit(), 0) << app.err();
}
