// The journal as a source through the built binary: the tests' own journal in a folder of theirs
// (--journal-dir), made by systemd-journal-remote and read by journalctl too; its boots, its
// lines, its errors, following it as entries are appended, and the fallback chain reaching the
// system's journal when dmesg and kern.log give nothing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/console/cli_cases.h"
#include "tests/console/live_run.h"
#include "tests/faults/background.h"
#include "tests/journal/journal_fixture.h"
#include "tests/support/run_process.h"

namespace {

using namespace cli;
namespace fx = journal_fixture;

// Every run gets a fixed environment. TZ=UTC makes dates end in +00:00 on whatever machine the
// tests run, and the variables that could change colour or rendering are unset, because most tests
// compare the output byte for byte.
support::Launch journal_launch(const Args& args, const std::string& path_prefix = "") {
    support::Launch l;
    l.args = args;
    l.set_env = {{"TZ", "UTC"}};
    l.unset_env = {"DISPLAY", "BRISK_THEME", "BRISK_RENDER_MODE", "BRISK_ROUNDED", "NO_COLOR"};
    l.path_prefix = path_prefix;
    return l;
}

support::ProcessResult run(const Args& args, const std::string& path_prefix = "") {
    return support::run_process(journal_launch(args, path_prefix));
}

// getline drops the newline, so a text that ends in one gives no extra empty element: "a\n\nb\n"
// becomes "a", "", "b".
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Runs of spaces count as one separator, so table columns can be compared whatever their padding.
std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// The date of a line of the journal under TZ=UTC.
std::string utc_date(uint64_t usec) {
    // The whole seconds go to gmtime_r and the remainder is printed as six digits: 1500000 gives
    // "1970-01-01T00:00:01,500000+00:00". With a four-digit year the result is 32 characters, a
    // width that other tests here rely on when they strip dates.
    time_t t = time_t(usec / 1000000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char s[64];
    std::snprintf(s, sizeof s, "%04d-%02d-%02dT%02d:%02d:%02d,%06u+00:00", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  unsigned(usec % 1000000));
    return s;
}

// Making a journal is done once for the suite, and the tests share it read-only. A test that
// appends entries, adds broken files or changes permissions must make a journal in a folder of its
// own, or it would change the counts the others expect.
struct ConsoleJournal : ::testing::Test {
    static support::TempDir* dir;
    static std::string made;
    static void SetUpTestSuite() {
        dir = new support::TempDir;
        // The result is an error text, empty on success. It is kept instead of being checked here
        // so that each test can report it.
        made = fx::make(dir->path);
    }
    static void TearDownTestSuite() { delete dir; }
    // A fatal failure in SetUp keeps the test's body from running, so a journal that could not be
    // made shows as that error and not as a wrong output.
    void SetUp() override { ASSERT_EQ(made, ""); }
    static std::string d() { return dir->path; }
};
support::TempDir* ConsoleJournal::dir = nullptr;
std::string ConsoleJournal::made;

// The prefixes stop at different places. This one already holds the tens digit of the second, so
// "7,000000+00:00" completes it; kDayB stops after the minute, since its boot runs on to second
// 12.
const std::string kDayC = "2026-12-22T10:00:0";
const std::string kDayB = "2026-12-21T10:00:";

// The checks are EXPECTs, so one failing case does not hide those after it; the case's name tells
// which one failed.
void run_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        support::ProcessResult r = run(c.args);
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
    }
}

