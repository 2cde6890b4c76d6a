// ringscan.exe's controls reached from the keyboard under Wine: the lines entry has the keys at
// start, where a refused count shows that they went there; Shift+Tab goes back round the view and
// the three buttons to the level entry; Tab reaches the example-data button, which Space presses;
// the level entry's clipboard keys copy its text to CF_UNICODETEXT and paste another program's
// text with its line break as a space; and Ctrl+Q and Ctrl+W close the window with status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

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

// Sends keys and waits until the window shows their effect, so that each key has been served
// before the next is sent (input sent to a busy Wine can otherwise be lost): false when nothing
// changed.
bool shown_after(HWND hwnd, const std::function<void()>& send) {
    ClientPixels before = read_client(hwnd);
    send();
    for (int i = 0; i < 500; ++i, Sleep(20)) {
        ClientPixels now = read_client(hwnd);
        if (!now.rgb.empty() && now.rgb != before.rgb) return true;
    }
    return false;
}

bool key_shown(HWND hwnd, WORD key, bool shift = false) {
    return shown_after(hwnd, [&] { press_keys(hwnd, {key}, shift); });
}

bool chord_shown(HWND hwnd, const std::vector<WORD>& keys) {
    return shown_after(hwnd, [&] { chord(hwnd, keys); });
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

// The view's copy test meets an empty clipboard, however this test ends.
struct ClipboardEmptied {
    ~ClipboardEmptied() { set_clipboard_text(L""); }
};

TEST(Win32AppTabKeys, TheKeysReachEveryControlAndTheEntriesClipboard) {
    ClipboardEmptied emptied;
    Running app;
    HWND hwnd = start_window(app);
    ASSERT_NE(hwnd, nullptr) << app.out() << app.err();
    for (WORD key : {WORD('6'), WORD('0'), WORD('0')}) ASSERT_TRUE(key_shown(hwnd, key));
    press_keys(hwnd, {VK_RETURN});
    EXPECT_TRUE(wait_for_error(app, "ringscan: GUI lines must be between 0 and 500")) << app.err();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(key_shown(hwnd, VK_BACK));
    // Back over the view, the example-data, self-test and show-log buttons to the level entry.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(key_shown(hwnd, VK_TAB, true)) << i;
    for (WORD key : {WORD('B'), WORD('A'), WORD('D')}) ASSERT_TRUE(key_shown(hwnd, key));
    press_keys(hwnd, {VK_RETURN});
    EXPECT_TRUE(wait_for_error(app, "ringscan: unknown level bad")) << app.err();

    ASSERT_TRUE(chord_shown(hwnd, {VK_CONTROL, 'A'}));
    chord(hwnd, {VK_CONTROL, 'C'});
    EXPECT_TRUE(wait_for_clipboard(L"bad")) << narrow(clipboard_text());
    ASSERT_TRUE(set_clipboard_text(L"x\r\nb\u00e9d"));
    // The pasted text arrives after the key that asked for it: Return waits until it shows.
    ASSERT_TRUE(chord_shown(hwnd, {VK_CONTROL, 'V'}));
    press_keys(hwnd, {VK_RETURN});
    EXPECT_TRUE(wait_for_error(app,
                               "ringscan: unknown level x b\xc3\xa9"
                               "d"))
        << app.err();

    // On to the example-data button, which Space presses.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(key_shown(hwnd, VK_TAB)) << i;
    press_keys(hwnd, {VK_SPACE});
    EXPECT_TRUE(app.wait_for_output("example kernel log", 2)) << app.out();
    chord(hwnd, {VK_CONTROL, 'Q'});
    EXPECT_EQ(app.wait_exit(), 0) << app.err();
}

TEST(Win32AppTabKeys, CtrlWClosesTheWindow) {
    Running app;
    HWND hwnd = start_window(app);
    ASSERT_NE(hwnd, nullptr) << app.out() << app.err();
    chord(hwnd, {VK_CONTROL, 'W'});
    EXPECT_EQ(app.wait_exit(), 0) << app.err();
}
