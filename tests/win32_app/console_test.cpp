// ringscan.exe's console road under Wine: the example data, help, option errors, and no
// arguments without DISPLAY.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "app/console/result.h"
#include "tests/win32_app/win_process.h"

using namespace win32_app;

TEST(Win32AppConsole, LogicMockPrintsTheExampleData) {
    Finished f = run({L"--logic", L"mock"});
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(lf(f.out), mock_result().output);
    EXPECT_NE(f.out.find("\r\n"), std::string::npos);  // the runtime's text mode
    EXPECT_EQ(f.err, "");
}

TEST(Win32AppConsole, HelpAndOptionErrors) {
    const struct {
        std::vector<std::wstring> args;
        int status;
        const char* out_has;  // text standard output holds
        const char* err_has;  // text standard error holds
    } cases[] = {
        {{L"--help"}, 0, "usage: ringscan", ""},
        {{L"/?"}, 0, "usage: ringscan", ""},  // Windows' own way to ask
        {{L"-n", L"3", L"/?"}, 0, "usage: ringscan", ""},
        {{L"--logic", L"run", L"/?"}, 2, "", "ringscan: unknown option /?"},  // verbatim there
        {{L"--version"}, 0, "1.0.0", ""},
        {{L"--bogus"}, 2, "", "error: unknown option --bogus"},
        {{L"--geometry", L"10x10"}, 2, "", "error: "},
        {{L"--logic", L"nonsense"}, 2, "", "ringscan: unknown logic command"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.args[0].begin(), c.args[0].end()));
        Finished f = run(c.args);
        EXPECT_EQ(f.status, c.status) << f.out << f.err;
        EXPECT_NE(f.out.find(c.out_has), std::string::npos) << f.out;
        EXPECT_NE(f.err.find(c.err_has), std::string::npos) << f.err;
    }
}

// Without DISPLAY the console road runs; Windows has no dmesg and no kern.log, and Wine's System
// event log is empty.
TEST(Win32AppConsole, NoArgumentsWithoutDisplayFindsNoLog) {
    Finished f = run({}, {L"DISPLAY"});
    EXPECT_EQ(f.status, 0);
    EXPECT_NE(lf(f.out + f.err)
                  .find("ringscan: no log available (dmesg, /var/log/kern.log and the System "
                        "event log are all empty)"),
              std::string::npos)
        << f.out << f.err;
}

// Windows keeps no systemd journal: each of its options says so.
TEST(Win32AppConsole, TheJournalsOptionsAnswerThatThereIsNone) {
    const std::vector<std::vector<std::wstring>> cases = {{L"--journal"},
                                                          {L"--boot", L"-1"},
                                                          {L"--list-boots"},
                                                          {L"--journal-dir", L"C:\\j"}};
    for (const std::vector<std::wstring>& args : cases) {
        SCOPED_TRACE(std::string(args[0].begin(), args[0].end()));
        Finished f = run(args);
        EXPECT_EQ(f.status, 2);
        EXPECT_EQ(f.out, "");
        EXPECT_EQ(lf(f.err), "ringscan: the systemd journal is not available on this system\n");
    }
}

// The Windows build has no regular-expression library: --grep and --exclude say so.
TEST(Win32AppConsole, TheRegularExpressionOptionsAnswerThatThereAreNone) {
    for (const wchar_t* option : {L"--grep", L"--exclude"}) {
        SCOPED_TRACE(std::string(option, option + wcslen(option)));
        Finished f = run({option, L"usb|xhci"});
        EXPECT_EQ(f.status, 2);
        EXPECT_EQ(f.out, "");
        EXPECT_EQ(lf(f.err), "ringscan: --grep is not available on this system\n");
    }
}
