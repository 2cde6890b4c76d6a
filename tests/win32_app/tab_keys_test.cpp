// ringscan.exe's controls reached from the keyboard under Wine: the lines entry has the keys at
// start, where a refused count shows that they went there; Shift+Tab goes back round the view and
// the three buttons to the level entry; Tab reaches the example-data button, which Space presses;
// the level entry's clipboard keys copy its text to CF_UNICODETEXT and paste another program's
// text with its line break as a space; and Ctrl+Q and Ctrl+W close the window with status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/win32_app/app_window.h"
#include "tests/win32_app/temp_dir.h"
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

bool wait_for_clipboard(const std::wstring& text) {
    for (int i = 0; i < 500; ++i, Sleep(20))
        if (clipboard_text() == text) return true;
    return false;
}

bool same_level_entry(const ClientPixels& a, const ClientPixels& b) {
    if (a.rgb.empty() || b.rgb.empty() || a.width != b.width || a.height != b.height) return false;
    for (int y = 88; y <= 120; ++y)
        for (int x = 145; x <= 740; ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

// Sends the chord and waits until the level entry looks different from `before`; its pixels then.
ClientPixels level_entry_after(HWND hwnd, const std::vector<WORD>& keys,
                               const ClientPixels& before) {
    chord(hwnd, keys);
    ClientPixels now;
    for (int i = 0; i < 500; ++i, Sleep(20)) {
        now = read_client(hwnd);
        if (!now.rgb.empty() && !same_level_entry(now, before)) break;
    }
    return now;
}

// Starts ringscan.exe and waits for its window with the example data; null when it did not come.
HWND start_window(Running& app) {
    std::string err;
    if (!app.start({}, {}, err)) {
        ADD_FAILURE() << err;
        return nullptr;
    }
    HWND hwnd = wait_window(app.pid());
    if (!hwnd || !app.wait_for_output("example kernel log", 1)) return nullptr;
    return hwnd;
}

}  // namespace

TEST(Win32AppTabKeys, TheKeysReachEveryControlAndTheEntriesClipboard) {
    Running app;
    HWND hwnd = start_window(app);
    ASSERT_NE(hwnd, nullptr) << app.out() << app.err();
    press_keys(hwnd, {'6', '0', '0', VK_RETURN});
    EXPECT_TRUE(wait_for_error(app, "ringscan: GUI lines must be between 0 and 500")) << app.err();
    press_keys(hwnd, {VK_BACK, VK_BACK, VK_BACK});
    // Back over the view, the example-data, self-test and show-log buttons to the level entry.
    press_keys(hwnd, {VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_TAB}, true);
    press_keys(hwnd, {'B', 'A', 'D', VK_RETURN});
    EXPECT_TRUE(wait_for_error(app, "ringscan: unknown level bad")) << app.err();

    chord(hwnd, {VK_CONTROL, 'A'});
    chord(hwnd, {VK_CONTROL, 'C'});
    EXPECT_TRUE(wait_for_clipboard(L"bad")) << narrow(clipboard_text());
    ASSERT_TRUE(set_clipboard_text(L"x\r\nb\u00e9d"));
    // The pasted text arrives after the key that asked for it: Return waits until the entry shows
    // a change.
    ClientPixels selected = level_entry_after(hwnd, {VK_CONTROL, 'A'}, read_client(hwnd));
    level_entry_after(hwnd, {VK_CONTROL, 'V'}, selected);
    press_keys(hwnd, {VK_RETURN});
    EXPECT_TRUE(wait_for_error(app,
                               "ringscan: unknown level x b\xc3\xa9"
                               "d"))
        << app.err();

    press_keys(hwnd, {VK_TAB, VK_TAB, VK_TAB, VK_SPACE});  // the example-data button
    EXPECT_TRUE(app.wait_for_output("example kernel log", 2)) << app.out();
    chord(hwnd, {VK_CONTROL, 'Q'});
    EXPECT_EQ(app.wait_exit(), 0) << app.err();
    set_clipboard_text(L"");  // the view's copy test meets an empty clipboard
}

TEST(Win32AppTabKeys, CtrlWClosesTheWindow) {
    Running app;
    HWND hwnd = start_window(app);
    ASSERT_NE(hwnd, nullptr) << app.out() << app.err();
    chord(hwnd, {VK_CONTROL, 'W'});
    EXPECT_EQ(app.wait_exit(), 0) << app.err();
}
