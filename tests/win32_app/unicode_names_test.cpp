// File names outside the ANSI code page: the manifest gives ringscan.exe the UTF-8 code page, so
// arguments, the files they name (--file, --screenshot, --logging, their folders) and the
// messages about them carry any name.
#include <gtest/gtest.h>

#include <string>

#include "tests/win32_app/temp_dir.h"
#include "tests/win32_app/win_process.h"
#include "tests/win32_app/write_bytes.h"

using namespace win32_app;

namespace {

std::string utf8(const std::wstring& w) {
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), int(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), int(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

bool exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// One name in the ANSI code page of a Western prefix, one outside it.
const wchar_t* const kNames[] = {L"caf\u00e9", L"\u0436\u0443\u0440\u043d\u0430\u043b"};

}  // namespace

TEST(Win32AppUnicodeNames, FileReadsAndNamesAnyFile) {
    for (const wchar_t* name : kNames) {
        SCOPED_TRACE(utf8(name));
        TempDir dir(name);
        const std::wstring log = dir.file(std::wstring(name) + L".txt");
        ASSERT_TRUE(write_bytes(log, L"wb", "usb warn\n"));
        Finished shown = run({L"--file", log, L"--color", L"never"});
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(lf(shown.out), "kernel log: 1 line(s) shown of 1 total\n[warn] usb warn\n");
        const std::wstring missing = dir.path() + L"\\" + name + L"-missing.txt";
        Finished refused = run({L"--file", missing});
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(lf(refused.err),
                  "ringscan: cannot open " + utf8(missing) + ": No such file or directory\n");
    }
}

TEST(Win32AppUnicodeNames, ScreenshotAndLoggingWriteAnyName) {
    for (const wchar_t* name : kNames) {
        SCOPED_TRACE(utf8(name));
        TempDir dir(name);
        const std::wstring inner = std::wstring(name) + L"\\" + name;  // folders the run makes
        dir.folder(name);
        dir.folder(inner);
        const std::wstring shot = dir.file(inner + L"\\" + name + L".png");
        const std::wstring csv = dir.file(std::wstring(name) + L".csv");
        Finished f = run({L"--screenshot", shot, L"--logging", csv});
        EXPECT_EQ(f.status, 0) << f.err;
        EXPECT_TRUE(exists(shot)) << "no screenshot at the name";
        EXPECT_TRUE(exists(csv)) << "no log at the name";
    }
}