TEST_F(ConsoleJournal, LinesOfABootAsDmesgsLines) {
    // The line as it would be if printed whole. Its date and the space after it take 33 bytes, so
    // the first piece of 2047 bytes holds 2014 bytes of the message.
    std::string cut = kDayB + "12,000000+00:00 " + fx::long_message();
    // clang-format off
    run_cases({
        {"the newest boot", {"--journal-dir", d(), "-n", "2"},
         summary(2, 9) +
         shown("debug", kDayC + "7,000000+00:00 current kernel message at priority 7\n") +
         shown("err", kDayC + "9,000000+00:00 no priority: usb error\n"), "", 0},
        {"--journal too", {"--journal", "--journal-dir", d(), "-n", "1", "--filter", "USB"},
         summary(1, 9, "USB") + shown("err", kDayC + "9,000000+00:00 no priority: usb error\n"),
         "", 0},
        {"--grep on the journal's lines", {"--journal-dir", d(), "--grep", "usb\\s+err"},
         summary(1, 9) + shown("err", kDayC + "9,000000+00:00 no priority: \x1b[7musb err\x1b[27mor\n"), "", 0},
        {"the oldest boot by its kernel level", {"--journal-dir", d(), "--boot", "1", "--prio",
         "kernel", "--level", "crit", "-n", "1"},
         summary(1, 8) +
         shown("crit", "2026-12-20T10:00:02,000000+00:00 oldest kernel message at priority 2\n"),
         "", 0},
        {"a boot by its ID", {"--journal-dir", d(), "--boot", fx::kBefore, "--level", "crit"},
         summary(1, 14) + shown("crit", kDayB + "11,000000+00:00 caf\xe9 is not UTF-8 at crit\n"),
         "", 0},
        {"parts, bytes and pieces", {"--journal-dir", d(), "--boot", "-1", "-n", "5"},
         summary(5, 14) +
         shown("warn", kDayB + "09,000000+00:00 of one warning\n") +
         shown("debug", kDayB + "10,000000+00:00 \\x1b[1mbold\\x1b[0m escapes\n") +
         shown("crit", kDayB + "11,000000+00:00 caf\xe9 is not UTF-8 at crit\n") +
         shown("debug", cut.substr(0, 2047)) + shown("debug", cut.substr(2047) + "\n"), "", 0},
    });
    // clang-format on
}

TEST_F(ConsoleJournal, ErrorsOfTheJournalsOptions) {
    const std::string no_boot = "ringscan: no boot ID in the journal\n";
    // clang-format off
    run_cases({
        {"after the newest", {"--journal-dir", d(), "--boot", "1", "--boot", "4"}, "", no_boot, 2},
        {"before the oldest", {"--journal-dir", d(), "--boot", "-3"}, "", no_boot, 2},
        {"no such ID", {"--journal-dir", d(), "--boot", std::string(32, 'd')}, "", no_boot, 2},
        {"no number", {"--journal-dir", d(), "--boot", "yesterday"}, "", no_boot, 2},
        {"no folder", {"--journal-dir", "/nonexistent-journal"}, "",
         "ringscan: cannot read the journal: No such file or directory\n", 2},
        {"with --file", {"--file", "-", "--journal"}, "",
         "ringscan: --file cannot be combined with the journal's options\n", 2},
        {"follow a table", {"--journal-dir", d(), "--list-boots", "-f"}, "",
         "ringscan: --follow cannot be combined with --list-boots\n", 2},
        {"--boot needs a value", {"--journal-dir", d(), "--boot"}, "",
         "ringscan: unknown option --boot\n", 2},
    });
    // clang-format on
}

TEST_F(ConsoleJournal, AFolderThatMayNotBeReadNamesTheGroups) {
    support::TempDir outer;
    // The other user must be able to pass through the outer folder, so that the refusal comes from
    // the journal's folder itself.
    ASSERT_EQ(chmod(outer.path.c_str(), 0755), 0);
    std::string locked = outer.file("journal");
    ASSERT_EQ(mkdir(locked.c_str(), 0700), 0);
    ASSERT_EQ(fx::make(locked), "");
    // setpriv switches to user and group 65534 and then runs ringscan, which is why the binary is
    // passed as an argument. Clearing the groups matters: an inherited group could still grant
    // access. The switch needs the right to change user, as root has.
    support::Launch l = journal_launch({"--reuid=65534", "--regid=65534", "--clear-groups",
                                        RINGSCAN_BINARY, "--journal-dir", locked});
    l.binary = "/usr/bin/setpriv";
    support::ProcessResult r = support::run_process(l);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "ringscan: cannot read the journal: Permission denied; members of the adm or "
              "systemd-journal group can read it\n");
    EXPECT_EQ(r.status, 2);
}

