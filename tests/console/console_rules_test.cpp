// The severity, selection and formatting rules in process: keyword classification, the text
// helpers, and logic_run against a plain model of the rules over many generated logs (small
// ones and ones larger than the read buffer, with long lines, zero bytes and escapes).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/console/command.h"
#include "app/log/kernel_log.h"
#include "app/console/result.h"
#include "app/window/headless_actions.h"
#include "tests/support/line_tags.h"
#include "tests/support/run_process.h"

namespace {

// Keyword groups are tried from the gravest down and the first one found anywhere in the line sets
// the rank, so the order of the words does not matter: "warn and error in one line" gives 3. A
// keyword counts in either case and inside a longer word, so "debugfs" gives 3 through "bug",
// while "stderr" stays at 7 because it does not hold "error".
TEST(GuessLevel, KeywordGroups) {
    struct Case {
        std::string line;
        int rank;
    };
    // With 1018 x's in front, "panic" fills bytes 1019 to 1023; one more x leaves just "pani"
    // within the limit, which matches no group. The last row keeps 6 because its "panic" lies
    // beyond the limit and its "info" does not.
    const std::vector<Case> cases = {
        {"[    5.678901] Kernel panic - not syncing: VFS: unable to mount root fs\n", 0},
        {"[    4.567890] ata1.00: error: device failed to respond\n", 3},
        {"[    1.234567] info: EXT4-fs (sda1): mounted filesystem with ordered data mode\n", 6},
        {"thermal: Critical temperature", 2},
        {"ALERT at start", 1},
        {"emergency", 0},
        {"warn and error in one line", 3},
        {"output sent to stderr", 7},
        {"debugfs mounted", 3},
        {"Oops: 0002", 3},
        {"warning: hot", 4},
        {"information", 6},
        {"NOTICE", 5},
        {"no keyword here", 7},
        {"", 7},
        {"wa", 7},
        {std::string(1018, 'x') + "panic", 0},  // ends at byte 1023: still seen
        {std::string(1019, 'x') + "panic", 7},  // runs past byte 1023: not seen
        {std::string(1023, 'x') + "error", 7},
        {"info " + std::string(2000, 'x') + " panic", 6},
    };
    for (const Case& c : cases) EXPECT_EQ(guess_level(c.line.c_str()), c.rank) << c.line;
    EXPECT_STREQ(levels[0], "emerg");
    EXPECT_STREQ(levels[7], "debug");
    // Unlike guess_level, level_rank is case-sensitive: a name in capitals gets -1 rather than a
    // rank.
    EXPECT_EQ(level_rank("warn"), 4);
    EXPECT_EQ(level_rank("WARN"), -1);
}

TEST(TextHelpers, FmtAndTrim) {
    EXPECT_EQ(fmt("%d-%s", 7, "x"), "7-x");
    // Text that is too long is cut to 8191 bytes instead of failing.
    EXPECT_EQ(fmt("%s", std::string(10000, 'y').c_str()), std::string(8191, 'y'));
    EXPECT_EQ(trim(" \t\r\n"), "");
    EXPECT_EQ(trim(""), "");
    EXPECT_EQ(trim("\t a b \n"), "a b");
}

TEST(ResultRecord, MockAndPrint) {
    Result m = mock_result();
    EXPECT_EQ(m.rc, 0);
    EXPECT_TRUE(m.errors.empty());
    // rfind with position 0 can match at the start alone, so this is a prefix test that leaves the
    // rest of the mock text open.
    EXPECT_EQ(m.output.rfind("kernel log: 5 line(s) shown of 5 total\n\x1b[0m[info] ", 0), 0u);
    support::TempDir dir;
    // print_result writes to the process's own streams, so it runs in a child whose stdout and
    // stderr go to files; the test's own output stays where it was.
    pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(dir.file("out").c_str(), "w", stdout)) _exit(3);
        if (!freopen(dir.file("err").c_str(), "w", stderr)) _exit(3);
        Result r;
        r.errors = {"x"};
        print_result(r);
        // _exit skips destructors, so the child does not run TempDir's on the directory the parent
        // is about to read.
        _exit(0);
    }
    int st = 0;
    // The files are read after the child has ended, when nothing more can be written to them.
    waitpid(pid, &st, 0);
    auto slurp = [](const std::string& path) {
        std::string s;
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            // c is an int so that a 0xff byte is not taken for EOF.
            for (int c; (c = std::fgetc(f)) != EOF;) s += char(c);
            std::fclose(f);
        }
        return s;
    };
    EXPECT_EQ(slurp(dir.file("out")), "");
    EXPECT_EQ(slurp(dir.file("err")), "x\n");
}

