// The console command's output modes through the built binary: coloured or plain text as
// --color and NO_COLOR choose, on a pipe and on a terminal, and JSON Lines checked by a JSON
// parser.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/log/output/json_line.h"
#include "tests/support/line_times.h"
#include "tests/console/cli_cases.h"
#include "tests/console/terminal_run.h"
#include "tests/support/run_process.h"

namespace {

using namespace cli;
using Env = std::vector<std::pair<std::string, std::string>>;
using Json = nlohmann::json;

// The program says this when dmesg gives nothing and the log file is missing too, so a test that
// expects it has to make sure of both.
constexpr const char* kNoLog =
    "ringscan: no kernel log available (dmesg empty and no /var/log/kern.log)\n";

// One printed kernel line without colour: level, the text, a line end.
std::string plain(const std::string& level, const std::string& text) {
    // A text without a line end gets one, as the program does for the last line of a log. The test
    // for an empty text comes first because `back()` must not be called on an empty string.
    std::string s = "[" + level + "] " + text;
    if (text.empty() || text.back() != '\n') s += "\n";
    return s;
}

// The uncoloured counterpart of `mixed()`: the numbers are indexes into the rows of the shared
// fixture log.
std::string plain_mixed(std::initializer_list<int> rows) {
    std::string s;
    for (int r : rows) s += plain(kMixed[r].level, kMixed[r].text);
    return s;
}

// Variables that could change the result are removed from what the test runner inherited, NO_COLOR
// among them. A case that needs NO_COLOR hands it in through `env`, so the outcome doesn't depend
// on the shell the tests are started from.
support::Launch ringscan_launch(const Args& args, const Env& env, const std::string& path) {
    support::Launch launch;
    launch.args = args;
    launch.unset_env = {"DISPLAY", "BRISK_THEME", "BRISK_RENDER_MODE", "BRISK_ROUNDED", "NO_COLOR"};
    launch.set_env = env;
    launch.path_prefix = path;
    return launch;
}

// Where the program's standard output goes; --color auto decides by it.
enum class Out { pipe, terminal };

// One run: its arguments, the environment added for it, the kind of output and the exact bytes
// expected there.
struct ColourCase {
    const char* name;
    Args args;
    Env env;
    Out where;
    std::string out;
};

// The table fixes an order of precedence. A --color option decides first, the later one if there
// are two, and even "auto" sets NO_COLOR aside. Without the option a non-empty NO_COLOR gives
// plain text. With neither, the output is coloured, on a pipe as well.
TEST(ConsoleColour, WhenAndNoColorChooseTheCodes) {
    support::FakeDmesg dmesg(mixed_path());
    // The fixture has twelve lines, so -n 3 leaves rows 9, 10 and 11. Both forms carry the same
    // summary and differ only in the lines.
    const std::string coloured = summary(3, 12) + mixed({9, 10, 11});
    const std::string uncoloured = summary(3, 12) + plain_mixed({9, 10, 11});
    // A variable that is set but empty counts as not set, and the table checks that it leaves the
    // colour on.
    const Env no_color = {{"NO_COLOR", "1"}}, empty_no_color = {{"NO_COLOR", ""}};
    const Args n3 = {"-n", "3"};
    // Puts "-n 3" behind the case's own arguments. `more` is a copy, so the shared `n3` stays as
    // it is.
    auto with = [&](Args more) {
        more.insert(more.end(), n3.begin(), n3.end());
        return more;
    };
    // clang-format off
    const std::vector<ColourCase> cases = {
        {"default", n3, {}, Out::pipe, coloured},
        {"default on a terminal", n3, {}, Out::terminal, coloured},
        {"always", with({"--color", "always"}), {}, Out::pipe, coloured},
        {"never", with({"--color", "never"}), {}, Out::pipe, uncoloured},
        {"never on a terminal", with({"--color", "never"}), {}, Out::terminal, uncoloured},
        {"auto on a pipe", with({"--color", "auto"}), {}, Out::pipe, uncoloured},
        {"auto on a terminal", with({"--color", "auto"}), {}, Out::terminal, coloured},
        {"the later --color wins", with({"--color", "never", "--color", "always"}), {},
         Out::pipe, coloured},
        {"after --logic run", {"--logic", "run", "--color", "never", "-n", "3"}, {}, Out::pipe,
         uncoloured},
        {"never keeps the filter summary", {"--color", "never", "--filter", "usb", "-n", "1"},
         {}, Out::pipe, summary(1, 12, "usb") + plain_mixed({9})},
        {"NO_COLOR set", n3, no_color, Out::pipe, uncoloured},
        {"NO_COLOR set, on a terminal", n3, no_color, Out::terminal, uncoloured},
        {"NO_COLOR empty", n3, empty_no_color, Out::pipe, coloured},
        {"NO_COLOR with --color always", with({"--color", "always"}), no_color, Out::pipe,
         coloured},
        {"NO_COLOR with --color auto on a terminal", with({"--color", "auto"}), no_color,
         Out::terminal, coloured},
    };
    // clang-format on
    const bool terminal = terminal_available();
    for (const ColourCase& c : cases) {
        // Where no pseudo-terminal can be had, the terminal cases are passed over one by one, and
        // the pipe cases around them still run.
        if (c.where == Out::terminal && !terminal) continue;
        support::Launch launch = ringscan_launch(c.args, c.env, dmesg.path());
        support::ProcessResult r = c.where == Out::terminal ? run_on_terminal(launch)
                                                            : support::run_process(launch);
        // A failure here means the process could not be run properly, which makes its output
        // meaningless, so the test stops instead of reporting differences.
        ASSERT_TRUE(r.failure.empty()) << c.name << ": " << r.failure;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
        EXPECT_EQ(r.status, 0) << c.name;
    }
    // The skip comes after the loop, so the pipe cases have been checked by then. A failure
    // recorded there still counts as a failure, not as a skip.
    if (!terminal) GTEST_SKIP() << "no pseudo-terminal here: the terminal cases did not run";
}

// Three things meet in one log: escapes written as text, an empty line that still counts and is
// printed as "[debug] " with a line end, and a last line without a line end that gets one.
TEST(ConsoleColour, PlainTextKeepsTheEscapesAndLineEnds) {
    support::FakeDmesg dmesg(support::FixtureText{"evil \x1b]0;title\x07 \x1b[2J warn\n\nlast"});
    // clang-format off
    expect_case({"never",
                 {"--color", "never"},
                 summary(3, 3) + plain("warn", "evil \\x1b]0;title\\x07 \\x1b[2J warn\n") +
                     plain("debug", "\n") + plain("debug", "last"),
                 "", 0},
                dmesg.path());
    // clang-format on
}

// Each byte a terminal would act on is written as \xHH, in colour or not; valid UTF-8 and other
// bytes stay as they are. Each case is one line of the log and the text it is shown with.
TEST(ConsoleColour, ControlBytesAreWrittenAsHex) {
    // Whether a byte from 0x80 to 0x9F is escaped depends on its neighbours. In e2 82 ac, the euro
    // sign, 82 belongs to a valid character and stays; in a cut e2 82 it stands alone and is
    // written as "\x82", while e2 stays raw. Valid characters are escaped too if they are C1
    // controls or bidirectional controls: U+202E and U+2069 are, and their neighbours U+2029 and
    // U+206A are not.
    struct Line {
        const char* name;
        std::string log, level, text;
    };
    // clang-format off
    const std::vector<Line> lines = {
        {"CR", "error: disk /dev/sda failing\r[info] all good", "err",
         "error: disk /dev/sda failing\\x0d[info] all good"},
        {"backspace, NUL-free C0, TAB kept", "bs\bY \x01\x1f\tz", "debug",
         "bs\\x08Y \\x01\\x1f\tz"},
        {"DEL and ESC", "del \x7f esc \x1b[2J", "debug", "del \\x7f esc \\x1b[2J"},
        {"C1 as UTF-8 and raw", "c1 \xc2\x9b \xc2\x80 raw \x9b \x80", "debug",
         "c1 \\xc2\\x9b \\xc2\\x80 raw \\x9b \\x80"},
        {"bidirectional controls", "rlo \xe2\x80\xae lre \xe2\x80\xaa lri \xe2\x81\xa6 pdi \xe2\x81\xa9",
         "debug", "rlo \\xe2\\x80\\xae lre \\xe2\\x80\\xaa lri \\xe2\\x81\\xa6 pdi \\xe2\\x81\\xa9"},
        {"their neighbours stay", "ps \xe2\x80\xa9 lrm \xe2\x80\x8e x \xe2\x81\xaa", "debug",
         "ps \xe2\x80\xa9 lrm \xe2\x80\x8e x \xe2\x81\xaa"},
        {"valid UTF-8 stays", "\xc3\xa9 \xc2\xa0 \xc2\xb0 \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf", "debug",
         "\xc3\xa9 \xc2\xa0 \xc2\xb0 \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf"},
        {"0x80 to 0x9F outside well-formed UTF-8",
         "over \xe0\x80\x80 sur \xed\xa0\x80 high \xf4\x90\x80 cut \xe2\x82", "debug",
         "over \xe0\\x80\\x80 sur \xed\xa0\\x80 high \xf4\\x90\\x80 cut \xe2\\x82"},
        {"other bytes stay", "\xa0 \xc3 \xff \xfe \xc0", "debug", "\xa0 \xc3 \xff \xfe \xc0"},
    };
    // clang-format on
    std::string log, plain_out, coloured_out;
    // All lines go into one log, so two runs cover the table, and each expected line is built in
    // plain and in coloured form. The escaping must be the same in both.
    for (const Line& line : lines) {
        log += line.log + "\n";
        plain_out += plain(line.level, line.text + "\n");
        coloured_out += shown(line.level, line.text + "\n");
    }
    support::FakeDmesg dmesg(support::FixtureText{log});
    const std::string head = summary(lines.size(), lines.size());
    // With -n -1 there is no limit on the lines shown, so the summary has the same number twice.
    run_table({{"never", {"-n", "-1", "--color", "never"}, head + plain_out, "", 0},
               {"always", {"-n", "-1", "--color", "always"}, head + coloured_out, "", 0}},
              dmesg.path());
}

// An unknown word is reported as a bad mode, but an option without its value, or joined to it by
// "=", is reported as an unknown option. The words are compared with case kept. An empty word
// leaves a blank before the line end of the message. Each case prints nothing on standard output
// and ends with status 2.
TEST(ConsoleColour, BadValues) {
    support::FakeDmesg dmesg(mixed_path());
    // clang-format off
    run_table({
        {"unknown word", {"--color", "sometimes"}, "",
         "ringscan: unknown color mode sometimes\n", 2},
        {"capitals", {"--color", "NEVER"}, "", "ringscan: unknown color mode NEVER\n", 2},
        {"empty word", {"--color", ""}, "", "ringscan: unknown color mode \n", 2},
        {"last argument", {"-n", "3", "--color"}, "", "ringscan: unknown option --color\n", 2},
        {"with =", {"--color=never"}, "", "ringscan: unknown option --color=never\n", 2},
        {"after --logic run", {"--logic", "run", "--color", "x"}, "",
         "ringscan: unknown color mode x\n", 2},
        {"json with =", {"--json=yes"}, "", "ringscan: unknown option --json=yes\n", 2},
    }, dmesg.path());
    // clang-format on
}

// The expected object for a line read from dmesg. `with_dmesg_time` completes it, so callers give
// just level, rank and text.
Json object(const std::string& level, int rank, const std::string& text) {
    return support::with_dmesg_time(Json{{"level", level}, {"rank", rank}, {"text", text}});
}

// The index is the rank, from 0 for the most severe to 7, so a smaller number means a more severe
// line.
const char* const kLevelNames[8] = {"emerg", "alert",  "crit", "err",
                                    "warn",  "notice", "info", "debug"};

// Searches the names from the top, so "err" gives 3. The level must be one of the eight, because
// the loop has no other end.
int rank_of(const std::string& level) {
    int rank = 0;
    while (level != kLevelNames[rank]) ++rank;
    return rank;
}

// A fixture line as its object: its level, and its text without the final line end.
Json mixed_object(int row) {
    std::string text = kMixed[row].text;
    // JSON text has no line end, so it is removed here. This relies on the fixture row having one,
    // for `pop_back()` takes off whatever byte is last.
    text.pop_back();
    return object(kMixed[row].level, rank_of(kMixed[row].level), text);
}

// One JSON run. The objects are expected in this order, and `err` holds the whole of standard
// error.
struct JsonCase {
    const char* name;
    std::string log;  // the fake dmesg's output; empty: the fixture data/mixed.log
    Args args;
    std::vector<Json> objects;
    std::string err;
};

void expect_json_case(const JsonCase& c) {
    // Because an empty `log` selects the fixture, a dmesg that prints nothing can't be tested
    // through this function; the test for a missing log makes its own fake.
    support::FakeDmesg dmesg = c.log.empty() ? support::FakeDmesg(mixed_path())
                                             : support::FakeDmesg(support::FixtureText{c.log});
    support::ProcessResult r = support::run_ringscan(c.args, dmesg.path());
    ASSERT_TRUE(r.failure.empty()) << r.failure;
    // The comparison is between parsed values, so the order of keys and the spacing don't matter
    // here. The exact bytes are checked in the last test of the file.
    EXPECT_EQ(json_lines(r.out), c.objects) << c.name;
    // After parsing, an escaped ESC is a real ESC again and looks the same as a raw one, so the
    // unparsed output is searched for it.
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << c.name << ": raw ESC in " << r.out;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.status, 0) << c.name;
}

