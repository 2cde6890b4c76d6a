// Where ringscan.exe takes its log from under Wine: a dmesg found on PATH is run by its full path,
// each form at most once, and one in the current folder is never run.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/win32_app/temp_dir.h"
#include "tests/win32_app/win_process.h"

using namespace win32_app;

namespace {

const char kNoLog[] =
    "ringscan: no log available (dmesg, /var/log/kern.log and the System event log are all empty)";

void write_batch(const std::wstring& path, const std::string& body) {
    std::ofstream(narrow(path), std::ios::binary) << "@echo off\r\n" << body;
}

bool exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

TEST(Win32AppLogSource, DmesgOnPathRunsOnceByItsQuotedFullPath) {
    TempDir bin(L"path dir");  // the space needs the quotes
    write_batch(bin.file(L"dmesg.bat"),
                "echo [    1.000000] first %~1\r\n"
                "echo [    2.000000] second\r\n"
                "echo [    3.000000] third\r\n"
                "echo dmesg's own complaint 1>&2\r\n");
    Finished f = run(Launch{{L"-n", L"5"}, {}, {{L"PATH", path_with(bin.path())}}, {}});
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(lf(f.out).rfind("kernel log: 3 line(s) shown of 3 total\n", 0), 0u) << f.out;
    EXPECT_NE(f.out.find("first --time-format=iso"), std::string::npos) << f.out;
    EXPECT_EQ(f.err, "");  // dmesg's standard error went to nul
}

// The shell's "||": plain dmesg runs when the one with ISO times failed, and only then.
TEST(Win32AppLogSource, PlainDmesgRunsWhenTheIsoFormFails) {
    TempDir bin(L"fallback");
    write_batch(bin.file(L"dmesg.bat"),
                "if \"%~1\"==\"--time-format=iso\" exit /b 1\r\n"
                "echo [    1.000000] plain one\r\n"
                "echo [    2.000000] plain two\r\n");
    Finished f = run(Launch{{L"-n", L"5"}, {}, {{L"PATH", path_with(bin.path())}}, {}});
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(lf(f.out).rfind("kernel log: 2 line(s) shown of 2 total\n", 0), 0u) << f.out;
}

TEST(Win32AppLogSource, DmesgInTheCurrentFolderIsNeverRun) {
    TempDir here(L"cwd");
    const std::wstring marker = here.file(L"ran.txt");
    write_batch(here.file(L"dmesg.bat"), "echo ran> ran.txt\r\necho [    1.000000] planted\r\n");
    write_batch(here.file(L"dmesg.cmd"), "echo ran> ran.txt\r\necho [    1.000000] planted\r\n");
    const std::wstring paths[] = {environment_value(L"PATH"), path_with(L"."), path_with(L""),
                                  path_with(L"cwd-relative")};
    for (const std::wstring& path : paths) {
        SCOPED_TRACE(narrow(path));
        Finished f = run(Launch{{L"-n", L"5"}, {}, {{L"PATH", path}}, here.path()});
        EXPECT_EQ(f.status, 0) << f.err;
        EXPECT_NE(lf(f.out + f.err).find(kNoLog), std::string::npos) << f.out << f.err;
        EXPECT_EQ(f.out.find("planted"), std::string::npos) << f.out;
        EXPECT_FALSE(exists(marker));
    }
}

// Without dmesg and kern.log, the System event log: wevtutil found on PATH, its events newest
// first in its text format, shown oldest first as one line each, the Level as the priority.
TEST(Win32AppLogSource, TheSystemEventLogComesLastOneLineAnEvent) {
    TempDir bin(L"wevtutil");
    write_batch(
        bin.file(L"wevtutil.bat"),
        "if not \"%~1 %~2 %~3 %~4 %~5\"==\"qe System /rd:true /c:20000 /f:text\" exit /b 1\r\n"
        "echo Event[0]:\r\n"
        "echo   Log Name: System\r\n"
        "echo   Source: disk\r\n"
        "echo   Date: 2026-12-22T10:05:00.000\r\n"
        "echo   Event ID: 11\r\n"
        "echo   Level: Error\r\n"
        "echo   Description: \r\n"
        "echo The driver detected a controller error\r\n"
        "echo on \\Device\\Harddisk1\\DR1.\r\n"
        "echo Check the cable.\r\n"
        "echo.\r\n"
        "echo Event[1]:\r\n"
        "echo   Source: Microsoft-Windows-Kernel-Power\r\n"
        "echo   Date: 2026-12-22T10:01:00.000\r\n"
        "echo   Event ID: 41\r\n"
        "echo   Level: Critical\r\n"
        "echo   Description: The system has rebooted without cleanly shutting down first.\r\n"
        "echo.\r\n"
        "echo Event[2]:\r\n"
        "echo   Log Name: System\r\n"
        "echo   Source: Microsoft-Windows-Kernel-General\r\n"
        "echo   Date: 2026-12-22T10:00:00.000\r\n"
        "echo   Event ID: 12\r\n"
        "echo   Level: Information\r\n"
        "echo   Description: \r\n"
        "echo The operating system started.\r\n");
    const std::string started =
        " 2026-12-22T10:00:00.000 Microsoft-Windows-Kernel-General[12]: The operating system "
        "started.\n";
    const std::string rebooted =
        " 2026-12-22T10:01:00.000 Microsoft-Windows-Kernel-Power[41]: The system has rebooted "
        "without cleanly shutting down first.\n";
    const std::string disk =
        "[err] 2026-12-22T10:05:00.000 disk[11]: The driver detected a controller error on "
        "\\Device\\Harddisk1\\DR1. Check the cable.\n";
    const std::string all3 = "kernel log: 3 line(s) shown of 3 total\n";
    const struct {
        std::vector<std::wstring> args;
        std::string out;
    } cases[] = {
        {{}, all3 + "[debug]" + started + "[debug]" + rebooted + disk},  // keywords only
        {{L"--prio", L"kernel"}, all3 + "[info]" + started + "[crit]" + rebooted + disk},
        {{L"--prio", L"both"}, all3 + "[info]" + started + "[crit]" + rebooted + disk},
        {{L"--prio", L"kernel", L"--level", L"warn"},
         "kernel log: 2 line(s) shown of 3 total\n[crit]" + rebooted + disk},
        // An event's time is its Date.
        {{L"--since", L"2026-12-22 10:01"},
         "kernel log: 2 line(s) shown of 2 total\n[debug]" + rebooted + disk},
        {{L"--since", L"2026-12-22T10:00:30", L"--until", L"2026-12-22 10:04:59"},
         "kernel log: 1 line(s) shown of 1 total\n[debug]" + rebooted},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> args = {L"-n", L"5", L"--color", L"never"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(narrow(args.back()));
        Finished f = run(Launch{args, {}, {{L"PATH", path_with(bin.path())}}, {}});
        EXPECT_EQ(f.status, 0) << f.err;
        EXPECT_EQ(lf(f.out), c.out);
        EXPECT_EQ(f.err, "");
    }
}

// Windows writes CR LF line ends, a file's and cmd's alike: each line shows with the one CR LF of
// the runtime's text mode, never CR CR LF, and its JSON text without the CR.
TEST(Win32AppLogSource, CrLfLinesEndOnce) {
    TempDir dir(L"crlf");
    const std::wstring log = dir.file(L"crlf.txt");
    std::ofstream(narrow(log), std::ios::binary) << "usb warn one\r\nplain\r\n";
    Finished text = run({L"--file", log, L"--color", L"never"});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out,
              "kernel log: 2 line(s) shown of 2 total\r\n[warn] usb warn one\r\n[debug] plain\r\n");
    Finished json = run({L"--file", log, L"--json"});
    EXPECT_EQ(json.out,
              "{\"level\":\"warn\",\"rank\":4,\"text\":\"usb warn one\",\"time\":null}\r\n"
              "{\"level\":\"debug\",\"rank\":7,\"text\":\"plain\",\"time\":null}\r\n");
    TempDir bin(L"crlf bin");
    write_batch(bin.file(L"dmesg.bat"), "echo [    1.000000] from cmd\r\n");
    Finished dmesg = run(
        Launch{{L"--color", L"never"}, {}, {{L"PATH", path_with(bin.path())}}, {}});
    EXPECT_NE(dmesg.out.find("[debug] [    1.000000] from cmd\r\n"), std::string::npos)
        << dmesg.out;
    EXPECT_EQ(dmesg.out.find("\r\r"), std::string::npos) << dmesg.out;
}
