// The console command through the built binary, its dmesg a script first on PATH that prints a
// fixture: tables of argument lists with the exact expected standard output, error and status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "framework/options.h"
#include "tests/console/cli_cases.h"
#include "tests/support/run_process.h"

namespace {

using namespace cli;

TEST(ConsoleCli, SelectionOverTheFixture) {
    support::FakeDmesg dmesg(mixed_path());
    const std::string five = mixed({7, 8, 9, 10, 11});
    // clang-format off
    run_table({
        {"no arguments", {}, summary(12, 12) + mixed_all(), "", 0},
        {"tail 3", {"-n", "3"}, summary(3, 12) + mixed({9, 10, 11}), "", 0},
        {"tail 0", {"-n", "0"}, summary(0, 12), "", 0},
        {"tail above the kept count", {"-n", "50"}, summary(12, 12) + mixed_all(), "", 0},
        {"negative tail shows all", {"-n", "-1"}, summary(12, 12) + mixed_all(), "", 0},
        {"non-numeric tail is 0", {"-n", "abc"}, summary(0, 12), "", 0},
        {"later -n wins", {"-n", "1", "-n", "2"}, summary(2, 12) + mixed({10, 11}), "", 0},
        {"level warn or worse", {"--level", "warn"},
         summary(7, 12) + mixed({4, 5, 6, 7, 8, 10, 11}), "", 0},
        {"level emerg", {"--level", "emerg"}, summary(1, 12) + mixed({8}), "", 0},
        {"level debug keeps all", {"--level", "debug"}, summary(12, 12) + mixed_all(), "", 0},
        {"filter ignores case", {"--filter", "usb"},
         summary(4, 12, "usb") + mixed({1, 4, 7, 9}), "", 0},
        {"empty filter keeps all", {"--filter", ""}, summary(12, 12, "") + mixed_all(), "", 0},
        {"filter matching nothing", {"--filter", "zzz"}, summary(0, 12, "zzz"), "", 0},
        {"filter, level and tail", {"--level", "warn", "--filter", "USB", "-n", "1"},
         summary(1, 12, "USB") + mixed({7}), "", 0},
        {"self-test shows 5", {"--selftest", "-n", "50"},
         summary(5, 12) + five + "selftest: ok (12 kernel lines read)\n", "", 0},
        {"logic selftest ignores the rest", {"--logic", "selftest", "-n", "3"},
         summary(5, 12) + five + "selftest: ok (12 kernel lines read)\n", "", 0},
        {"common options before --logic run", {"--theme", "nord", "--logic", "run", "-n", "3"},
         summary(3, 12) + mixed({9, 10, 11}), "", 0},
        {"logic run with no arguments", {"--logic", "run"}, summary(12, 12) + mixed_all(), "", 0},
        {"verbose line", {"--logic", "run", "--verbose", "-n", "1"}, summary(1, 12) + mixed({11}),
         "ringscan: console options: logging=off interval=5s verbosity=1\n", 0},
        {"verbose with interval", {"--logic", "run", "--interval", "0.5", "--verbose", "-n", "1"},
         summary(1, 12) + mixed({11}),
         "ringscan: console options: logging=off interval=0.5s verbosity=1\n", 0},
        {"quiet after verbose", {"--logic", "run", "--verbose", "--quiet", "-n", "1"},
         summary(1, 12) + mixed({11}), "", 0},
    }, dmesg.path());
    // clang-format on
}

std::string console_usage() {
    return "ringscan - tail the kernel log with severity colors and a filter\n"
           "Usage: ringscan [-n N] [--filter WORD] [--grep RE] [--exclude RE] [--level LEVEL] "
           "[--file PATH | --journal | --boot ID] [--since TIME] [--until TIME] [--follow] "
           "[--color WHEN] [--json] [--prio FROM] [--window]\n"
           "  -n N          show last N lines (default 20)\n"
           "  --filter WORD only lines containing WORD (case-insensitive)\n"
           "  --grep RE     only lines matching the regular expression RE (any of several)\n"
           "  --exclude RE  leave out lines matching RE\n"
           "  --level LEVEL only this severity or worse: emerg alert crit err warn notice info "
           "debug\n"
           "  --file PATH   read PATH instead of the kernel log (- for standard input)\n"
           "  --journal     read the kernel lines of the systemd journal\n"
           "  --journal-dir DIR read the journal files in DIR\n"
           "  --boot ID     one boot from the journal: 0 this one, -1 the one before, or a boot "
           "ID\n"
           "  --list-boots  list the journal's boots with their line and error counts\n"
           "  --since TIME  only lines at or after TIME (2026-12-22 10:00, -2h, today, "
           "yesterday)\n"
           "  --until TIME  only lines at or before TIME\n"
           "  --follow, -f  then print new lines as they arrive, until interrupted\n"
           "  --color WHEN  always (default), never or auto; a non-empty NO_COLOR means never\n"
           "  --json        one JSON object per line instead of coloured text\n"
           "  --prio FROM   where levels come from: keywords (default), kernel or both\n"
           "  --window      open the window with these options, even with application arguments\n"
           "  --selftest    show last 5 lines and exit 0\n"
           "  --help        show this help\n"
           "common console options:\n"
           "  --help                 show this help and exit 0\n"
           "  --version              print app name + version and exit 0\n"
           "  --logging FILE.csv     not supported by this app: tails/follows a user-supplied "
           "file; output is the stream\n"
           "  --interval SECONDS     validated (default 5, must be > 0); no logging to sample\n"
           "  --verbose / --quiet    common-option diagnostics\n";
}

std::string framework_usage() {
    return bk_options_usage(
        "ringscan",
        "app options: --filter --grep --exclude --level --file --journal "
        "--journal-dir --boot "
        "--list-boots --since --until --follow --color --json --prio --window --logic --selftest "
        "(common options come first; --logic ... is verbatim)",
        {"uptime_seconds", "process_count"});
}

std::string gui_refused(const char* opt) {
    return std::string("ringscan: error: console-only app: GUI option ") + opt +
           " is not supported\n";
}

TEST(ConsoleCli, HelpVersionAndErrors) {
    support::FakeDmesg dmesg(mixed_path());
    const std::string logging_refused =
        "ringscan: error: --logging not supported by this app: tails/follows a user-supplied "
        "file; output is the stream\n";
    const Args run = {"--logic", "run"};
    auto after_run = [&](Args more) {
        Args a = run;
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    // clang-format off
    run_table({
        {"framework version", {"--version"}, "ringscan 1.0.0\n", "", 0},
        {"framework help", {"--help"}, framework_usage(), "", 0},
        {"framework option error", {"--bogus"}, "",
         "error: unknown option --bogus\n" + framework_usage(), 2},
        {"console version", after_run({"--version"}), "ringscan 0.1.0\n", "", 0},
        {"version before help", after_run({"--version", "--help"}), "ringscan 0.1.0\n", "", 0},
        {"help before version", after_run({"--help", "--version"}), console_usage(), "", 0},
        {"-h", after_run({"-h"}), console_usage(), "", 0},
        {"help wins over bad options", after_run({"--bogus", "--help"}), console_usage(), "", 0},
        {"first pass runs before help", after_run({"--help", "--theme", "nord"}), "",
         gui_refused("--theme"), 2},
        {"theme with value", after_run({"--theme=nord", "-n", "3"}), "", gui_refused("--theme"),
         2},
        {"geometry", after_run({"--geometry=800x600"}), "", gui_refused("--geometry"), 2},
        {"fullscreen", after_run({"--fullscreen"}), "", gui_refused("--fullscreen"), 2},
        {"screenshot", after_run({"--screenshot", "a.png"}), "", gui_refused("--screenshot"), 2},
        {"logging without file", after_run({"--logging"}), "",
         "ringscan: error: --logging needs a file\n", 2},
        {"logging empty", after_run({"--logging="}), "",
         "ringscan: error: --logging needs a file\n", 2},
        {"logging with file", after_run({"--logging", "x.csv"}), "", logging_refused, 2},
        {"interval last", after_run({"--interval"}), "",
         "ringscan: error: --interval needs a value (seconds > 0)\n", 2},
        {"interval 0", after_run({"--interval", "0"}), "",
         "ringscan: error: invalid --interval '0' (want seconds > 0)\n", 2},
        {"interval negative", after_run({"--interval=-1"}), "",
         "ringscan: error: invalid --interval '-1' (want seconds > 0)\n", 2},
        {"interval with unit", after_run({"--interval", "5s"}), "",
         "ringscan: error: invalid --interval '5s' (want seconds > 0)\n", 2},
        {"interval empty", after_run({"--interval="}), "",
         "ringscan: error: invalid --interval '' (want seconds > 0)\n", 2},
        {"interval nan", after_run({"--interval", "nan"}), "",
         "ringscan: error: invalid --interval 'nan' (want seconds > 0)\n", 2},
        {"interval infinite", after_run({"--interval", "1e309"}), "",
         "ringscan: error: invalid --interval '1e309' (want seconds > 0)\n", 2},
        {"verbose line stays before an error", after_run({"--verbose", "--level", "x"}), "",
         "ringscan: console options: logging=off interval=5s verbosity=1\n"
         "ringscan: unknown level x\n", 2},
        {"level in capitals", {"--level", "WARN"}, "", "ringscan: unknown level WARN\n", 2},
        {"level long name", {"--level", "warning"}, "", "ringscan: unknown level warning\n", 2},
        {"filter with =", {"--filter=usb"}, "", "ringscan: unknown option --filter=usb\n", 2},
        {"level with =", {"--level=err"}, "", "ringscan: unknown option --level=err\n", 2},
        {"-n last", {"-n"}, "", "ringscan: unknown option -n\n", 2},
        {"filter last", {"-n", "2", "--filter"}, "", "ringscan: unknown option --filter\n", 2},
        {"level last", {"--level"}, "", "ringscan: unknown option --level\n", 2},
        {"plain word", {"mock"}, "", "ringscan: unknown option mock\n", 2},
        {"logic not first", {"-n", "5", "--logic", "run"}, "",
         "ringscan: unknown option --logic\n", 2},
        {"logic with =", {"--logic=run"}, "", "ringscan: unknown option --logic=run\n", 2},
        {"logic alone", {"--logic"}, "", "ringscan: unknown logic command\n", 2},
        {"logic bogus", {"--logic", "bogus"}, "", "ringscan: unknown logic command\n", 2},
        {"logic word is case-sensitive", {"--logic", "MOCK"}, "",
         "ringscan: unknown logic command\n", 2},
    }, dmesg.path());
    // clang-format on
}

TEST(ConsoleCli, MockData) {
    const std::string out =
        summary(5, 5) +
        shown("info",
              "[    1.234567] info: EXT4-fs (sda1): mounted filesystem with ordered data mode\n") +
        shown("notice", "[    2.345678] notice: audit: backlog limit exceeded\n") +
        shown("warn", "[    3.456789] warning: CPU0: temperature above threshold\n") +
        shown("err", "[    4.567890] ata1.00: error: device failed to respond\n") +
        shown("emerg",
              "[    5.678901] Kernel panic - not syncing: VFS: unable to mount root fs\n") +
        "example kernel log, 5 lines info..emerg\n";
    support::FakeDmesg dmesg(mixed_path());
    run_table({{"mock", {"--logic", "mock"}, out, "", 0},
               {"words after mock are ignored", {"--logic", "mock", "--bogus"}, out, "", 0}},
              dmesg.path());
}

// Log bytes that must neither crash the tool nor lose the lines around them.
TEST(ConsoleCli, AwkwardLogBytes) {
    const std::string a(2047, 'a'), b(2042, 'b'), c(906, 'c');
    const std::string escaped_esc = [] {
        std::string s;
        for (int i = 0; i < 2047; ++i) s += "\\x1b";
        return s;
    }();
    struct BytesCase {
        const char* name;
        std::string log;
        Args args;
        std::string out;
    };
    // clang-format off
    const std::vector<BytesCase> cases = {
        {"a 5000-character line is three pieces", a + "error" + b + c + "\n", {},
         summary(3, 3) + shown("debug", a) + shown("err", "error" + b) +
             shown("debug", c + "\n")},
        {"text after a NUL byte is not part of the line",
         std::string("before\nab\0cd error\nafter\n", 25), {},
         summary(3, 3) + shown("debug", "before\n") + shown("debug", "ab") +
             shown("debug", "after\n")},
        {"invalid UTF-8 passes through", "\xff\xfe bad \xc3\x28 warn\nnext\n", {},
         summary(2, 2) + shown("warn", "\xff\xfe bad \xc3\x28 warn\n") + shown("debug", "next\n")},
        {"no final line end", "one\ntwo", {},
         summary(2, 2) + shown("debug", "one\n") + shown("debug", "two")},
        {"empty lines", "\n\n", {}, summary(2, 2) + shown("debug", "\n") + shown("debug", "\n")},
        {"log escapes are written as text", "evil \x1b]0;title\x07 \x1b[2J warn\n", {},
         summary(1, 1) + shown("warn", "evil \\x1b]0;title\\x07 \\x1b[2J warn\n")},
        {"a piece of 2047 ESC bytes grows to 8188 characters", std::string(2047, '\x1b') + "\n",
         {}, summary(2, 2) + shown("debug", escaped_esc) + shown("debug", "\n")},
    };
    // clang-format on
    for (const BytesCase& bc : cases) {
        support::FakeDmesg dmesg(support::FixtureText{bc.log});
        expect_case({bc.name, bc.args, bc.out, "", 0}, dmesg.path());
    }
}

TEST(ConsoleCli, TenMegabyteLine) {
    // About 10 MB, sized so that the word and the keyword fall in the short last piece.
    const std::string tail = " usb warn\n";
    const size_t zs = (10 << 20) - (10 << 20) % 2047 + 50;
    const std::string log = std::string(zs, 'z') + tail + "after\n";
    const size_t line = zs + tail.size();
    const size_t pieces = line / 2047 + (line % 2047 ? 1 : 0);
    const std::string last_piece = log.substr((pieces - 1) * 2047, line - (pieces - 1) * 2047);
    support::FakeDmesg dmesg(support::FixtureText{log});
    // clang-format off
    expect_case({"only the last piece holds the word", {"--filter", "USB", "--level", "warn"},
                 summary(1, pieces + 1, "USB") + shown("warn", last_piece), "", 0},
                dmesg.path());
    expect_case({"tail over the pieces", {"-n", "2"},
                 summary(2, pieces + 1) + shown("warn", last_piece) + shown("debug", "after\n"),
                 "", 0},
                dmesg.path());
    // clang-format on
}

TEST(ConsoleCli, EmptyLogGivesTheNoLogMessage) {
    struct stat st;
    if (stat("/var/log/kern.log", &st) == 0) GTEST_SKIP() << "/var/log/kern.log exists here";
    const std::string no_log =
        "ringscan: no kernel log available (dmesg empty and no /var/log/kern.log)\n";
    support::FakeDmesg dmesg(support::FixtureText{""});
    // clang-format off
    run_table({{"no log", {"-n", "5"}, no_log, "", 0},
               {"no log with a filter", {"--filter", "usb"}, no_log, "", 0},
               {"no log self-test", {"--selftest"},
                no_log + "selftest: ok (no log, graceful message)\n", "", 0}},
              dmesg.path());
    // clang-format on
}

TEST(ConsoleCli, RoadChoiceFollowsDisplay) {
    support::FakeDmesg dmesg(mixed_path());
    support::Launch launch;
    launch.path_prefix = dmesg.path();
    launch.set_env = {{"DISPLAY", ""}};
    support::ProcessResult window = support::run_process(launch);
    EXPECT_EQ(window.out, "");    // no console output: the window road was taken
    EXPECT_EQ(window.status, 1);  // and an empty DISPLAY cannot be opened
    EXPECT_NE(window.err, "");
    launch.set_env.clear();
    launch.unset_env = {"DISPLAY"};
    support::ProcessResult console = support::run_process(launch);
    EXPECT_EQ(console.out, summary(12, 12) + mixed_all());
    EXPECT_EQ(console.status, 0);
}

}  // namespace

// Output that cannot be written is a failure with a message, not a silent success.
TEST(ConsoleCli, FailedStandardOutputIsReported) {
    struct WriteCase {
        const char* name;
        std::vector<std::string> args;
    };
    const WriteCase cases[] = {{"mock data", {"--logic", "mock"}},
                               {"kernel lines", {"-n", "3"}},
                               {"help", {"--help"}}};
    support::FakeDmesg dmesg(mixed_path());
    for (const WriteCase& c : cases) {
        support::Launch launch;
        launch.binary = "/bin/sh";
        launch.args = {"-c", "exec \"$0\" \"$@\" >/dev/full", RINGSCAN_BINARY};
        launch.args.insert(launch.args.end(), c.args.begin(), c.args.end());
        launch.unset_env = {"DISPLAY", "BRISK_THEME"};
        launch.path_prefix = dmesg.path();
        support::ProcessResult r = support::run_process(launch);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, "ringscan: write error: No space left on device\n") << c.name;
    }
}
