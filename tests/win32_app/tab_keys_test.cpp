// ringscan.exe's entries reached from the keyboard under Wine: Tab to the lines entry, where a
// refused count shows that the keys went there, then Shift+Tab back round to the level entry.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/win32_app/app_window.h"
#include "tests/win32_app/win_process.h"

using namespace win32_app;

namespace {

// True once standard error holds the text; false past the deadline or when the program ended.
bool wait_for_error(Running& app, const std::string& text) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        if (app.err().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

TEST(Win32AppTabKeys, TabAndShiftTabMoveTheKeysBetweenTheEntries) {
    Running app;
    std::string err;
    ASSERT_TRUE(app.start({}, {}, err)) << err;
    HWND hwnd = wait_window(app.pid());
    ASSERT_NE(hwnd, nullptr);
    press_keys(hwnd, {VK_TAB, '6', '0', '0', VK_RETURN});
    EXPECT_TRUE(wait_for_error(app, "ringscan: GUI lines must be between 0 and 500")) << app.err();
    press_keys(hwnd, {VK_BACK, VK_BACK, VK_BACK});
    press_keys(hwnd, {VK_TAB}, true);
    press_keys(hwnd, {'B', 'A', 'D', VK_RETURN});
    EXPECT_TRUE(wait_for_error(app, "ringscan: unknown level bad")) << app.err();
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(app.wait_exit(), 0) << app.err();
}
