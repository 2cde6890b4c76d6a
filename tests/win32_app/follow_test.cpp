// ringscan.exe following a file under Wine: Windows gives no change notices here, so the file is
// looked at on a timer; appended lines arrive while it runs, and a file that got shorter is read
// again from its start, and a new file moved in at the path (log rotation) from its start.
#include <gtest/gtest.h>

#include <string>

#include "tests/win32_app/temp_dir.h"
#include "tests/win32_app/win_process.h"
#include "tests/win32_app/write_bytes.h"

using namespace win32_app;

namespace {

// Log rotation while the old file is open: the old file is renamed aside to `aside` and a new
// one moved in at `path`.
void rotate(const std::wstring& path, const std::wstring& aside, const std::string& bytes) {
    const std::wstring fresh = path + L".new";
    ASSERT_TRUE(write_bytes(fresh, L"wb", bytes));
    ASSERT_TRUE(MoveFileExW(path.c_str(), aside.c_str(), 0)) << GetLastError();
    ASSERT_TRUE(MoveFileExW(fresh.c_str(), path.c_str(), 0)) << GetLastError();
}

}  // namespace

TEST(Win32AppFollow, AFileIsLookedAtOnATimer) {
    TempDir dir(L"follow");
    const std::wstring log = dir.file(L"app.log");
    ASSERT_TRUE(write_bytes(log, L"wb", "old line\nusb old warn\n"));
    Running run;
    std::string err;
    ASSERT_TRUE(run.start({L"--file", log, L"-f", L"--filter", L"usb"}, {L"DISPLAY"}, err)) << err;
    ASSERT_TRUE(run.wait_for_output("[warn] usb old warn", 1)) << run.out() << run.err();
    const struct {
        const wchar_t* mode;
        std::string bytes;
        const char* shows;
    } steps[] = {
        {L"ab", "skipped\nusb new error\n", "[err] usb new error"},
        {L"ab", "usb newer crit\n", "[crit] usb newer crit"},
        {L"wb", "usb after truncation\n", "[debug] usb after truncation"},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(write_bytes(log, step.mode, step.bytes));
        EXPECT_TRUE(run.wait_for_output(step.shows, 1)) << step.shows << "\n" << run.out();
    }
    EXPECT_EQ(Running::occurrences(run.out(), "skipped"), 0);
    // Each line once: the file is never taken for a new one and read again from its start.
    Sleep(600);
    EXPECT_EQ(Running::occurrences(run.out(), "usb newer crit"), 1) << run.out();
    EXPECT_EQ(Running::occurrences(run.out(), "usb after truncation"), 1) << run.out();
    EXPECT_EQ(run.err(), "");
}

// Each line of the file is shown once, however often the file is looked at, and a follow that
// waits uses next to no processor time.
TEST(Win32AppFollow, EachLineIsShownOnceThroughGrowthTruncationAndReplacement) {
    TempDir dir(L"follow once");
    const std::wstring log = dir.file(L"grow2.txt");
    ASSERT_TRUE(write_bytes(log, L"wb", "first line\nsecond line\n"));
    Running run;
    std::string err;
    ASSERT_TRUE(run.start({L"--file", log, L"-f", L"--color", L"never"}, {L"DISPLAY"}, err)) << err;
    ASSERT_TRUE(run.wait_for_output("second line", 1)) << run.out() << run.err();
    const long long cpu_before = run.cpu_ms();
    Sleep(2000);  // eight looks at the file
    EXPECT_LT(run.cpu_ms() - cpu_before, 500) << "a waiting follow keeps the processor busy";
    ASSERT_TRUE(write_bytes(log, L"ab", "appended line\n"));
    ASSERT_TRUE(run.wait_for_output("appended line", 1)) << run.out();
    ASSERT_TRUE(write_bytes(log, L"wb", "after truncation\n"));
    ASSERT_TRUE(run.wait_for_output("after truncation", 1)) << run.out();
    rotate(log, dir.file(L"grow2.txt.1"), "in the new file\n");
    ASSERT_TRUE(run.wait_for_output("in the new file", 1)) << run.out();
    Sleep(1000);
    for (const char* line :
         {"first line", "second line", "appended line", "after truncation", "in the new file"})
        EXPECT_EQ(Running::occurrences(run.out(), line), 1) << line << "\n" << run.out();
    EXPECT_EQ(Running::occurrences(run.out(), "\n"), 1 + 5) << run.out();  // the header too
    EXPECT_EQ(run.err(), "");
}
