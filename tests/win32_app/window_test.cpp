// ringscan.exe's window road under Wine: the screenshot of the form, a click through the window
// system on "Show example data", and the close box ending the run with status 0.
#include <gtest/gtest.h>

#include "app/console/result.h"
#include "framework/theme.h"
#include "tests/win32_app/app_window.h"
#include "tests/win32_app/png_stored.h"
#include "tests/win32_app/temp_dir.h"
#include "tests/win32_app/win_process.h"

using namespace win32_app;

namespace {

size_t count_pixels_unlike(const RgbImage& image, uint32_t background) {
    size_t n = 0;
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) n += image.pixel(x, y) != background;
    return n;
}

uint32_t rgb_of(const BkRgb& c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

}  // namespace

TEST(Win32AppWindow, ScreenshotShowsTheFormOnWhiteOrTheThemedBackground) {
    const BkTheme* theme = &kBkThemes[1];
    const struct {
        std::vector<std::wstring> extra;
        uint32_t background;
    } cases[] = {
        {{}, 0xffffff},
        {{L"--theme", std::wstring(theme->name, theme->name + strlen(theme->name))},
         rgb_of(theme->bg)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background);
        TempDir dir(L"shot");
        std::vector<std::wstring> args = c.extra;
        args.push_back(L"--screenshot");
        args.push_back(dir.file(L"out.png"));
        Finished f = run(args);
        ASSERT_EQ(f.status, 0) << f.err;
        EXPECT_NE(f.err.find("screenshot written to"), std::string::npos) << f.err;
        RgbImage image;
        std::string err;
        ASSERT_TRUE(read_png(narrow(dir.file(L"out.png")), image, err)) << err;
        EXPECT_EQ(image.width, 760u);
        EXPECT_EQ(image.height, 560u);
        EXPECT_EQ(image.pixel(2, 2), c.background);  // outside the form's controls
        EXPECT_EQ(image.pixel(757, 557), c.background);
        EXPECT_GT(count_pixels_unlike(image, c.background), 5000u);  // the form is drawn
        if (c.extra.empty()) {
            // The flat form's rounded corners meet their side lines ("Show log" at 20,132).
            EXPECT_NE(image.pixel(20, 149), c.background);
            EXPECT_EQ(image.pixel(20, 137), image.pixel(20, 149));
        }
    }
}

TEST(Win32AppWindow, ScreenshotMakesTheMissingFoldersOfABackslashPath) {
    for (const wchar_t* sub : {L"new\\deeper", L"other/mixed"}) {
        TempDir dir(L"folders");
        std::wstring first(sub, wcscspn(sub, L"\\/"));
        dir.folder(first);
        dir.folder(sub);
        std::wstring shot = dir.file(std::wstring(sub) + L"\\shot.png");
        Finished f = run({L"--screenshot", shot});
        ASSERT_EQ(f.status, 0) << f.err;
        RgbImage image;
        std::string err;
        ASSERT_TRUE(read_png(narrow(shot), image, err)) << err;
        EXPECT_EQ(image.width, 760u);
    }
}

TEST(Win32AppWindow, ClickOnShowExampleDataEchoesItAndCloseEndsWithZero) {
    Running app;
    std::string err;
    ASSERT_TRUE(app.start({}, {}, err)) << err;
    const std::string example = mock_result().output.substr(0, 30);
    ASSERT_TRUE(app.wait_for_output(example, 1)) << app.out() << app.err();  // at launch
    HWND hwnd = wait_window(app.pid());
    ASSERT_NE(hwnd, nullptr);
    // The "Show example data" button spans 320..510 x 132..166 of the client area.
    click_at_client(hwnd, 415, 149);
    EXPECT_TRUE(app.wait_for_output(example, 2)) << app.out();
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(app.wait_exit(), 0) << app.err();
}
