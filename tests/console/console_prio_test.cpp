// --prio through the built binary: the fake dmesg prints each line with dmesg's "FACILITY:LEVEL : "
// prefix when it is called with --decode, so the tests see which command line ran, which level
// decides, and that the prefix never reaches the filter, the output or the counts.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "app/log/kernel_prio.h"
#include "tests/support/line_times.h"
#include "tests/console/cli_cases.h"
#include "tests/support/run_process.h"

namespace {

using namespace cli;
using Json = nlohmann::json;

// A kernel line: the prefix dmesg --decode puts before it, and its text.
struct KernelLine {
    // Empty for a line that dmesg prints without a prefix, such as a continuation line.
    std::string prefix;
    // The text with its line end; the helpers below add none.
    std::string text;
};

// What the fake dmesg prints without --decode. It has the same lines in the same order as the
// decoded form, so the counts agree whichever one the program asks for.
std::string plain_text(const std::vector<KernelLine>& lines) {
    std::string s;
    for (const KernelLine& l : lines) s += l.text;
    return s;
}

// What the fake prints with --decode. If the program failed to take the prefix off, it would show
// up in the output and in the filter's results.
std::string decoded_text(const std::vector<KernelLine>& lines) {
    std::string s;
    for (const KernelLine& l : lines) s += l.prefix + l.text;
    return s;
}

// Levels by keywords, by the kernel, and the more severe, in the comments of each line.
const std::vector<KernelLine> kLines = {
    // debug, warn, warn: the kernel's warning has no keyword
    {"kern  :warn  : ",
     "[    1.000000] __vm_enough_memory: pid: 10972, comm: stress, bytes: 40000028672 not enough "
     "memory for the allocation\n"},
    // debug, info, info
    {"kern  :info  : ",
     "[    2.000000] EXT4-fs (vda): mounted filesystem with ordered data mode\n"},
    // err, info, err: the keyword is more severe than the kernel's level
    {"kern  :info  : ", "[    3.000000] ata1.00: failed command: READ FPDMA QUEUED\n"},
    // err, err, err
    {"kern  :err   : ", "[    4.000000] usb 1-1: device descriptor read/64, error -71\n"},
    // debug, notice, notice; another facility, and the only text holding "kern"
    {"user  :notice: ", "[    5.000000] systemd-journald: kernel time synced\n"},
    // warn, debug, warn
    {"kern  :debug : ", "[    6.000000] warn: a keyword outranks the low level\n"},
};

// The level expected for one line under each of the three sources.
struct Levels {
    const char* keywords;
    const char* kernel;
    const char* both;
};
// Runs parallel to `kLines`, so a line added there needs its row here. The third row shows the
// rule for `both`: the keyword gives err and the kernel info, and err wins as the more severe.
const Levels kLevels[6] = {{"debug", "warn", "warn"},     {"debug", "info", "info"},
                           {"err", "info", "err"},        {"err", "err", "err"},
                           {"debug", "notice", "notice"}, {"warn", "debug", "warn"}};

// Builds the expected coloured output of the chosen lines by taking the column that belongs to
// `prio`. The text is the same for all three, because only the level may change.
std::string rows(Prio prio, std::initializer_list<int> which) {
    std::string s;
    for (int r : which) {
        const Levels& l = kLevels[r];
        s += shown(prio == Prio::keywords ? l.keywords
                   : prio == Prio::kernel ? l.kernel
                                          : l.both,
                   kLines[r].text);
    }
    return s;
}

TEST(ConsolePrio, TheLevelComesFromWherePrioSays) {
    // The two texts let the output tell which command was run: the prefixed one is printed only
    // when the fake is called with --decode.
    support::FakeDmesg dmesg(support::FixtureText{plain_text(kLines)},
                             support::FixtureText{decoded_text(kLines)});
    const auto K = Prio::keywords, N = Prio::kernel, B = Prio::both;
    // clang-format off
    run_table({
        {"default: keywords, no --decode", {}, summary(6, 6) + rows(K, {0, 1, 2, 3, 4, 5}), "", 0},
        {"keywords", {"--prio", "keywords"}, summary(6, 6) + rows(K, {0, 1, 2, 3, 4, 5}), "", 0},
        {"kernel", {"--prio", "kernel"}, summary(6, 6) + rows(N, {0, 1, 2, 3, 4, 5}), "", 0},
        {"both", {"--prio", "both"}, summary(6, 6) + rows(B, {0, 1, 2, 3, 4, 5}), "", 0},
        {"level warn, keywords", {"--level", "warn"}, summary(3, 6) + rows(K, {2, 3, 5}), "", 0},
        {"level warn, kernel", {"--prio", "kernel", "--level", "warn"},
         summary(2, 6) + rows(N, {0, 3}), "", 0},
        {"level warn, both", {"--level", "warn", "--prio", "both"},
         summary(4, 6) + rows(B, {0, 2, 3, 5}), "", 0},
        {"the filter sees the text, not the prefix", {"--prio", "kernel", "--filter", "kern"},
         summary(1, 6, "kern") + rows(N, {4}), "", 0},
        {"a level word only in the prefix", {"--prio", "both", "--filter", "warn"},
         summary(1, 6, "warn") + rows(B, {5}), "", 0},
        {"tail", {"--prio", "both", "-n", "2", "--color", "never"},
         summary(2, 6) + "[notice] " + kLines[4].text + "[warn] " + kLines[5].text, "", 0},
        {"the later --prio wins", {"--prio", "kernel", "--prio", "keywords"},
         summary(6, 6) + rows(K, {0, 1, 2, 3, 4, 5}), "", 0},
        {"after --logic run", {"--logic", "run", "--prio", "kernel", "-n", "1"},
         summary(1, 6) + rows(N, {5}), "", 0},
    }, dmesg.path());
    // clang-format on
}

// These follow the same pattern as the bad values of --color: an unknown word is named as a bad
// source, case is kept, and a missing value or an "=" makes the option itself unknown.
TEST(ConsolePrio, BadValues) {
    support::FakeDmesg dmesg(mixed_path());
    // clang-format off
    run_table({
        {"unknown word", {"--prio", "kernels"}, "", "ringscan: unknown prio source kernels\n", 2},
        {"capitals", {"--prio", "Kernel"}, "", "ringscan: unknown prio source Kernel\n", 2},
        {"empty word", {"--prio", ""}, "", "ringscan: unknown prio source \n", 2},
        {"last argument", {"-n", "2", "--prio"}, "", "ringscan: unknown option --prio\n", 2},
        {"with =", {"--prio=kernel"}, "", "ringscan: unknown option --prio=kernel\n", 2},
    }, dmesg.path());
    // clang-format on
}

// The program cuts the text after the prefix is taken off, so the 15 bytes of "kern  :err   : "
// don't shorten the first piece. Only that piece had a prefix in the input, and the other two must
// carry its level on.
TEST(ConsolePrio, ALongLineGivesItsPriorityToEveryPiece) {
    const std::string a(5000, 'a');
    const std::vector<KernelLine> lines = {{"kern  :err   : ", a + "\n"},
                                           {"kern  :info  : ", "next\n"}};
    support::FakeDmesg dmesg(support::FixtureText{plain_text(lines)},
                             support::FixtureText{decoded_text(lines)});
    // The line has 5001 bytes with its line end, which makes pieces of 2047, 2047 and 907. The
    // first two have no line end of their own in the log. With the short line after it the log
    // counts as four.
    const std::string pieces[3] = {a.substr(0, 2047), a.substr(2047, 2047), a.substr(4094) + "\n"};
    // clang-format off
    run_table({
        {"keywords", {},
         summary(4, 4) + shown("debug", pieces[0]) + shown("debug", pieces[1]) +
             shown("debug", pieces[2]) + shown("debug", "next\n"),
         "", 0},
        {"kernel", {"--prio", "kernel"},
         summary(4, 4) + shown("err", pieces[0]) + shown("err", pieces[1]) +
             shown("err", pieces[2]) + shown("info", "next\n"),
         "", 0},
        {"kernel, level err", {"--prio", "kernel", "--level", "err", "--filter", "a"},
         summary(3, 4, "a") + shown("err", pieces[0]) + shown("err", pieces[1]) +
             shown("err", pieces[2]),
         "", 0},
    }, dmesg.path());
    // clang-format on
}

// dmesg --decode prints a message's continuation lines indented and without a prefix: each takes
// the level of the prefixed line before it, in the backlog and in the follow. A line without a
// prefix before any prefixed one keeps the keyword rule.
TEST(ConsolePrio, ContinuationLinesTakeTheirMessagesLevel) {
    // Blanks in place of the prefix, which is how a continuation line can be told from a line of
    // its own.
    const std::string indent(30, ' ');
    const std::string please = indent + "Please contact the netfilter-devel mailing list\n";
    const std::vector<KernelLine> lines = {{"", "[    0.100000] before any prefix\n"},
                                           {"kern  :info  : ", "[    1.000000] quiet start\n"},
                                           {"kern  :warn  : ",
                                            "[    2.000000] xt_CT: the old form is deprecated\n"},
                                           {"", please},
                                           {"", please},
                                           {"kern  :info  : ", "[    3.000000] after it\n"},
                                           {"", indent + "info's own continuation\n"}};
    // The third argument is a shell script for what the fake prints in the follow. It looks for
    // --decode among its arguments, with blanks added on both sides so that the word is found in
    // first and last place too, and prints the new message with or without its prefix. Its second
    // line never has one.
    support::FakeDmesg dmesg(support::FixtureText{plain_text(lines)},
                             support::FixtureText{decoded_text(lines)},
                             "case \" $* \" in *\" --decode \"*) "
                             "printf 'kern  :warn  : new warning\\n%s\\n' '" +
                                 indent +
                                 "new more' ;; "
                                 "*) printf 'new warning\\n%s\\n' '" +
                                 indent + "new more' ;; esac\n");
    // clang-format off
    run_table({
        {"kernel, level warn", {"--prio", "kernel", "--level", "warn"},
         summary(3, 7) + shown("warn", lines[2].text) + shown("warn", please) +
             shown("warn", please), "", 0},
        {"both, level warn", {"--prio", "both", "--level", "warn"},
         summary(3, 7) + shown("warn", lines[2].text) + shown("warn", please) +
             shown("warn", please), "", 0},
        {"kernel, every line", {"--prio", "kernel", "-n", "-1", "--color", "never"},
         summary(7, 7) + "[debug] " + lines[0].text + "[info] " + lines[1].text + "[warn] " +
             lines[2].text + "[warn] " + please + "[warn] " + please + "[info] " + lines[5].text +
             "[info] " + lines[6].text, "", 0},
        {"the follow", {"--prio", "kernel", "--level", "warn", "-n", "0", "-f"},
         summary(0, 7) + shown("warn", "new warning\n") + shown("warn", indent + "new more\n"),
         "", 0},
    }, dmesg.path());
    // clang-format on
}

// A line whose prefix is not dmesg's keeps its whole text and the keyword rule.
TEST(ConsolePrio, MalformedPrefixesStayInTheText) {
    // The lines without a valid prefix stand before the first valid one, so no earlier line's
    // level can carry over to them; their "warn" is found as a keyword. "kern:emerg: tight" shows
    // that the padding blanks may be missing. The part with a zero byte gives its length, 15 for
    // the prefix and 6 for the rest, so that the literal isn't cut there.
    const std::string decoded = std::string("kern  :loud  : loud warn\n") +
                                "kern  :warn  :no blank\n" + "KERN  :warn  : capitals\n" +
                                "kern  warn  : no colon\n" + "[    7.000000] no prefix\n" +
                                "kern:emerg: tight\n" + "kern  :info  : \n" +
                                std::string("kern  :crit  : ab\0cd\n", 21) + "kern  :warn  : last";
    // The first text would appear if the program were run without --decode, and no expected output
    // has it.
    support::FakeDmesg dmesg(support::FixtureText{"unused\n"}, support::FixtureText{decoded});
    // clang-format off
    run_table({
        {"kernel", {"--prio", "kernel"},
         summary(9, 9) + shown("warn", "kern  :loud  : loud warn\n") +
             shown("warn", "kern  :warn  :no blank\n") +
             shown("warn", "KERN  :warn  : capitals\n") +
             shown("warn", "kern  warn  : no colon\n") +
             shown("debug", "[    7.000000] no prefix\n") +
             shown("emerg", "tight\n") + shown("info", "\n") + shown("crit", "ab") +
             shown("warn", "last"),
         "", 0},
        // A zero byte takes the reader off its fast word scan; the prefix still never matches.
        {"kernel, filter over a zero byte", {"--prio", "kernel", "--filter", "kern"},
         summary(4, 9, "kern") + shown("warn", "kern  :loud  : loud warn\n") +
             shown("warn", "kern  :warn  :no blank\n") +
             shown("warn", "KERN  :warn  : capitals\n") + shown("warn", "kern  warn  : no colon\n"),
         "", 0},
    }, dmesg.path());
    // clang-format on
}

// A dmesg that writes a prefix in two parts, with a pause between: the reader waits for the
// rest of the prefix, and for the text after a whole one, with and without a word filter.
TEST(ConsolePrio, APrefixSplitBetweenReads) {
    // The fake is written by hand here because it has to pause between its writes.
    support::TempDir dir;
    // The first pause falls inside the level's name, where the bytes so far could still become a
    // prefix. The second falls right after a complete prefix, before any of its text. Taking
    // either part for a whole line would put pieces of the prefix in the output.
    support::write_file(dir.file("dmesg"),
                        "#!/bin/sh\n"
                        "printf 'kern  :wa'; sleep 0.3\n"
                        "printf 'rn  : split usb\\nkern  :err   : '; sleep 0.3\n"
                        "printf 'next usb\\n'\n");
    // The shell script has to be executable, or it could not be run as dmesg from the directory
    // given below.
    chmod(dir.file("dmesg").c_str(), 0755);
    const std::string both = shown("warn", "split usb\n") + shown("err", "next usb\n");
    // The filter is given in capitals and still finds "usb", and the summary repeats the word as
    // it was typed.
    run_table(
        {{"no filter", {"--prio", "kernel"}, summary(2, 2) + both, "", 0},
         {"filter", {"--prio", "kernel", "--filter", "USB"}, summary(2, 2, "USB") + both, "", 0}},
        dir.path);
}

TEST(ConsolePrio, JsonCarriesTheKernelLevelWithPrio) {
    // The first line has no prefix and stands before the others, so it has no level from the
    // kernel and none to take over.
    std::vector<KernelLine> lines = {{"", "no prefix\n"}, kLines[0], kLines[2]};
    support::FakeDmesg dmesg(support::FixtureText{plain_text(lines)},
                             support::FixtureText{decoded_text(lines)});
    // Takes the line end off, since the objects have none.
    auto text = [&](int i) { return lines[i].text.substr(0, lines[i].text.size() - 1); };
    // clang-format off
    const std::vector<Json> without = {
        {{"level", "debug"}, {"rank", 7}, {"text", text(0)}},
        {{"level", "debug"}, {"rank", 7}, {"text", text(1)}},
        {{"level", "err"}, {"rank", 3}, {"text", text(2)}}};
    // Where a prefix was read, "kernel_level" tells what the kernel said even if the keyword
    // decides: the last line is err by its keyword and still reports info. A line without a prefix
    // has the key with null. Without a kernel source the key is missing altogether, also when
    // --prio keywords is given.
    const std::vector<Json> with_both = {
        {{"level", "debug"}, {"rank", 7}, {"text", text(0)}, {"kernel_level", nullptr}},
        {{"level", "warn"}, {"rank", 4}, {"text", text(1)}, {"kernel_level", "warn"}},
        {{"level", "err"}, {"rank", 3}, {"text", text(2)}, {"kernel_level", "info"}}};
    // clang-format on
    const struct {
        Args args;
        std::vector<Json> objects;
    } cases[] = {{{"--json"}, without},
                 {{"--json", "--prio", "keywords"}, without},
                 {{"--json", "--prio", "both"}, with_both}};
    for (const auto& c : cases) {
        support::ProcessResult r = support::run_ringscan(c.args, dmesg.path());
        std::vector<Json> timed;
        // The expected objects above leave the time out, so it is added to each before the
        // comparison.
        for (const Json& o : c.objects) timed.push_back(support::with_dmesg_time(o));
        EXPECT_EQ(json_lines(r.out), timed) << r.out;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
}

// Over a log of a few megabytes (prefixes cut by every read, lines up to three pieces long), the
// pieces under --prio kernel are exactly those without --decode, each with its line's level.
TEST(ConsolePrio, TakingThePrefixOffLeavesThePiecesAsTheyWere) {
    static const char* const names[8] = {"emerg", "alert",  "crit", "err",
                                         "warn",  "notice", "info", "debug"};
    // The seed is fixed and the standard defines the numbers this generator gives, so a failure
    // can be repeated with the same log.
    std::mt19937 rng(7);
    std::vector<KernelLine> lines;
    std::vector<int> ranks;
    // Stops at 3 MiB of text or at 4000 lines, whichever comes first. The prefixes aren't counted.
    for (size_t size = 0; size < (3u << 20) && lines.size() < 4000;
         size += lines.back().text.size()) {
        int rank = int(rng() % 8);
        std::string name = names[rank];
        // About a third of the lines are long, up to 4999 bytes before the line end. That is more
        // than 2 * 2047 = 4094, so three pieces occur, while the short lines put many prefixes
        // into the log.
        std::string text(rng() % 3 == 0 ? rng() % 5000 : rng() % 120, 'x');
        // The bytes run from "A" to "z", so none is a line end, a zero byte or outside ASCII. The
        // length of a text in the JSON is therefore its length in the log, which the count below
        // relies on.
        for (char& ch : text) ch = char('A' + rng() % 58);  // letters and a few signs
        // The level is padded to six characters, the length of the longest name, as in "kern  :err
        // : ".
        lines.push_back({"kern  :" + name + std::string(6 - name.size(), ' ') + ": ", text + "\n"});
        // Keeps the rank at the same index as its line, for the check of the levels below.
        ranks.push_back(rank);
    }
    support::FakeDmesg dmesg(support::FixtureText{plain_text(lines)},
                             support::FixtureText{decoded_text(lines)});
    // Runs the program without a line limit and gives the parsed objects, so two runs can be
    // compared piece by piece.
    auto pieces = [&](Args args) {
        args.insert(args.end(), {"--json", "-n", "-1"});
        return json_lines(support::run_ringscan(args, dmesg.path()).out);
    };
    // With a word filter the reader takes its fast scan; the same pieces must pass.
    std::vector<Json> with_word = pieces({"--filter", "Q"});
    ASSERT_FALSE(with_word.empty());
    EXPECT_EQ(with_word, pieces({"--filter", "Q", "--prio", "keywords"}));
    std::vector<Json> kernel_with_word = pieces({"--filter", "Q", "--prio", "kernel"});
    // The sizes are compared first because the loop uses one index for both lists.
    ASSERT_EQ(kernel_with_word.size(), with_word.size());
    for (size_t i = 0; i < with_word.size(); ++i)
        ASSERT_EQ(kernel_with_word[i]["text"], with_word[i]["text"]) << i;
    // The first run reads the plain log and the second the decoded one. The texts must agree,
    // while the levels of the second must be those made up above.
    std::vector<Json> a = pieces({}), b = pieces({"--prio", "kernel"});
    ASSERT_EQ(a.size(), b.size());
    // The walk keeps the current line and how many of its bytes, line end included, are still to
    // come. That tells which line a piece belongs to, as the objects don't say so themselves.
    size_t line = 0, left = lines[0].text.size();
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i]["text"], b[i]["text"]) << i;
        ASSERT_EQ(b[i]["level"], names[ranks[line]]) << i;
        // The last piece of a line lost its line end in the JSON, so one is added back. For a line
        // of 5000 bytes `left` goes from 5000 to 2953 to 906, and the last text of 905 plus 1
        // brings it to 0. With 2048 bytes the second piece is an empty text, which counts as 1.
        size_t piece = a[i]["text"].get<std::string>().size() + (left <= 2047 ? 1 : 0);
        left -= piece;
        if (left == 0 && ++line < lines.size()) left = lines[line].text.size();
    }
    // Reaching the end of the list shows that no line is missing at the end of the output.
    EXPECT_EQ(line, lines.size());
}