TEST_F(ConsoleJournal, ACorruptFileIsSkippedAndTheOthersRead) {
    support::TempDir bad;
    ASSERT_EQ(fx::make(bad.path), "");
    std::string good = support::read_bytes(bad.file("test.journal"));
    ASSERT_TRUE(support::write_file(bad.file("cut.journal"), good.substr(0, 4096)));
    // The replacement is as long as the 8-byte signature it overwrites, so the file keeps its size
    // and only its header is wrong. The other copy keeps a good signature but ends after 4096
    // bytes, which has its own warning.
    ASSERT_TRUE(support::write_file(bad.file("bad.journal"), "NOTAJRNL" + good.substr(8)));
    support::ProcessResult r = run({"--journal-dir", bad.path, "-n", "1"});
    EXPECT_EQ(r.out,
              summary(1, 9) + shown("err", kDayC + "9,000000+00:00 no priority: usb error\n"));
    std::vector<std::string> warnings = lines_of(r.err);
    // Sorted because the order in which a folder's files are read is not fixed.
    std::sort(warnings.begin(), warnings.end());
    EXPECT_EQ(warnings, (std::vector<std::string>{"ringscan: skipped the corrupt journal file " +
                                                      bad.file("bad.journal"),
                                                  "ringscan: skipped the truncated journal file " +
                                                      bad.file("cut.journal")}));
    EXPECT_EQ(r.status, 0);
}

TEST_F(ConsoleJournal, JsonCarriesTheEntrysPriority) {
    // The last two entries differ in what they carry. The first has a priority of 7, reported as
    // kernel_level "debug"; the second has none, so kernel_level is null and its level, "err", is
    // there all the same.
    support::ProcessResult r = run({"--journal-dir", d(), "--prio", "both", "--json", "-n", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<nlohmann::json> objects = json_lines(r.out);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]["kernel_level"], "debug");
    EXPECT_EQ(objects[0]["text"], kDayC + "7,000000+00:00 current kernel message at priority 7");
    EXPECT_TRUE(objects[1]["kernel_level"].is_null());
    EXPECT_EQ(objects[1]["level"], "err");
}