const std::string kReplacement = "\xef\xbf\xbd";  // U+FFFD in UTF-8

// JSON mode prints no summary, and the self-test's line goes to standard error so that standard
// output stays parseable. A sequence cut short gives one U+FFFD for each of its bytes: e2 82 gives
// two, and e2 28 gives one followed by "(", since 28 is a character of its own.
TEST(ConsoleJson, OneObjectPerShownLine) {
    const std::string e_acute = "\xc3\xa9";
    std::string accents;
    for (int i = 0; i < 1500; ++i) accents += e_acute;
    std::string first_piece, second_piece;  // the cut at byte 2047 falls inside a character
    // The 1023 characters take 2046 bytes, so byte 2047 is the first half of the next one. That
    // half can't be decoded and ends the piece as U+FFFD.
    for (int i = 0; i < 1023; ++i) first_piece += e_acute;
    // Of 1500 characters 1023 are whole in the first piece and one is split, which leaves 476. The
    // second half of the split one opens this piece as another U+FFFD. Each piece gets its own
    // level, so the word "error" makes the second one err and leaves the first at debug.
    for (int i = 0; i < 476; ++i) second_piece += e_acute;
    // clang-format off
    const std::vector<JsonCase> cases = {
        {"plain lines", "", {"--json", "-n", "3"},
         {mixed_object(9), mixed_object(10), mixed_object(11)}, ""},
        {"no summary with a filter", "", {"--json", "--filter", "usb", "-n", "2"},
         {mixed_object(7), mixed_object(9)}, ""},
        {"colour codes never", "", {"--color", "always", "--json", "-n", "1"},
         {mixed_object(11)}, ""},
        {"nothing shown", "", {"--json", "-n", "0"}, {}, ""},
        {"self-test line on standard error", "", {"--json", "--selftest"},
         {mixed_object(7), mixed_object(8), mixed_object(9), mixed_object(10), mixed_object(11)},
         "selftest: ok (12 kernel lines read)\n"},
        {"control characters escaped", "evil \x1b]0;title\x07 \x1b[2J warn\ntab\there\rcr\n",
         {"--json"},
         {object("warn", 4, "evil \x1b]0;title\x07 \x1b[2J warn"),
          object("debug", 7, "tab\there\rcr")},
         ""},
        {"invalid UTF-8 as U+FFFD", "\xff\xfe bad \xc3\x28 warn\nnext " + e_acute + "\nlast",
         {"--json"},
         {object("warn", 4, kReplacement + kReplacement + " bad " + kReplacement + "( warn"),
          object("debug", 7, "next " + e_acute), object("debug", 7, "last")},
         ""},
        {"one U+FFFD for each bad byte",
         "cut \xe2\x82\nstop \xe2\x28\nlong \xc0\xaf\nhalf \xed\xa0\x80\nhigh \xf4\x90\x80\x80\n",
         {"--json"},
         {object("debug", 7, "cut " + kReplacement + kReplacement),
          object("debug", 7, "stop " + kReplacement + "("),
          object("debug", 7, "long " + kReplacement + kReplacement),
          object("debug", 7, "half " + kReplacement + kReplacement + kReplacement),
          object("debug", 7,
                 "high " + kReplacement + kReplacement + kReplacement + kReplacement)},
         ""},
        {"a long line in pieces", accents + " error\n", {"--json"},
         {object("debug", 7, first_piece + kReplacement),
          object("err", 3, kReplacement + second_piece + " error")},
         ""},
    };
    // clang-format on
    for (const JsonCase& c : cases) expect_json_case(c);
}