// A file's or standard input's line may start with a syslog "<N>" (N from 0 to 191, level N mod
// 8): it carries that priority and stays part of the text.
TEST(ConsolePrio, SyslogPrioritiesInAFile) {
    // 12 is 8 + 4 and gives warn, and 191 is 23 * 8 + 7 and gives debug. 192 is above the range,
    // so that line has no priority and falls back on its keywords, as does the line without a
    // number.
    const std::string log =
        "<4>usb 1-1: no keyword\n<12>user message\n<191>local7 quiet text\n<192>too big\n"
        "<3>failed twice\n<6>error seen\nno prefix\n";
    support::TempDir dir;
    ASSERT_TRUE(support::write_file(dir.file("syslog"), log));
    const std::string file = dir.file("syslog");
    // Pairs each level with the line of the same index, so a case lists just seven levels. The
    // texts still have their "<N>", unlike the prefix of dmesg, which is taken off.
    auto lines = [](std::vector<const char*> levels) {
        // clang-format off
        static const char* const texts[7] = {
            "<4>usb 1-1: no keyword\n", "<12>user message\n", "<191>local7 quiet text\n",
            "<192>too big\n",          "<3>failed twice\n",  "<6>error seen\n",
            "no prefix\n"};
        // clang-format on
        std::string s = summary(7, 7);
        for (size_t i = 0; i < levels.size(); ++i) s += shown(levels[i], texts[i]);
        return s;
    };
    // clang-format off
    run_table({
        {"keywords", {"--file", file},
         lines({"debug", "debug", "debug", "debug", "err", "err", "debug"}), "", 0},
        {"kernel", {"--file", file, "--prio", "kernel"},
         lines({"warn", "warn", "debug", "debug", "err", "info", "debug"}), "", 0},
        {"both", {"--prio", "both", "--file", file},
         lines({"warn", "warn", "debug", "debug", "err", "err", "debug"}), "", 0},
        {"kernel, level warn", {"--file", file, "--prio", "kernel", "--level", "warn"},
         summary(3, 7) + shown("warn", "<4>usb 1-1: no keyword\n") +
             shown("warn", "<12>user message\n") + shown("err", "<3>failed twice\n"),
         "", 0},
    }, "");
    // clang-format on
    support::Launch launch;
    // The same log on standard input must be treated like the file. This run is launched directly
    // because the log has to be handed over as input.
    launch.args = {"--file", "-", "--prio", "both", "--json", "-n", "2"};
    launch.unset_env = {"DISPLAY", "NO_COLOR"};
    launch.stdin_text = log;
    support::ProcessResult r = support::run_process(launch);
    // clang-format off
    const std::vector<Json> objects = {
        {{"level", "err"}, {"rank", 3}, {"text", "<6>error seen"}, {"kernel_level", "info"},
         {"time", nullptr}},
        {{"level", "debug"}, {"rank", 7}, {"text", "no prefix"}, {"kernel_level", nullptr},
         {"time", nullptr}}};
    // clang-format on
    EXPECT_EQ(json_lines(r.out), objects) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// A result of 0 means that nothing is taken off and -1 that the bytes so far could still become a
// prefix. "kern  :wa" is such a start, but at the end of the input it gives 0, as nothing more can
// come. A line end, a wrong letter or a name of 40 letters settles it at once. A syslog number
// gives 0 with a rank, because it stays in the text.
TEST(LinePrefix, ReadsTheKernelsLevel) {
    const struct {
        LinePrefix kind;
        std::string line;
        bool at_eof;
        long taken;  // bytes taken off, -1 when more input is needed
        // The level read, or -1 if there is none yet or none at all.
        int rank;
    } cases[] = {
        {LinePrefix::decoded, "kern  :warn  : text", false, 15, 4},
        {LinePrefix::decoded, "kern  :emerg : x", false, 15, 0},
        {LinePrefix::decoded, "daemon:notice: x", false, 15, 5},
        {LinePrefix::decoded, "authpriv:debug : x", false, 17, 7},
        {LinePrefix::decoded, "local7:err   : ", false, 15, 3},
        {LinePrefix::decoded, "kern:info: x", false, 11, 6},
        {LinePrefix::decoded, "kern  :warn  :x", false, 0, -1},
        {LinePrefix::decoded, "kern  :warning: x", false, 0, -1},
        {LinePrefix::decoded, "kern  :WARN  : x", false, 0, -1},
        {LinePrefix::decoded, "Kern  :warn  : x", false, 0, -1},
        {LinePrefix::decoded, ":warn  : x", false, 0, -1},
        {LinePrefix::decoded, "kern  : warn : x", false, 0, -1},
        {LinePrefix::decoded, "[    1.000000] usb 1-1: x", false, 0, -1},
        {LinePrefix::decoded, "kern\n", false, 0, -1},
        {LinePrefix::decoded, std::string(40, 'k') + ":warn  : x", false, 0, -1},
        {LinePrefix::decoded, "kern  :wa", false, -1, -1},
        {LinePrefix::decoded, "kern  :warn  :", false, -1, -1},
        {LinePrefix::decoded, "", false, -1, -1},
        {LinePrefix::decoded, "kern  :wa", true, 0, -1},
        {LinePrefix::syslog, "<4>text", false, 0, 4},
        {LinePrefix::syslog, "<0>", false, 0, 0},
        {LinePrefix::syslog, "<12>x", false, 0, 4},
        {LinePrefix::syslog, "<191>x", false, 0, 7},
        {LinePrefix::syslog, "<007>x", false, 0, 7},
        {LinePrefix::syslog, "<192>x", false, 0, -1},
        {LinePrefix::syslog, "<1000>x", false, 0, -1},
        {LinePrefix::syslog, "<>x", false, 0, -1},
        {LinePrefix::syslog, "<-1>x", false, 0, -1},
        {LinePrefix::syslog, " <4>x", false, 0, -1},
        {LinePrefix::syslog, "<4 >x", false, 0, -1},
        {LinePrefix::syslog, "<13", false, -1, -1},
        {LinePrefix::syslog, "<13", true, 0, -1},
        {LinePrefix::none, "<4>kern  :warn  : x", false, 0, -1},
    };
    for (const auto& c : cases) {
        // The start value is no possible rank, so a call that left `rank` untouched would fail
        // also in the cases that expect -1.
        int rank = 99;
        long taken = read_line_prefix(c.kind, c.line.data(), c.line.size(), c.at_eof, rank);
        EXPECT_EQ(taken, c.taken) << c.line;
        EXPECT_EQ(rank, c.rank) << c.line;
    }
}

// Under `both` the smaller number wins, being the more severe: 7 and 4 give 4, 3 and 6 give 3. A
// kernel rank of -1 means unknown and must not take part in that comparison, or it would win; the
// keyword's rank decides then, under `kernel` as well.
TEST(LinePrefix, DecidingRank) {
    const struct {
        Prio prio;
        int keywords, kernel, deciding;
    } cases[] = {
        {Prio::keywords, 7, 4, 7}, {Prio::kernel, 7, 4, 4}, {Prio::both, 7, 4, 4},
        {Prio::keywords, 3, 6, 3}, {Prio::kernel, 3, 6, 6}, {Prio::both, 3, 6, 3},
        {Prio::kernel, 5, -1, 5},  {Prio::both, 5, -1, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(deciding_rank(c.prio, c.keywords, c.kernel), c.deciding)
            << int(c.prio) << " " << c.keywords << " " << c.kernel;
    // Starts from a value other than the one asked for, so the check shows that the name was
    // really stored. The names are compared with case kept, and an unknown one gives false.
    Prio p = Prio::keywords;
    EXPECT_TRUE(prio_of("both", p));
    EXPECT_EQ(p, Prio::both);
    EXPECT_FALSE(prio_of("BOTH", p));
}

}  // namespace