TEST_F(ConsoleJournal, KernelLevelWarnShowsJournalctlsPriorityWarning) {
    // For journalctl, "-p warning" means warning and everything more severe. "-o cat" prints the
    // bare messages, and "-a" keeps those with unprintable bytes in full.
    support::ProcessResult peer = support::run_journalctl(
        {"-D", d(), "-k", "-b", "-1", "-p", "warning", "-o", "cat", "-a"});
    ASSERT_EQ(peer.status, 0) << peer.err;
    support::ProcessResult r = run({"--journal-dir", d(), "--boot", "-1", "--prio", "kernel",
                                    "--level", "warn", "--color", "never", "-n", "-1"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> ours = lines_of(r.out);
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(ours[0], "kernel log: 8 line(s) shown of 14 total");
    std::string messages;
    for (size_t i = 1; i < ours.size(); ++i) {
        size_t date = ours[i].find(' ');
        ASSERT_NE(date, std::string::npos);
        // The level tag varies in length, so the text is found from the first space: one step over
        // that space, then 33 over the 32-character date and the space after it. A message of
        // several lines is dated on each line by ringscan, so stripping every line gives
        // journalctl's text back.
        messages += ours[i].substr(date + 1 + 33) + "\n";
    }
    EXPECT_EQ(messages, peer.out);
}

TEST_F(ConsoleJournal, BootTableHasJournalctlsBootsAndCounts) {
    support::ProcessResult peer = support::run_journalctl({"-D", d(), "--list-boots"});
    ASSERT_EQ(peer.status, 0) << peer.err;
    support::ProcessResult r = run({"--journal-dir", d(), "--list-boots"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> ours = lines_of(r.out), theirs = lines_of(peer.out);
    ASSERT_EQ(ours.size(), 4u) << r.out;
    ASSERT_EQ(theirs.size(), 4u) << peer.out;
    // Each of the three wide columns takes 33 characters: a 32-character ID or date and one space.
    // "BOOT ID" has 7, hence 26 spaces after it; "FIRST" has 5 and "LAST" 4, hence 28 and 29.
    EXPECT_EQ(ours[0], "IDX BOOT ID" + std::string(26, ' ') + "FIRST" + std::string(28, ' ') +
                           "LAST" + std::string(29, ' ') + "LINES ERR+");
    // Lines and errors of each boot, oldest first. They are written out because journalctl's table
    // has no such columns to compare with.
    const std::string counts[3][2] = {{"8", "0"}, {"14", "1"}, {"9", "1"}};
    for (size_t i = 1; i < 4; ++i) {
        std::vector<std::string> o = words_of(ours[i]), t = words_of(theirs[i]);
        ASSERT_EQ(o.size(), 6u) << ours[i];
        // Index, ID, then weekday, date, time and zone for both the first and the last entry: 2 +
        // 4 + 4 words.
        ASSERT_EQ(t.size(), 10u) << theirs[i];
        EXPECT_EQ(o[0], t[0]);
        EXPECT_EQ(o[1], t[1]);
        // journalctl: "Sun 2026-12-20 10:00:00 UTC", ours: "2026-12-20T10:00:00,000000+00:00".
        EXPECT_EQ(o[2].substr(0, 19), t[3] + "T" + t[4]);
        EXPECT_EQ(o[3].substr(0, 19), t[7] + "T" + t[8]);
        EXPECT_EQ(o[4], counts[i - 1][0]);
        EXPECT_EQ(o[5], counts[i - 1][1]);
    }
}

TEST_F(ConsoleJournal, BootTableAsJsonCountsByThePrioRule) {
    support::ProcessResult r = run(
        {"--journal-dir", d(), "--list-boots", "--json", "--prio", "kernel"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<nlohmann::json> boots = json_lines(r.out);
    ASSERT_EQ(boots.size(), 3u);
    const std::string ids[3] = {fx::kOldest, fx::kBefore, fx::kCurrent};
    // The line counts equal those of the plain table, but the errors rise from 0, 1, 1 to 4, 5, 5,
    // because "--prio kernel" judges a line by its entry's priority.
    const int lines[3] = {8, 14, 9}, errors[3] = {4, 5, 5};
    for (int i = 0; i < 3; ++i) {
        std::string day = "2026-12-2" + std::to_string(i) + "T10:00:";
        nlohmann::json want = {{"index", i - 2},
                               {"boot_id", ids[i]},
                               {"first", day + "00,000000+00:00"},
                               {"last", day + "0" + (i == 0 ? "8" : "9") + ",000000+00:00"},
                               {"lines", lines[i]},
                               {"errors", errors[i]}};
        // The middle boot ends at second 12, which the one-digit form above cannot give.
        if (i == 1) want["last"] = day + "12,000000+00:00";
        EXPECT_EQ(boots[size_t(i)], want);
    }
    // Comparing parsed objects ignores the order of keys, so the raw text is checked for "index"
    // coming first.
    EXPECT_EQ(r.out.substr(0, 20), "{\"index\":-2,\"boot_id");
}

TEST_F(ConsoleJournal, FollowPrintsEachAppendedKernelEntryOnceInOrder) {
    support::TempDir live_dir;
    const std::string file = live_dir.file("test.journal");
    ASSERT_EQ(fx::make(live_dir.path), "");
    live::LiveRun follow;
    ASSERT_TRUE(follow.start(
        journal_launch({"--journal-dir", live_dir.path, "-f", "-n", "1", "--color", "never"})));
    const std::string backlog = "kernel log: 1 line(s) shown of 9 total\n[err] " + kDayC +
                                "9,000000+00:00 no priority: usb error\n";
    // Nothing may be appended before the backlog is out; otherwise a new entry could take the
    // place of the "-n 1" line or change the total of 9.
    ASSERT_TRUE(follow.wait_out(backlog)) << follow.out << follow.err;
    // Starts 20 seconds into the day of the newest boot and moves on by 1000 microseconds per
    // kernel entry. After three entries t stands at +3000, and the two entries added last use that
    // time, as does the first kernel entry of the next round. That entry must still be printed, so
    // following by time alone would not pass.
    uint64_t t = fx::kDay0 + 2 * fx::kDay + 20000000;
    std::string want = backlog;
    for (int round = 0; round < 3; ++round) {
        std::vector<support::JournalRecord> added;
        for (int i = 0; i < 3; ++i, t += 1000)
            added.push_back({fx::kCurrent, t, "new entry " + std::to_string(round * 3 + i), 6});
        // This entry is not from the kernel and the next belongs to another boot, so neither is
        // added to the expected output.
        added.push_back({fx::kCurrent, t, "a unit started", 6, "syslog"});
        added.push_back({fx::kBefore, t, "an entry of another boot", 6});
        ASSERT_EQ(support::write_journal(file, added, 100000 + uint64_t(round) * 100), "");
        for (int i = 0; i < 3; ++i)
            want += "[debug] " + utc_date(added[size_t(i)].realtime_usec) + " new entry " +
                    std::to_string(round * 3 + i) + "\n";
        // Waiting in every round makes the next append reach a follow that has already caught up,
        // so waking up is tested three times.
        ASSERT_TRUE(follow.wait_out(want)) << follow.out << follow.err;
    }
    // A short rest lets the work of the last round end before the CPU time is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    long long before = follow.cpu_ns();
    ASSERT_GE(before, 0) << "no /proc/PID/schedstat";
    std::this_thread::sleep_for(std::chrono::seconds(5));
    // Under 10 ms of CPU time in 5 idle seconds is 0.2% of one core; a follow that polls in a
    // tight loop fails here.
    EXPECT_LT(follow.cpu_ns() - before, 10'000'000);
    // Checked again after the idle time, to catch an entry printed twice or late.
    EXPECT_EQ(follow.out, want);
    // SIGTERM is a normal end for a follow: status 0, and no further output on either stream.
    follow.signal_it(SIGTERM);
    EXPECT_EQ(follow.finish(), 0);
    EXPECT_EQ(follow.out, want);
    EXPECT_EQ(follow.err, "");
}

// A reader that goes while the follow waits for the journal (as `| head -1` goes after its line)
// ends the follow at once, as a write to that reader would end it (SIGPIPE).
TEST_F(ConsoleJournal, AReaderThatHasGoneEndsTheFollow) {
    int out[2];
    // With O_CLOEXEC the child does not inherit the read end. If it did, the pipe would still have
    // a reader after the test closes its own, and the child would never see it go.
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    faults::Background run;
    ASSERT_TRUE(run.start(journal_launch({"--journal-dir", d(), "-f", "-n", "0"}), out[1]));
    // The test's copy of the write end has to go, or the read below would block forever if the
    // child ended without printing a newline.
    close(out[1]);
    std::string got;
    char buf[4096];
    // One read may return only part of the line, so reading goes on until a newline, the end of
    // the pipe or an error.
    for (ssize_t n; got.find('\n') == std::string::npos && (n = read(out[0], buf, sizeof buf)) > 0;)
        got.append(buf, size_t(n));
    EXPECT_EQ(got, "kernel log: 0 line(s) shown of 9 total\n");
    // No entry is appended after this, so the follow has nothing to write and must notice the
    // closed pipe while it waits.
    close(out[0]);
    // A shell's way of giving a death by signal: SIGPIPE is 13 on Linux, so 141.
    EXPECT_EQ(run.finish(10), 128 + SIGPIPE);
    EXPECT_EQ(run.err(), "");
}

// With a dmesg that prints nothing and no /var/log/kern.log, the lines are those of this
// machine's own journal, as --journal reads it; an empty journal leaves the no-log message.
TEST(ConsoleJournalChain, EmptyDmesgAndNoKernLogFallToTheSystemsJournal) {
    struct stat st;
    // That file would answer before the journal is reached, so the fallback cannot be tested where
    // it exists.
    if (stat("/var/log/kern.log", &st) == 0) GTEST_SKIP() << "this machine has /var/log/kern.log";
    support::FakeDmesg dmesg(support::FixtureText{""});
    support::ProcessResult journal = run({"--journal", "-n", "3", "--color", "never"});
    support::ProcessResult chain = run({"-n", "3", "--color", "never"}, dmesg.path());
    ASSERT_EQ(journal.status, 0) << journal.err;
    EXPECT_EQ(chain.status, 0);
    // The same empty journal is worded differently on the two paths: asked for by option, the
    // message speaks of the journal; reached by fallback, it names the sources tried before.
    if (journal.out == "ringscan: no kernel lines in the journal\n")
        EXPECT_EQ(chain.out,
                  "ringscan: no kernel log available (dmesg empty and no /var/log/kern.log)\n");
    else EXPECT_EQ(chain.out, journal.out);
}

}  // namespace

namespace {

// The messages of ringscan's lines "[level] DATE MESSAGE" after the summary line.
std::vector<std::string> messages_of(const std::string& out) {
    std::vector<std::string> lines = lines_of(out), messages;
    for (size_t i = 1; i < lines.size(); ++i) {
        // Finds the second space, the one after the date. In "[err]
        // 2026-12-22T10:00:09,000000+00:00 no priority: usb error" the spaces are at 5 and 38, so
        // the message starts at 39. A line without a space gives npos inside, which wraps to 0
        // when 1 is added; the outer search then finds nothing either, and the message is empty.
        size_t at = lines[i].find(' ', lines[i].find(' ') + 1);
        messages.push_back(at == std::string::npos ? "" : lines[i].substr(at + 1));
    }
    return messages;
}

TEST_F(ConsoleJournal, TheTimeWindowIsJournalctlsWindow) {
    // Each pair is the same window written for the two programs. Ours also tries a "T", a "Z" and
    // an offset: 11:00:06+01:00 is 10:00:06 in UTC. Bounds that fall exactly on an entry's second
    // show whether both ends are inclusive as in journalctl, and the last window lies after all
    // entries.
    const struct {
        Args ours;
        Args theirs;
    } cases[] = {
        {{"--since", "2026-12-22 10:00:02", "--until", "2026-12-22T10:00:05.5Z"},
         {"-S", "2026-12-22 10:00:02", "-U", "2026-12-22 10:00:05.5"}},
        {{"--since", "2026-12-22T11:00:06+01:00"}, {"-S", "2026-12-22 10:00:06"}},
        {{"--until", "2026-12-22 10:00:01"}, {"-U", "2026-12-22 10:00:01"}},
        {{"--boot", "-1", "--since", "2026-12-21 10:00:03", "--until", "2026-12-21 10:00:09.5"},
         {"-b", "-1", "-S", "2026-12-21 10:00:03", "-U", "2026-12-21 10:00:09.5"}},
        {{"--since", "2026-12-23"}, {"-S", "2026-12-23"}},
    };
    for (const auto& c : cases) {
        // "-k" implies the current boot, so cases without "-b" compare with ringscan's default,
        // the newest boot.
        Args peer_args = {"-D", d(), "-k", "-o", "cat", "-a"};
        peer_args.insert(peer_args.end(), c.theirs.begin(), c.theirs.end());
        support::ProcessResult peer = support::run_journalctl(peer_args);
        // journalctl may exit with 1 when nothing matches, which is a valid result for the empty
        // window.
        ASSERT_TRUE(peer.status == 0 || peer.status == 1) << peer.err;
        Args args = {"--journal-dir", d(), "--color", "never", "-n", "-1"};
        args.insert(args.end(), c.ours.begin(), c.ours.end());
        support::ProcessResult r = run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> theirs = lines_of(peer.out), ours = messages_of(r.out);
        // This notice is not a message; without the clearing, an empty window would seem to hold
        // one line.
        if (peer.out.find("-- No entries --") != std::string::npos) theirs.clear();
        EXPECT_EQ(ours, theirs) << c.theirs[1] << "\n" << r.out << "\n" << peer.out;
        // The total counts only lines inside the window, so with "-n -1" it equals the number
        // shown, down to "0 line(s) shown of 0 total".
        EXPECT_EQ(lines_of(r.out)[0], "kernel log: " + std::to_string(ours.size()) +
                                          " line(s) shown of " + std::to_string(ours.size()) +
                                          " total");
    }
}

}  // namespace
