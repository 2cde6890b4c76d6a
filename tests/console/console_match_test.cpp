// --grep and --exclude through the built binary over a fake dmesg: which lines pass, the case
// rule, invalid UTF-8, zero bytes and the 2047-byte cut, the errors of bad patterns, the reverse
// video of the matches, and the JSON offsets checked against Python's re on the same text.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/console/cli_cases.h"
#include "tests/console/live_run.h"
#include "tests/support/run_process.h"

namespace {

using namespace cli;

// One row of the fake log, with the level the program is expected to print for it. An empty `seen`
// means the shown text equals `text`, so a row whose shown text is really empty can't be written
// this way.
struct Line {
    const char* level;
    std::string text;  // as dmesg prints it
    std::string seen;  // as ringscan shows it: up to a zero byte, control bytes escaped
};

// The string has 2045 + 9 = 2054 bytes. The first 2047 are the letters and "us", which leaves "b
// tail" and the line end for the second piece, so "usb" stands whole in neither.
const std::string kLong = std::string(2045, 'a') + "usb tail\n";  // cut after "us"

// The tests name these rows by index, so a row put in the middle shifts the expectations below.
// The last two rows are one log line: the first of them has no line end. The row with the zero
// byte gives its length, 11 + 1 + 12 = 24, because a plain literal would end at that byte.
const std::vector<Line> kLines = {
    {"err", "usb 1-1: device descriptor read/64, error -71\n", ""},
    {"warn", "xhci_hcd 0000:00:14.0: warn: port reset\n", ""},
    {"err", "ata3: failed command: READ FPDMA QUEUED\n", ""},
    {"debug", "ata12: SATA link up 6.0 Gbps\n", ""},
    {"err", "audit: type=1400 error denied\n", ""},
    {"warn", "Bluetooth: hci0: Warning USB reset\n", ""},
    {"debug", "caf\xc3\xa9 \xff\xfe broken usb\n", ""},
    {"debug", std::string("nul ata9: x\0 usb hidden\n", 24), "nul ata9: x"},
    {"debug", "esc \x1b[2J usb\n", "esc \\x1b[2J usb\n"},
    {"debug", kLong.substr(0, 2047), ""},
    {"debug", kLong.substr(2047), ""},
};
// The log has ten line ends but counts as eleven, since the 2054-byte line is read as two pieces.
// It has to change together with the rows above.
constexpr size_t kTotal = 11;

// Joining the rows without separators is what puts the two halves of the long line back together
// before the program cuts them again.
std::string log_text() {
    std::string s;
    for (const Line& l : kLines) s += l.text;
    return s;
}

// Gives the text to expect on screen, falling back to the raw text for rows where nothing is cut
// or escaped.
std::string seen(size_t i) { return kLines[i].seen.empty() ? kLines[i].text : kLines[i].seen; }

// Plain text: "[level] text" for each of `rows`.
std::string plain(std::initializer_list<size_t> rows) {
    // Two rows reach this point without a line end, the first long piece and the text cut at its
    // zero byte. The program still ends each shown line, so one is added here.
    std::string s;
    for (size_t r : rows) {
        std::string t = seen(r);
        s += std::string("[") + kLines[r].level + "] " + t + (t.back() == '\n' ? "" : "\n");
    }
    return s;
}

// Builds a case from the rows that should survive. Colour is switched off in front of the given
// arguments, so the expected output has neither level colours nor match marks. With no rows the
// expected output is the summary alone, with status 0.
Case kept(const char* name, Args args, std::initializer_list<size_t> rows) {
    args.insert(args.begin(), {"--color", "never"});
    return {name, args, summary(rows.size(), kTotal) + plain(rows), "", 0};
}

// The pattern serves as the case's name as well. A pattern that doesn't compile ends the run with
// status 2 before anything is printed, so standard output must be empty, without even a summary.
Case bad(const char* option, const char* pattern, const std::string& why) {
    return {pattern,
            {option, pattern},
            "",
            "ringscan: bad regular expression '" + std::string(pattern) + "': " + why + "\n",
            2};
}

// GoogleTest builds a new fixture object for each test, so each one has its own fake dmesg in its
// own directory. `path()` gives that directory for the program to find the fake in.
struct MatchLog : ::testing::Test {
    support::FakeDmesg dmesg{support::FixtureText{log_text()}};
    std::string path() { return dmesg.dir.path; }
};

// Rows can be traced by hand. "warn" has no capital, so it also takes "Warning" in row 5.
// Excluding "usb|a{9}" drops rows 0, 5, 6 and 8 for the word and row 9 for its run of letters, but
// keeps row 7, whose "usb" lies behind the zero byte. With the word "a" and the pattern "usb",
// rows 0, 5 and 6 pass both; the tail of two then leaves 5 and 6, which shows that -n counts lines
// that have passed.
TEST_F(MatchLog, TheLinesThatPass) {
    // clang-format off
    run_table({
        kept("alternation", {"--grep", "usb|xhci"}, {0, 1, 5, 6, 8}),
        kept("any of several", {"--grep", "xhci", "--grep", "audit"}, {1, 4}),
        kept("a class and a repeat", {"--grep", "ata[0-9]+: failed"}, {2}),
        kept("anchored at the start", {"--grep", "^ata"}, {2, 3}),
        kept("anchored at the end, before the line end", {"--grep", "gbps$"}, {3}),
        kept("no capital: case ignored", {"--grep", "warn"}, {1, 5}),
        kept("a capital: case kept", {"--grep", "USB"}, {5}),
        kept("(?-i) keeps case", {"--grep", "(?-i)usb"}, {0, 6, 8}),
        kept("(?i) ignores it", {"--grep", "(?i)Usb"}, {0, 5, 6, 8}),
        kept("valid UTF-8 matches", {"--grep", "caf\xc3\xa9 "}, {6}),
        kept("invalid bytes match nothing", {"--grep", "caf\xc3\xa9 .."}, {}),
        kept("but text after them does", {"--grep", "broken usb$"}, {6}),
        kept("the text ends at a zero byte", {"--grep", "ata9: x$"}, {7}),
        kept("nothing after it is seen", {"--grep", "hidden"}, {}),
        kept("no match across the cut", {"--grep", "usb tail"}, {}),
        kept("each piece is matched alone", {"--grep", "aus$|^b tail"}, {9, 10}),
        kept("--exclude", {"--exclude", "usb|a{9}"}, {1, 2, 3, 4, 7, 10}),
        kept("--exclude with --level", {"--level", "err", "--exclude", "audit"}, {0, 2}),
        kept("--grep and --exclude", {"--grep", "usb", "--exclude", "reset|caf"}, {0, 8}),
        {"with --filter and the tail", {"--color", "never", "--filter", "a", "--grep", "usb",
         "-n", "2"}, summary(2, kTotal, "a") + plain({5, 6}), "", 0},
    }, path());
    // clang-format on
}

// A pattern of plain text over ASCII text is looked for as --filter looks for its word; the
// pattern's own rule still holds there, and beside other text.
TEST(MatchPlainText, AsOverOtherText) {
    // The two logs differ in one last line with bytes outside ASCII. Patterns such as "usb" run
    // over both and must select the same lines of the common part.
    const std::string ascii = "usb a\nUSB b\nxUsBx c\nnone\nkelvin\n";
    const std::string other = ascii + "\xe2\x84\xaa is the Kelvin sign\n";
    // The case rule covers the whole pattern, not each alternative. "B|kel" has a capital, so "usb
    // a" fails although it has a small b, while "USB b", "xUsBx c" and "kelvin" pass. `log` refers
    // to one of the two strings above, which outlive the table.
    struct Row {
        const std::string& log;
        const char* pattern;
        std::string out;
    };
    // clang-format off
    const Row rows[] = {
        {ascii, "usb", "[debug] usb a\n[debug] USB b\n[debug] xUsBx c\n"},
        {ascii, "USB", "[debug] USB b\n"},
        {ascii, "x c", "[debug] xUsBx c\n"},
        {ascii, "k", "[debug] kelvin\n"},
        {ascii, "none|b$|usb a", "[debug] usb a\n[debug] USB b\n[debug] none\n"},
        {ascii, "a|XUSBX|c", "[debug] usb a\n[debug] xUsBx c\n"},
        {ascii, "B|kel", "[debug] USB b\n[debug] xUsBx c\n[debug] kelvin\n"},
        {other, "usb", "[debug] usb a\n[debug] USB b\n[debug] xUsBx c\n"},
        {other, "k", "[debug] kelvin\n[debug] \xe2\x84\xaa is the Kelvin sign\n"},
    };
    // clang-format on
    for (const Row& row : rows) {
        support::FakeDmesg dmesg{support::FixtureText{row.log}};
        support::ProcessResult r = support::run_ringscan({"--color", "never", "--grep",
                                                          row.pattern},
                                                         dmesg.dir.path);
        // Both counts come from line ends, so each line in the table must end with one and stay
        // below the 2047-byte cut. For "usb" over the ASCII log this gives 3 of 5.
        const size_t lines = size_t(std::count(row.out.begin(), row.out.end(), '\n'));
        const size_t total = size_t(std::count(row.log.begin(), row.log.end(), '\n'));
        EXPECT_EQ(r.out, summary(lines, total) + row.out) << row.pattern;
    }
}

// dmesg --decode's prefix is taken off before the patterns look: ^ is the text's start.
TEST(MatchDecoded, ThePatternsSeeTheLineWithoutItsPrefix) {
    // The first text answers a plain dmesg call and the second one a call with --decode, which
    // --prio kernel causes. The levels wanted below stand in the second text alone.
    support::FakeDmesg dmesg{support::FixtureText{"usb one\nkern two usb\n"},
                             support::FixtureText{"kern  :warn  : usb one\nkern  :info  : kern two "
                                                  "usb\n"}};
    // The word "warn" occurs in a prefix but in neither text, so its row expects no line. Were the
    // prefix still there, "^usb" would fail and "warn" would pass.
    const std::pair<const char*, std::string> rows[] = {{"^usb", "[warn] usb one\n"},
                                                        {"^kern t", "[info] kern two usb\n"},
                                                        {"warn", ""}};
    for (const auto& [pattern, want] : rows) {
        support::ProcessResult r = support::run_ringscan({"--prio", "kernel", "--color", "never",
                                                          "--grep", pattern},
                                                         dmesg.dir.path);
        // Each row expects one line or none, so an empty `want` is enough to choose the count in
        // the summary.
        EXPECT_EQ(r.out, summary(want.empty() ? 0 : 1, 2) + want) << pattern;
    }
}

// The word alone passes rows 0, 5, 6 and 8. The exclude pattern has a capital and so keeps case:
// it drops row 5 for "USB", and row 8 for its raw ESC byte, which shows that patterns see the
// bytes of the log and not the escaped form on screen.
TEST_F(MatchLog, WithFilterTheSummaryNamesTheWord) {
    support::ProcessResult r = support::run_ringscan({"--color", "never", "--filter", "usb",
                                                      "--exclude", "USB|\\x1b"},
                                                     path());
    EXPECT_EQ(r.out, summary(2, kTotal, "usb") + plain({0, 6}));
}

// Offsets count from 0 and may lie just past the pattern: "a(" fails at 2, where the closing
// parenthesis is missed, and the single backslash at 1. The last pattern isn't valid UTF-8 and is
// refused, unlike log text with the same byte, which is merely not matched.
TEST_F(MatchLog, PatternsThatDoNotCompile) {
    // clang-format off
    run_table({
        bad("--grep", "a(", "missing closing parenthesis at offset 2"),
        bad("--grep", "[z-a]", "range out of order in character class at offset 3"),
        bad("--exclude", "*x", "quantifier does not follow a repeatable item at offset 0"),
        bad("--grep", "\\", "\\ at end of pattern at offset 1"),
        bad("--grep", "a\xff", "UTF-8 error: illegal byte (0xfe or 0xff) at offset 1"),
    }, path());
    // clang-format on
}

// Marks are placed by offsets in the raw text and must survive the escaping. "c..\[2" matches five
// raw bytes, and since ESC is written as four characters, eight stand between the marks. "ata1"
// covers offsets 0 to 4 of "ata12" and "a12" covers 2 to 5, so the two are joined into one mark
// from 0 to 5.
TEST_F(MatchLog, MatchesInReverseVideoInsideTheLevelColour) {
    // Code 27 ends reverse video and nothing else, so the level's colour goes on after a match. A
    // full reset there would leave the rest of the line uncoloured.
    const std::string on = "\x1b[7m", off = "\x1b[27m";
    // clang-format off
    run_table({
        {"one match, several, after invalid bytes and escapes", {"--grep", "usb|-\\d+"},
         summary(4, kTotal) +
         shown("err", on + "usb" + off + " 1" + on + "-1" + off +
               ": device descriptor read/64, error " + on + "-71" + off + "\n") +
         shown("warn", "Bluetooth: hci0: Warning " + on + "USB" + off + " reset\n") +
         shown("debug", "caf\xc3\xa9 \xff\xfe broken " + on + "usb" + off + "\n") +
         shown("debug", "esc \\x1b[2J " + on + "usb" + off + "\n"), "", 0},
        {"an escaped byte inside a match", {"--grep", "c..\\[2"},
         summary(1, kTotal) + shown("debug", "es" + on + "c \\x1b[2" + off + "J usb\n"), "", 0},
        {"overlapping matches of two patterns as one", {"--grep", "ata1", "--grep", "a12"},
         summary(1, kTotal) + shown("debug", on + "ata12" + off + ": SATA link up 6.0 Gbps\n"),
         "", 0},
        {"--exclude marks nothing", {"--exclude", "[^s]"}, summary(0, kTotal), "", 0},
        {"no colour, no marks", {"--grep", "ata12", "--color", "never"},
         summary(1, kTotal) + plain({3}), "", 0},
    }, path());
    // clang-format on
}

// The [start, end) spans Python's re finds in each text, as JSON: [[[s, e], ...], ...].
nlohmann::json python_spans(const std::string& pattern, const std::vector<std::string>& texts) {
    // The script gets the pattern as an argument and the texts on standard input. It compiles and
    // searches bytes rather than characters, so its spans are byte offsets in UTF-8. It copies the
    // program's case rule, with any capital keeping case, and drops empty matches.
    support::Launch py;
    py.binary = "/usr/bin/python3";
    py.args = {"-c",
               "import json, re, sys\n"
               "p = sys.argv[1]\n"
               "flags = 0 if any(c.isupper() for c in p) else re.IGNORECASE\n"
               "r = re.compile(p.encode(), flags)\n"
               "print(json.dumps([[list(m.span()) for m in r.finditer(t.encode())"
               " if m.end() > m.start()] for t in json.load(sys.stdin)]))\n",
               pattern};
    py.stdin_text = nlohmann::json(texts).dump();
    support::ProcessResult r = support::run_process(py);
    // The function returns a value, so a fatal ASSERT can't be used here. If Python fails, its
    // error text is recorded first, and the parse below then throws on the missing output.
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out);
}

