// ringscan.exe's service thread under Wine: sample rows through the runtime's pipe and the
// readable-or-timeout wait, values 0 without "/proc", the closing row, and a SIGINT that wakes a
// long wait through the self-pipe.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/win32_app/temp_dir.h"
#include "tests/win32_app/win_process.h"

using namespace win32_app;

namespace {

const char kHeader[] = "timestamp,app,event,uptime_seconds,process_count";

std::vector<std::string> csv_lines(const std::wstring& path) {
    std::ifstream in(narrow(path), std::ios::binary);
    std::istringstream text(lf(std::string(std::istreambuf_iterator<char>(in), {})));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

// Rows after the 20-character timestamp; the timestamp's shape is checked on the way.
std::vector<std::string> rows_without_time(const std::vector<std::string>& lines) {
    std::vector<std::string> rows;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        EXPECT_TRUE(l.size() > 20 && l[4] == '-' && l[10] == 'T' && l[19] == 'Z') << l;
        rows.push_back(l.size() > 20 ? l.substr(20) : l);
    }
    return rows;
}

bool wait_for_lines(const std::wstring& path, size_t count) {
    for (int i = 0; i < 3000; ++i, Sleep(20))  // a guard against hanging, not a measurement
        if (csv_lines(path).size() >= count) return true;
    return false;
}

}  // namespace

// Samples at 0, 0.5, 1.0 and 1.5 seconds; at 2.0 the screenshot comes first and ends the run.
TEST(Win32AppService, LoggingWithScreenshotWritesFourZeroSamplesAndTheShutdownRow) {
    TempDir dir(L"log");
    const std::wstring log = dir.file(L"log.csv"), shot = dir.file(L"s.png");
    Finished f = run({L"--logging", log, L"--interval", L"0.5", L"--screenshot", shot});
    ASSERT_EQ(f.status, 0) << f.err;
    const std::vector<std::string> lines = csv_lines(log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], kHeader);
    const std::string sample = ",ringscan,sample,0,0";  // no "/proc" on Windows
    const std::vector<std::string> expected = {sample, sample, sample, sample,
                                               ",ringscan,shutdown,,"};
    EXPECT_EQ(rows_without_time(lines), expected);
    EXPECT_EQ(GetFileAttributesW(shot.c_str()) == INVALID_FILE_ATTRIBUTES, false);
}

// The names in a folder, "." and ".." left out.
std::vector<std::wstring> names_in(const std::wstring& dir) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        std::wstring n = found.cFileName;
        if (n != L"." && n != L"..") names.push_back(n);
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
}

// The image goes into a new file beside the path, which then replaces the old one there.
TEST(Win32AppService, ScreenshotReplacesAnExistingFileAndLeavesNoOtherFile) {
    TempDir dir(L"shot");
    const std::wstring shot = dir.file(L"s.png");
    std::ofstream(narrow(shot), std::ios::binary) << "an old file";
    Finished f = run({L"--screenshot", shot});
    ASSERT_EQ(f.status, 0) << f.err;
    std::ifstream in(narrow(shot), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::wstring>{L"s.png"});
}

// The runtime raises SIGINT for a Ctrl+C event on the console the child shares with this test.
// With an hour between samples, only the self-pipe can end the wait.
TEST(Win32AppService, CtrlCEndsAnHourLongWaitWithTheShutdownRow) {
    FreeConsole();
    ASSERT_TRUE(AllocConsole()) << GetLastError();  // a private console: nobody else gets the event
    TempDir dir(L"sigint");
    const std::wstring log = dir.file(L"log.csv");
    Running app;
    std::string err;
    ASSERT_TRUE(app.start({L"--logging", log, L"--interval", L"3600"}, {}, err)) << err;
    ASSERT_TRUE(wait_for_lines(log, 2)) << app.err();  // the header and the first sample
    SetConsoleCtrlHandler(nullptr, TRUE);  // this test ignores the event; the child inherited
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
    EXPECT_EQ(app.wait_exit(), 0) << app.err();
    SetConsoleCtrlHandler(nullptr, FALSE);
    FreeConsole();
    const std::vector<std::string> expected = {",ringscan,sample,0,0", ",ringscan,shutdown,,"};
    EXPECT_EQ(rows_without_time(csv_lines(log)), expected);
}
