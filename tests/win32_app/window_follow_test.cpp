// ringscan.exe --window --follow under Wine: the window shows a file's backlog, and each line
// appended to the file arrives in the view (read back with Ctrl+A, Ctrl+C from the clipboard)
// and in the console's echo.
#include <gtest/gtest.h>

#include <string>

#include "app/window/headless_actions.h"
#include "tests/win32_app/app_window.h"
#include "tests/win32_app/temp_dir.h"
#include "tests/win32_app/win_process.h"
#include "tests/win32_app/write_bytes.h"

using namespace win32_app;

namespace {

// The view's text through the clipboard; the keys are sent again while it stays empty, as input
// sent while Wine settles the window can be lost.
std::wstring copied_view(HWND hwnd) {
    clear_clipboard();
    std::wstring got;
    for (int attempt = 0; attempt < 5 && got.empty(); ++attempt) {
        click_at_client(hwnd, 400, 350);
        chord(hwnd, {VK_CONTROL, 'A'});
        chord(hwnd, {VK_CONTROL, 'C'});
        for (int i = 0; i < 100 && got.empty(); ++i, Sleep(20)) got = clipboard_text();
    }
    return got;
}

}  // namespace

TEST(Win32AppWindowFollow, AppendedLinesArriveInTheView) {
    TempDir dir(L"window-follow");
    const std::wstring log = dir.file(L"app.log");
    ASSERT_TRUE(write_bytes(log, L"ab", "usb old warn\n"));
    Running app;
    std::string err;
    ASSERT_TRUE(app.start({L"--window", L"--follow", L"--file", log}, {}, err)) << err;
    ASSERT_TRUE(app.wait_for_output("[warn] usb old warn", 1)) << app.out() << app.err();
    HWND hwnd = wait_window(app.pid());
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(write_bytes(log, L"ab", "usb new error\nusb newer crit\n"));
    ASSERT_TRUE(app.wait_for_output("[crit] usb newer crit", 1)) << app.out() << app.err();
    const std::wstring want = windows_text(sanitize_display(lf(app.out())));
    ASSERT_NE(want.find(L"[err] usb new error\r\n"), std::wstring::npos);
    std::wstring got;
    for (int i = 0; i < 50 && got != want; ++i, Sleep(100)) got = copied_view(hwnd);
    EXPECT_TRUE(got == want) << narrow(got);
    clear_clipboard();  // the next test's copy starts from an empty clipboard
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(app.wait_exit(), 0) << app.err();
}
