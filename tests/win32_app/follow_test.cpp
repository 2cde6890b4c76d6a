// ringscan.exe following a file under Wine: Windows gives no change notices here, so the file is
// looked at on a timer; appended lines arrive while it runs, and a file that got shorter is read
// again from its start.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/win32_app/temp_dir.h"
#include "tests/win32_app/win_process.h"

using namespace win32_app;

namespace {

void write_to(const std::wstring& path, const wchar_t* mode, const std::string& bytes) {
    std::FILE* f = _wfopen(path.c_str(), mode);
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

TEST(Win32AppFollow, AFileIsLookedAtOnATimer) {
    TempDir dir(L"follow");
    const std::wstring log = dir.file(L"app.log");
    write_to(log, L"wb", "old line\nusb old warn\n");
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
        write_to(log, step.mode, step.bytes);
        EXPECT_TRUE(run.wait_for_output(step.shows, 1)) << step.shows << "\n" << run.out();
    }
    EXPECT_EQ(Running::occurrences(run.out(), "skipped"), 0);
    EXPECT_EQ(run.err(), "");
}