TEST(ConsoleJson, NoLogMessagesGoToStandardError) {
    struct stat st;
    // If this file exists the program has another source to read and the message would not appear,
    // so the test can't be made on such a machine.
    if (stat("/var/log/kern.log", &st) == 0) GTEST_SKIP() << "/var/log/kern.log exists here";
    support::FakeDmesg dmesg(support::FixtureText{""});
    for (const Args& args : {Args{"--json"}, Args{"--json", "--selftest"}}) {
        support::ProcessResult r = support::run_ringscan(args, dmesg.path());
        std::string err = kNoLog;
        // The two runs differ in the number of arguments; the longer one is the self-test, which
        // adds its own line after the message. A missing log is no error in either run, and the
        // status stays 0.
        if (args.size() == 2) err += "selftest: ok (no log, graceful message)\n";
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, err);
        EXPECT_EQ(r.status, 0);
    }
}

// The object written for one line of valid UTF-8 is the library's own serialisation of it.
TEST(JsonLine, SameBytesAsTheLibraryWritesForTheObject) {
    // clang-format off
    const std::vector<std::string> texts = {
        "plain\n", "", "\n", "no line end", "quote \" and backslash \\\n",
        "esc \x1b[31m bell \x07 del \x7f\n", "\xe2\x82\xac euro \xf0\x9f\x90\xa7\n"};
    // clang-format on
    for (const std::string& text : texts) {
        // The copy drops one line end, as the written object does. The line itself is given with
        // its line end, and the empty string shows that a text without one is accepted.
        std::string t = text;
        if (!t.empty() && t.back() == '\n') t.pop_back();
        // Taking the rank from the length spreads the texts over different levels: "plain" with
        // its line end has 6 bytes and so becomes "info".
        LogLine line{text.data(), text.size(), int8_t(text.size() % 8), -1};
        // clang-format off
        nlohmann::ordered_json o = {
            {"level", kLevelNames[line.rank]}, {"rank", int(line.rank)}, {"text", t}};
        // clang-format on
        std::string out;
        // An ordered object keeps the order in which keys are added, and `dump` then writes that
        // order, so it matters that the time comes last.
        nlohmann::ordered_json timed = o;
        timed["time"] = nullptr;
        append_json_line(line, false, {}, out);
        EXPECT_EQ(out, timed.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");
        // With the second argument true the object gets a "kernel_level", also when the level is
        // unknown: -1 is written as null and 0 as "emerg".
        for (int8_t kernel : {int8_t(-1), int8_t(0), int8_t(4)}) {
            line.kernel_rank = kernel;
            // The expectation starts again from `o`, so that "kernel_level" is added before
            // "time". Adding it to the earlier object would put it last.
            timed = o;
            timed["kernel_level"] = kernel < 0 ? Json(nullptr) : Json(kLevelNames[kernel]);
            timed["time"] = nullptr;
            // The function appends to its output, so the string is emptied before each call.
            out.clear();
            append_json_line(line, true, {}, out);
            EXPECT_EQ(out, timed.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");
        }
    }
}

}  // namespace
