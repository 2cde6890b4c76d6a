// ringscan.exe's log view under Wine: the newest lines of a log in view, the wheel, turned into
// buttons 4 and 5 by the backend, scrolling them by three rows and back within the text, and
// Ctrl+A, Ctrl+C putting the view's text on the clipboard as CF_UNICODETEXT.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "app/window/headless_actions.h"
#include "tests/win32_app/app_window.h"
#include "tests/win32_app/temp_dir.h"
#include "tests/win32_app/win_process.h"

using namespace win32_app;

namespace {

constexpr int kViewX = 400, kViewY = 350;  // inside the view (20, 202)-(740, 512)

// A dmesg.bat in its own folder that prints `lines` numbered kernel lines.
std::wstring write_dmesg(TempDir& dir, int lines) {
    std::wstring bat = dir.file(L"dmesg.bat");
    std::ofstream out(narrow(bat), std::ios::binary);
    out << "@echo off\r\n";
    for (int i = 1; i <= lines; ++i)
        out << "echo [   " << 10 + i << ".000000] wine line " << i << "\r\n";
    return bat.substr(0, bat.rfind(L'\\'));
}

// The view's area of the client, which the wheel changes and nothing else.
bool same_view(const ClientPixels& a, const ClientPixels& b) {
    if (a.rgb.empty() || a.width != b.width || a.height != b.height) return false;
    for (int y = 202; y <= 512; ++y)
        for (int x = 20; x <= 740; ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

// Polls the client area until `ready` holds for it (a guard against hanging, not a timing).
bool wait_client(HWND hwnd, const std::function<bool(const ClientPixels&)>& ready,
                 ClientPixels& out) {
    for (int i = 0; i < 500; ++i, Sleep(20)) {
        out = read_client(hwnd);
        if (!out.rgb.empty() && ready(out)) return true;
    }
    return false;
}

// Two reads 200 ms apart that agree: no redraw under way.
ClientPixels settled(HWND hwnd) {
    ClientPixels a = read_client(hwnd), b;
    for (int i = 0; i < 50; ++i, a = b) {
        Sleep(200);
        b = read_client(hwnd);
        if (same_view(a, b)) return b;
    }
    return b;
}

// ringscan.exe with a dmesg.bat of 30 lines on PATH, its window found, "Show log" clicked: the
// view holds the last 20 of them, more than fit.
class ShownLog {
public:
    ShownLog() : dir_(L"view") {}
    void start() {
        std::wstring folder = write_dmesg(dir_, 30);
        std::string err;
        ASSERT_TRUE(app.start({}, {}, err, {{L"PATH", path_with(folder)}})) << err;
        ASSERT_TRUE(app.wait_for_output("example kernel log", 1)) << app.out() << app.err();
        for (int i = 0; i < 500 && !hwnd; ++i, Sleep(20)) hwnd = find_window(app.pid());
        ASSERT_NE(hwnd, nullptr);
        mock_echo = app.out();
        click_at_client(hwnd, 90, 149);
        ASSERT_TRUE(app.wait_for_output("wine line 30", 1)) << app.out() << app.err();
    }
    // Closes the window as its close box does; the exit status.
    int close() {
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return app.wait_exit();
    }

    Running app;
    HWND hwnd = nullptr;
    std::string mock_echo;  // standard output before "Show log"

private:
    TempDir dir_;
};

}  // namespace

TEST(Win32AppView, NewestLinesInViewAndTheWheelScrollsThem) {
    ShownLog shown;
    shown.start();
    if (HasFatalFailure()) return;
    HWND hwnd = shown.hwnd;
    ClientPixels newest = settled(hwnd), up, back;

    wheel_at_client(hwnd, kViewX, kViewY, 1);
    EXPECT_TRUE(wait_client(
        hwnd, [&](const ClientPixels& p) { return !same_view(p, newest); }, up));
    wheel_at_client(hwnd, kViewX, kViewY, -1);
    EXPECT_TRUE(wait_client(
        hwnd, [&](const ClientPixels& p) { return same_view(p, newest); }, back));
    // Back at the newest lines: a further notch down stays there, while one up moves again.
    wheel_at_client(hwnd, kViewX, kViewY, -1);
    wheel_at_client(hwnd, kViewX, kViewY, 1);
    EXPECT_TRUE(wait_client(
        hwnd, [&](const ClientPixels& p) { return same_view(p, up); }, back));
    EXPECT_EQ(shown.close(), 0) << shown.app.err();
}

TEST(Win32AppView, CtrlCPutsTheSelectionOnTheClipboard) {
    ShownLog shown;
    shown.start();
    if (HasFatalFailure()) return;
    // The view's text is the console's output for the log, without colour codes.
    std::string out = lf(shown.app.out()).substr(lf(shown.mock_echo).size());
    const std::wstring want = windows_text(sanitize_display(out));
    ASSERT_NE(want.find(L"kernel log: 20 line(s) shown of 30 total\r\n"), std::wstring::npos);
    // Input sent while Wine is still settling the window can be lost on a busy machine, so the
    // click and the keys are sent again when the clipboard stays empty for two seconds.
    std::wstring got;
    for (int attempt = 0; attempt < 5 && got.empty(); ++attempt) {
        click_at_client(shown.hwnd, kViewX, kViewY);  // the view takes the keys
        chord(shown.hwnd, {VK_CONTROL, 'A'});
        chord(shown.hwnd, {VK_CONTROL, 'C'});
        for (int i = 0; i < 100 && got.empty(); ++i, Sleep(20)) got = clipboard_text();
    }
    EXPECT_TRUE(got == want) << narrow(got);
    EXPECT_EQ(shown.close(), 0) << shown.app.err();
}