// Python gets the text taken from the JSON, so the offsets must fit that text and not the raw log.
// In row 6 two invalid bytes become two three-byte U+FFFD, which moves "usb" from byte 16 of the
// log to span 20 to 23.
TEST_F(MatchLog, JsonOffsetsAreThoseOfPythonsReOnTheText) {
    for (const char* pattern : {"usb|xhci", "[0-9]+", "\\b\\w+:", "e.", "a+", "Warn|USB", "d$"}) {
        support::ProcessResult r = support::run_ringscan({"--json", "--grep", pattern}, path());
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<nlohmann::json> objects = json_lines(r.out);
        // Without this check a pattern that selected nothing would compare nothing and pass.
        ASSERT_FALSE(objects.empty()) << pattern;
        std::vector<std::string> texts;
        for (const nlohmann::json& o : objects) texts.push_back(o["text"]);
        nlohmann::json expected = python_spans(pattern, texts);
        // The spans come back in the order of the texts sent, so one index serves both lists.
        for (size_t i = 0; i < objects.size(); ++i)
            EXPECT_EQ(objects[i]["matches"], expected[i]) << pattern << " in " << texts[i];
    }
}

// Row 8 is the one line without an "a" in either case, so the loop has a single object to look at.
TEST_F(MatchLog, JsonHasMatchesOnlyWithGrep) {
    support::ProcessResult r = support::run_ringscan({"--json", "--exclude", "a"}, path());
    for (const nlohmann::json& o : json_lines(r.out)) EXPECT_FALSE(o.contains("matches")) << o;
}

// The follow must apply both options to lines that arrive later: "usb reset three" passes the
// first pattern and is dropped by the second, and "USB five" passes because the pattern has no
// capital.
TEST(MatchFollow, NewLinesPassTheSamePatterns) {
    live::LiveRun run;
    ASSERT_TRUE(run.start(support::ringscan_launch({"--file", "-", "-f", "--grep", "usb|xhci",
                                                    "--exclude", "reset", "--color", "never"}),
                          "usb one\nata two\n"));
    std::string want = summary(1, 2) + "[debug] usb one\n";
    // The backlog has to be out before more is written, or the new lines could be read with it and
    // change the count of 2 in the summary.
    ASSERT_TRUE(run.wait_out(want)) << run.out << run.err;
    run.write_in("usb reset three\nxhci four\nUSB five\n");
    want += "[debug] xhci four\n[debug] USB five\n";
    ASSERT_TRUE(run.wait_out(want)) << run.out << run.err;
    // The end of standard input is what lets the follow finish, here with status 0. Comparing the
    // whole output afterwards catches anything printed after the last wait.
    run.close_in();
    EXPECT_EQ(run.finish(), 0);
    EXPECT_EQ(run.out, want);
}

}  // namespace