// The rules written out plainly: fgets pieces, strstr keyword groups over a lower-cased copy of
// at most 1023 bytes, a byte-by-byte case-blind filter, the last N, ESC written as \x1b.
namespace model {

// Reads the log as fgets does, so a piece ends at a line end or after 2047 bytes: a line of 3000
// q's becomes a piece of 2047 and one of 953 plus the line end. push_back takes buf as a C string,
// so a zero byte drops the rest of its piece, and a piece that starts with one comes out empty.
std::vector<std::string> pieces(const std::string& bytes) {
    std::vector<std::string> out;
    // fmemopen may refuse a size of zero, and an empty log has no pieces anyway.
    if (bytes.empty()) return out;
    std::FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "r");
    char buf[2048];
    while (std::fgets(buf, sizeof buf, f)) out.push_back(buf);
    std::fclose(f);
    return out;
}

int guess(const std::string& line) {
    char low[1024];
    size_t i = 0;
    // At most 1023 bytes are copied, which leaves room for the terminator strstr needs. The cast
    // matters because tolower is undefined for negative char values, such as 0xff where char is
    // signed.
    for (; i < 1023 && line.c_str()[i]; ++i) low[i] = char(std::tolower((unsigned char)line[i]));
    low[i] = 0;
    // clang-format off
    const std::vector<std::vector<const char*>> groups = {
        {"emerg", "panic"}, {"alert"}, {"critical", "crit"}, {"error", "failed", "oops", "bug"},
        {"warn"}, {"notice"}, {"info"}};
    // clang-format on
    for (size_t g = 0; g < groups.size(); ++g)
        for (const char* k : groups[g])
            if (std::strstr(low, k)) return int(g);
    return 7;
}

bool contains(const std::string& s, const std::string& w) {
    // An empty s never enters the loop and gives false even for an empty w, which is why output()
    // tests for an empty filter before it calls this.
    for (size_t i = 0; i < s.size(); ++i) {
        size_t j = 0;
        while (j < w.size() && i + j < s.size() &&
               std::tolower((unsigned char)s[i + j]) == std::tolower((unsigned char)w[j]))
            ++j;
        if (j == w.size()) return true;
    }
    return false;
}

std::string output(const std::string& log, int tail, int level, const std::string* filter) {
    std::vector<std::string> all = pieces(log);
    std::vector<const std::string*> kept;
    for (const std::string& p : all)
        if (guess(p) <= level && (!filter || filter->empty() || contains(p, *filter)))
            kept.push_back(&p);
    // A tail of -1 turns into the largest size_t and so keeps everything; 0 moves from to the end
    // and shows nothing; 3 of 5 kept pieces starts at index 2.
    size_t from = size_t(tail) >= kept.size() ? 0 : kept.size() - size_t(tail);
    // The total counts pieces before level and filter apply, so one overlong line adds more than
    // one to it.
    std::string out = fmt("kernel log: %zu line(s) shown of %zu total", kept.size() - from,
                          all.size());
    // A null filter and an empty one select the same pieces but differ here: the empty one still
    // prints " (filter: )".
    out += filter ? " (filter: " + *filter + ")\n" : "\n";
    const char* colours[8] = {"\x1b[1;31m", "\x1b[1;31m", "\x1b[1;31m", "\x1b[31m",
                              "\x1b[33m",   "\x1b[36m",   "\x1b[0m",    "\x1b[0m"};
    for (size_t i = from; i < kept.size(); ++i) {
        const std::string& p = *kept[i];
        int r = guess(p);
        out += std::string(colours[r]) + "[" + levels[r] + "] ";
        // Raw ESC bytes in the output are thus just the colour codes added here; those from the
        // log become four printable characters.
        for (char ch : p) out += ch == '\x1b' ? std::string("\\x1b") : std::string(1, ch);
        // The reset follows the piece's own line end if it has one, so it opens the next line of
        // output; a piece without a line end gets one after the reset.
        out += "\x1b[0m";
        if (p.empty() || p.back() != '\n') out += "\n";
    }
    return out;
}

}  // namespace model

