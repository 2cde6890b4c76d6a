// --file PATH and --file - through the built binary: the same selection and output as the kernel
// log gives for the same bytes, no dmesg started, an empty source, and the paths that cannot be
// read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/console/cli_cases.h"
#include "tests/support/run_process.h"

namespace {

using cli::Args;
using cli::mixed_path;
using cli::run_table;

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Args with(Args front, const Args& back) {
    front.insert(front.end(), back.begin(), back.end());
    return front;
}

// A `dmesg` first on PATH that leaves a mark when anything starts it.
struct TripwireDmesg {
    support::TempDir dir;
    TripwireDmesg() {
        support::write_file(dir.file("dmesg"), "#!/bin/sh\ntouch '" + mark() + "'\n");
        chmod(dir.file("dmesg").c_str(), 0755);
    }
    std::string mark() const { return dir.file("started"); }
    bool started() const {
        struct stat st;
        return stat(mark().c_str(), &st) == 0;
    }
};

support::ProcessResult run_with_stdin(const Args& args, const std::string& input,
                                      const std::string& path_prefix) {
    support::Launch launch;
    launch.args = args;
    launch.unset_env = {"DISPLAY", "BRISK_THEME", "BRISK_RENDER_MODE", "BRISK_ROUNDED", "NO_COLOR"};
    launch.path_prefix = path_prefix;
    launch.stdin_text = input;
    return support::run_process(launch);
}

void expect_same(const support::ProcessResult& got, const support::ProcessResult& want,
                 const std::string& what) {
    EXPECT_EQ(got.out, want.out) << what;
    EXPECT_EQ(got.err, want.err) << what;
    EXPECT_EQ(got.status, want.status) << what;
}

// Each log and argument list through dmesg, through --file PATH and through --file - must give
// the same bytes and status (NUL bytes aside: below).
TEST(ConsoleFile, ReadsAsTheKernelLogDoes) {
    const std::string long_line = std::string(2047, 'a') + "error" + std::string(2948, 'b');
    const std::vector<std::string> logs = {
        read_all(mixed_path()),
        long_line + "\nusb \x1b[2J warn\nab cd error\n" + "no line end",
    };
    const std::vector<Args> selections = {
        {},
        {"-n", "3"},
        {"--level", "warn"},
        {"--filter", "usb"},
        {"--filter", "USB", "--level", "warn", "-n", "1"},
        {"--filter", ""},
        {"-n", "0"},
        {"-n", "-1"},
        {"--selftest"},
    };
    TripwireDmesg tripwire;
    for (size_t i = 0; i < logs.size(); ++i) {
        support::FakeDmesg dmesg(support::FixtureText{logs[i]});
        support::TempDir dir;
        const std::string path = dir.file("app.log");
        ASSERT_TRUE(support::write_file(path, logs[i]));
        for (const Args& sel : selections) {
            const std::string what = "log " + std::to_string(i) + ", " +
                                     (sel.empty() ? "no options" : sel[0] + " ...");
            support::ProcessResult kernel = support::run_ringscan(sel, dmesg.path());
            ASSERT_EQ(kernel.status, 0) << what;
            expect_same(support::run_ringscan(with({"--file", path}, sel), tripwire.dir.path),
                        kernel, what + " from PATH");
            expect_same(run_with_stdin(with({"--file", "-"}, sel), logs[i], tripwire.dir.path),
                        kernel, what + " from standard input");
        }
    }
    EXPECT_FALSE(tripwire.started()) << "--file started dmesg";
}

// In a file or standard input, NUL bytes are no part of a line: they go before the line is cut,
// so the hole that a copytruncate leaves before a writer's next line disappears. The kernel log
// keeps its rule: a line's text ends at its first NUL byte.
TEST(ConsoleFile, NulBytesAreNoPartOfALine) {
    using cli::shown;
    using cli::summary;
    const std::string hole(300000, '\0');  // over more than one read
    struct NulCase {
        const char* name;
        std::string log, from_file, from_kernel;
    };
    // clang-format off
    const std::vector<NulCase> cases = {
        {"a hole before the next line", "before\n" + hole + "usb error after\n",
         summary(2, 2) + shown("debug", "before\n") + shown("err", "usb error after\n"),
         ""},
        {"inside a line", std::string("ab\0cd error\n\0\0next\n", 19),
         summary(2, 2) + shown("err", "abcd error\n") + shown("debug", "next\n"), ""},
        {"inside a line, the kernel log", std::string("ab\0cd error\nnext\n", 17),
         summary(2, 2) + shown("err", "abcd error\n") + shown("debug", "next\n"),
         summary(2, 2) + shown("debug", "ab") + shown("debug", "next\n")},
        {"only NUL bytes", hole, summary(0, 0), ""},
    };
    // clang-format on
    TripwireDmesg tripwire;
    for (const NulCase& c : cases) {
        support::TempDir dir;
        const std::string path = dir.file("app.log");
        ASSERT_TRUE(support::write_file(path, c.log));
        const Args args = {"-n", "3"};
        cli::expect_case({c.name, with({"--file", path}, args), c.from_file, "", 0},
                         tripwire.dir.path);
        support::ProcessResult r = run_with_stdin(with({"--file", "-"}, args), c.log,
                                                  tripwire.dir.path);
        EXPECT_EQ(r.out, c.from_file) << c.name << " from standard input";
        if (c.from_kernel.empty()) continue;
        support::FakeDmesg dmesg(support::FixtureText{c.log});
        cli::expect_case({c.name, args, c.from_kernel, "", 0}, dmesg.path());
    }
    EXPECT_FALSE(tripwire.started());
}

TEST(ConsoleFile, EmptySourceShowsTheSummaryNotTheNoLogMessage) {
    support::TempDir dir;
    const std::string empty = dir.file("empty.log");
    ASSERT_TRUE(support::write_file(empty, ""));
    TripwireDmesg tripwire;
    // clang-format off
    run_table({
        {"empty file", {"--file", empty}, cli::summary(0, 0), "", 0},
        {"empty file, filter", {"--file", empty, "--filter", "usb"},
         cli::summary(0, 0, "usb"), "", 0},
        {"empty file, self-test", {"--file", empty, "--selftest"},
         cli::summary(0, 0) + "selftest: ok (0 kernel lines read)\n", "", 0},
        {"empty standard input", {"--file", "-", "-n", "5"},
         cli::summary(0, 0), "", 0},
    }, tripwire.dir.path);
    // clang-format on
    EXPECT_FALSE(tripwire.started());
}

TEST(ConsoleFile, PathsThatCannotBeReadAndTheOptionItself) {
    support::TempDir dir;
    const std::string one = dir.file("one.log"), two = dir.file("two.log");
    ASSERT_TRUE(support::write_file(one, "first file\n"));
    ASSERT_TRUE(support::write_file(two, "second file warn\n"));
    const std::string missing = dir.file("missing.log");
    const std::string two_shown = cli::summary(1, 1) + cli::shown("warn", "second file warn\n");
    TripwireDmesg tripwire;
    // clang-format off
    run_table({
        {"missing file", {"--file", missing}, "",
         "ringscan: cannot open " + missing + ": No such file or directory\n", 2},
        {"missing file after --logic run", {"--logic", "run", "--file", missing, "-n", "2"}, "",
         "ringscan: cannot open " + missing + ": No such file or directory\n", 2},
        {"a directory", {"--file", dir.path}, "",
         "ringscan: cannot read " + dir.path + ": Is a directory\n", 2},
        {"--file last", {"-n", "2", "--file"}, "", "ringscan: unknown option --file\n", 2},
        {"--file with =", {"--file=" + one}, "", "ringscan: unknown option --file=" + one + "\n",
         2},
        {"an option error comes first", {"--file", missing, "--level", "x"}, "",
         "ringscan: unknown level x\n", 2},
        {"a later --file wins", {"--file", one, "--file", two}, two_shown, "", 0},
        {"after --logic run", {"--logic", "run", "--file", two}, two_shown, "", 0},
        {"common options first", {"--verbose", "--file", two}, two_shown, "", 0},
    }, tripwire.dir.path);
    // clang-format on
    EXPECT_FALSE(tripwire.started());
}

// Windows logs end their lines in CR LF: that CR is part of the line end, in text and in JSON,
// and the pieces are counted as they are; a CR anywhere else is text.
TEST(ConsoleFile, ACrDirectlyBeforeTheLineFeedEndsTheLine) {
    support::TempDir dir;
    const std::string crlf = dir.file("crlf.log"), mixed_ends = dir.file("mixed.log");
    ASSERT_TRUE(support::write_file(crlf, "usb warn one\r\nplain\r\n\r\n"));
    ASSERT_TRUE(support::write_file(mixed_ends, "usb warn\r\nlone\rcr\r\nlf only\nno end\r"));
    TripwireDmesg tripwire;
    // clang-format off
    run_table({
        {"CR LF lines", {"--file", crlf},
         cli::summary(3, 3) + cli::shown("warn", "usb warn one\n") + cli::shown("debug", "plain\n") +
             cli::shown("debug", "\n"), "", 0},
        {"CR LF lines through the filter", {"--file", crlf, "--filter", "usb", "-n", "1"},
         cli::summary(1, 3, "usb") + cli::shown("warn", "usb warn one\n"), "", 0},
    }, tripwire.dir.path);
    // clang-format on
    support::ProcessResult r = support::run_ringscan({"--file", mixed_ends, "--json"},
                                                     tripwire.dir.path);
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> texts;
    for (const nlohmann::json& line : cli::json_lines(r.out)) texts.push_back(line.at("text"));
    EXPECT_EQ(texts, (std::vector<std::string>{"usb warn", "lone\rcr", "lf only", "no end\r"}));
    EXPECT_FALSE(tripwire.started());
}

}  // namespace