std::string random_log(std::mt19937& rng, size_t target) {
    // clang-format off
    static const std::vector<std::string> tokens = {
        "usb", "USB", "uSb", "error", "ERROR", "warn", "WaRn", "panic", "info", "notice",
        "crit", "critical", "alert", "oops", "bug", "failed", "emerg", "err", "stderr", "x",
        "debugfs", " ", "  ", "\x1b", "\x1b[31m", "\t", "\xff", "\xc3(", "u", "s", "b", "us",
        "sb", "e", "r", "[ 12.5] ", "\n", "\n", "\n", "\n", "\n", "\n"};
    // clang-format on
    std::string log;
    bool zeros = rng() % 4 == 0;  // zero bytes take another road through the reader
    while (log.size() < target) {
        // About one draw in 200 adds a run of up to 4999 equal letters, long enough to cross the
        // piece limit twice. A 1 without zeros falls through to the tokens, where six of 42 are
        // line ends and short parts such as "us" and "b" can join into a filter word.
        unsigned pick = rng() % 200;
        if (pick == 0) log += std::string(rng() % 5000, "qU"[rng() % 2]);
        else if (pick == 1 && zeros) log += std::string(1, '\0');
        else log += tokens[rng() % tokens.size()];
    }
    return log;
}

// Puts dir first in PATH so that logic_run, which works in this process, finds the fake dmesg
// there. PATH must be set beforehand. Declare the guard after the fake, so that PATH is restored
// before the fake is destroyed.
struct PathGuard {
    std::string old;
    explicit PathGuard(const std::string& dir) : old(std::getenv("PATH")) {
        setenv("PATH", (dir + ":" + old).c_str(), 1);
    }
    ~PathGuard() { setenv("PATH", old.c_str(), 1); }
};

// The fake dmesg writes in blocks of `block` bytes, so that reads end at arbitrary places.
void check_against_model(size_t logs, size_t size, unsigned seed, int block) {
    support::FakeDmesg dmesg(support::FixtureText{""});
    // The script reads log.txt anew at each start, so the loop below changes the log without
    // touching the script.
    support::write_file(dmesg.dir.file("dmesg"),
                        "#!/bin/sh\nexec dd status=none bs=" + std::to_string(block) + " if='" +
                            dmesg.dir.file("log.txt") + "'\n");
    PathGuard path(dmesg.path());
    // A fixed seed makes the logs and options repeat, and the failure message names the seed and
    // the log.
    std::mt19937 rng(seed);
    // clang-format off
    const std::vector<std::string> filters = {"usb", "U", "sb", "error", "e", "", "zz", "b\n",
                                              "\x1b", "SB ", "ERR", std::string(3000, 'q')};
    // clang-format on
    const int tails[] = {-1, 0, 1, 3, 20, 1000};
    for (size_t n = 0; n < logs; ++n) {
        std::string log = random_log(rng, rng() % size + 1);
        ASSERT_TRUE(support::write_file(dmesg.dir.file("log.txt"), log));
        for (int k = 0; k < 3; ++k) {
            int tail = tails[rng() % 6], level = int(rng() % 8);
            std::vector<std::string> args = {"-n", std::to_string(tail), "--level", levels[level]};
            const std::string* filter = nullptr;
            // One run in four has no filter at all, which is a separate case from the empty string
            // in the list.
            if (rng() % 4 != 0) {
                filter = &filters[rng() % filters.size()];
                args.insert(args.end(), {"--filter", *filter});
            }
            Result r = logic_run(args);
            ASSERT_EQ(r.output, model::output(log, tail, level, filter))
                << "seed " << seed << " log " << n << " args -n " << tail << " --level "
                << levels[level] << (filter ? " --filter '" + *filter + "'" : "");
        }
    }
}

// Logs whose lines end at, just before and just after the 2047-byte piece limit, with the word
// on either side of a cut, and a last piece of one byte without a line end.
TEST(LogicRun, MatchesTheModelAtPieceLimits) {
    std::vector<std::string> logs = {"u", "usb", "ab\nu", "x\nUSB warn", "\n"};
    // With 2046 q's the line end is byte 2047 and fits the first piece; with 2047 it becomes a
    // piece of its own, and 4094 does the same after two full pieces.
    for (size_t len : {2045, 2046, 2047, 2048, 2049, 4094, 4095})
        logs.push_back(std::string(len, 'q') + "\n" + "usb\n");
    // At 2044 "usb" just fits the first piece; at 2045 it is cut into "us" and "b", so the filter
    // must miss it. At 2043 "usb" and "error" fall in different pieces, so level 3 with filter
    // "usb" shows nothing unless a later "usb" follows.
    for (size_t k : {2043, 2044, 2045, 2046, 2047})
        for (const char* end : {"\n", "", "Q usb\n"})
            logs.push_back(std::string(k, 'q') + "usb error" + end);
    support::FakeDmesg dmesg(support::FixtureText{""});
    PathGuard path(dmesg.path());
    const std::vector<std::string> filters = {"usb", "u", "q", "\n", "qu", "b\n", "B ERR"};
    for (const std::string& log : logs) {
        ASSERT_TRUE(support::write_file(dmesg.dir.file("log.txt"), log));
        for (const std::string& f : filters)
            for (int level : {3, 7}) {
                Result r = logic_run({"-n", "-1", "--level", levels[level], "--filter", f});
                ASSERT_EQ(r.output, model::output(log, -1, level, &f))
                    << "log of " << log.size() << " bytes, filter '" << f << "'";
            }
    }
}

TEST(LogicRun, MatchesTheModelOnSmallLogs) { check_against_model(150, 6000, 1, 61); }

TEST(LogicRun, MatchesTheModelOnLogsLargerThanTheReadBuffer) {
    check_against_model(4, 1500000, 2, 997);
}

}  // namespace

namespace {

// The ranks a result carries for the window are the tags the console wrote, as the window shows
// the text: one a line of its output, the kernel lines' own and none for the others.
TEST(ResultRecord, RanksAreTheTagsOfTheOutputLines) {
    support::FakeDmesg dmesg(support::FixtureText{""});
    PathGuard path(dmesg.path());
    // The long line yields two pieces, the first at rank 7 and the second at 2 through "crit". The
    // last line stays at 7, since "err" is a level name but no keyword.
    const std::string log = "usb error\nwarn usb\nplain\nKernel panic\n" + std::string(3000, 'q') +
                            " crit\n\x1b[31m err\n";
    ASSERT_TRUE(support::write_file(dmesg.dir.file("log.txt"), log));
    // The filter with a line end in it splits the summary line in two, and neither half may get a
    // rank.
    const std::vector<std::vector<std::string>> runs = {{},
                                                        {"-n", "2"},
                                                        {"--filter", "usb"},
                                                        {"--filter", "b\nx"},
                                                        {"--selftest"},
                                                        {"--level", "err"},
                                                        {"--filter", "absent"},
                                                        {"--json"},
                                                        {"--color", "never"}};
    std::vector<Result> results = {mock_result()};
    for (const std::vector<std::string>& args : runs) results.push_back(logic_run(args));
    for (const Result& r : results) {
        if (r.output.rfind('{', 0) == 0) continue;  // JSON objects carry no tags
        std::vector<int> ranks(r.ranks.begin(), r.ranks.end());
        ranks.push_back(-1);  // the text after the last line end
        EXPECT_EQ(ranks, support::line_levels(sanitize_display(r.output))) << r.output;
    }
}

}  // namespace
