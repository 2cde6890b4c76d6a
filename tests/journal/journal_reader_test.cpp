// The journal read through libsystemd from files that systemd-journal-remote made: the boots,
// the kernel entries of one boot as kernel-log lines, the table of boots, skipped corrupt files;
// checked against journalctl on the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "app/log/kernel_log.h"
#include "app/log/sources/journal_source.h"
#include "tests/journal/journal_fixture.h"

namespace {

namespace fx = journal_fixture;
using support::run_journalctl;

constexpr size_t kDateLen = 33;  // "2026-12-22T10:00:02,000000+00:00 "

struct JournalReaderTest : ::testing::Test {
    static support::TempDir* dir;
    static std::string made;
    static void SetUpTestSuite() {
        setenv("TZ", "UTC", 1);
        tzset();
        dir = new support::TempDir;
        made = fx::make(dir->path);
    }
    static void TearDownTestSuite() { delete dir; }
    void SetUp() override { ASSERT_EQ(made, ""); }

    std::string path() const { return dir->path; }
    // The query of the test's journal at `boot` (null: the newest), every line shown.
    static LogQuery query(const char* boot = nullptr) {
        LogQuery q;
        q.journal = true;
        q.journal_dir = dir->path;
        if (boot) q.boot = boot;
        q.tail = SIZE_MAX;
        return q;
    }

    // The lines `q` keeps, as the selection stored them.
    std::vector<std::string> shown(const LogQuery& q, size_t* total = nullptr) {
        KernelLog log;
        std::string error;
        EXPECT_TRUE(read_log(q, log, nullptr, error)) << error;
        if (total) *total = log.total;
        std::vector<std::string> out;
        for (const LogLine& l : log.shown) out.emplace_back(l.text, l.len);
        return out;
    }
};
support::TempDir* JournalReaderTest::dir = nullptr;
std::string JournalReaderTest::made;

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

TEST(FindBoot, OffsetsFromTheEndOrTheStartAndIds) {
    std::vector<JournalBoot> boots = {{fx::kOldest}, {fx::kBefore}, {fx::kCurrent}};
    const std::pair<const char*, long> cases[] = {{"0", 2},
                                                  {"-1", 1},
                                                  {"-2", 0},
                                                  {"-3", -1},
                                                  {"1", 0},
                                                  {"+2", 1},
                                                  {"3", 2},
                                                  {"4", -1},
                                                  {"", -1},
                                                  {"x", -1},
                                                  {"-", -1},
                                                  {"1.5", -1},
                                                  {"99999999999", -1},
                                                  {"cccccccccccccccccccccccccccccccc", 2},
                                                  {"BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB", 1},
                                                  {"dddddddddddddddddddddddddddddddd", -1},
                                                  {"ccccccccccccccccccccccccccccccc", -1}};
    for (const auto& c : cases) EXPECT_EQ(find_boot(boots, c.first), c.second) << c.first;
    EXPECT_EQ(find_boot({}, "0"), -1);
}

TEST_F(JournalReaderTest, TheNewestBootsKernelEntriesAsDatedLines) {
    size_t total = 0;
    std::vector<std::string> lines = shown(query(), &total);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(total, 9u);
    EXPECT_EQ(lines[0], "2026-12-22T10:00:00,000000+00:00 current kernel message at priority 0\n");
    EXPECT_EQ(lines[8], "2026-12-22T10:00:09,000000+00:00 no priority: usb error\n");
    for (const std::string& l : lines) EXPECT_EQ(l.find("systemd[1]"), std::string::npos);
    EXPECT_EQ(shown(query("0")), lines);
    EXPECT_EQ(shown(query(fx::kCurrent.c_str())), lines);
}

TEST_F(JournalReaderTest, MultiLineBinaryAndLongMessages) {
    LogQuery q = query("-1");
    q.tail = 6;
    size_t total = 0;
    std::vector<std::string> lines = shown(q, &total);
    const std::string d = "2026-12-21T10:00:";
    std::string first_piece = d + "12,000000+00:00 " + fx::long_message();
    first_piece.resize(2047);
    const std::vector<std::string> want = {d + "09,000000+00:00 two parts\n",
                                           d + "09,000000+00:00 of one warning\n",
                                           d + "10,000000+00:00 \x1b[1mbold\x1b[0m escapes\n",
                                           d + "11,000000+00:00 caf\xe9 is not UTF-8 at crit\n",
                                           first_piece,
                                           std::string(kDateLen + 10 + 3000 + 1 - 2047 - 1, 'x') +
                                               "\n"};
    EXPECT_EQ(lines, want);
    EXPECT_EQ(total, 8u + 2 + 1 + 1 + 2);
}

TEST_F(JournalReaderTest, KernelPriorityIsTheKernelsLevel) {
    LogQuery q = query("1");
    q.prio = Prio::kernel;
    q.min_level = 4;
    KernelLog log;
    std::string error;
    ASSERT_TRUE(read_log(q, log, nullptr, error)) << error;
    ASSERT_EQ(log.shown.size(), 5u);
    for (size_t i = 0; i < log.shown.size(); ++i) {
        EXPECT_EQ(log.shown[i].kernel_rank, int(i));
        EXPECT_EQ(log.shown[i].rank, int(i));
    }
}

TEST_F(JournalReaderTest, UnknownBootIsNoBoot) {
    for (const char* b : {"-3", "4", "dddddddddddddddddddddddddddddddd", "soon"}) {
        KernelLog log;
        std::string error;
        EXPECT_FALSE(read_log(query(b), log, nullptr, error)) << b;
        EXPECT_EQ(error, "ringscan: no boot ID in the journal");
    }
}

TEST_F(JournalReaderTest, BootRowsCountLinesAndErrorsByThePrioRule) {
    std::string error;
    struct Want {
        Prio prio;
        size_t errors[3];
    };
    // By keywords only "crit" (boot B) and "error" (boot C, no PRIORITY) count; by the kernel's
    // level the priorities 0 to 3, and the entry without one by its keywords.
    const Want cases[] = {{Prio::keywords, {0, 1, 1}},
                          {Prio::kernel, {4, 5, 5}},
                          {Prio::both, {4, 5, 5}}};
    for (const Want& c : cases) {
        std::vector<BootRow> rows;
        std::vector<std::string> warnings;
        LogQuery q = query();
        q.prio = c.prio;
        ASSERT_TRUE(journal_boot_rows(q, rows, warnings, error)) << error;
        ASSERT_EQ(rows.size(), 3u);
        const size_t lines[3] = {8, 14, 9};
        const std::string ids[3] = {fx::kOldest, fx::kBefore, fx::kCurrent};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(rows[i].index, long(i) - 2);
            EXPECT_EQ(rows[i].boot.id, ids[i]);
            EXPECT_EQ(rows[i].lines, lines[i]);
            EXPECT_EQ(rows[i].errors, c.errors[i]) << i << " prio " << int(c.prio);
        }
        EXPECT_TRUE(warnings.empty());
    }
}

// journalctl's "Thu 2026-12-24 10:00:01 UTC" as "2026-12-24 10:00:01".
std::string peer_time(const std::vector<std::string>& words, size_t at) {
    return words[at + 1] + " " + words[at + 2];
}

std::string utc_second(uint64_t usec) {
    time_t t = time_t(usec / 1000000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char s[32];
    std::strftime(s, sizeof s, "%Y-%m-%d %H:%M:%S", &tm);
    return s;
}

TEST_F(JournalReaderTest, BootsAreJournalctlsBoots) {
    support::ProcessResult peer = run_journalctl({"-D", path(), "--list-boots", "--no-pager"});
    ASSERT_EQ(peer.status, 0) << peer.err;
    std::vector<std::string> rows = split_lines(peer.out);
    ASSERT_EQ(rows.size(), 4u) << peer.out;
    std::string error;
    std::vector<BootRow> ours;
    std::vector<std::string> warnings;
    ASSERT_TRUE(journal_boot_rows(query(), ours, warnings, error));
    ASSERT_EQ(ours.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        std::istringstream in(rows[i + 1]);
        std::vector<std::string> w;
        for (std::string s; in >> s;) w.push_back(s);
        ASSERT_EQ(w.size(), 10u) << rows[i + 1];
        EXPECT_EQ(w[0], std::to_string(ours[i].index));
        EXPECT_EQ(w[1], ours[i].boot.id);
        EXPECT_EQ(peer_time(w, 2), utc_second(ours[i].boot.first_usec));
        EXPECT_EQ(peer_time(w, 6), utc_second(ours[i].boot.last_usec));
    }
}

TEST_F(JournalReaderTest, KernelLevelWarnIsJournalctlsPriorityWarning) {
    support::ProcessResult peer = run_journalctl(
        {"-D", path(), "-k", "-b", "-1", "-p", "warning", "-o", "cat", "-a"});
    ASSERT_EQ(peer.status, 0) << peer.err;
    LogQuery q = query("-1");
    q.prio = Prio::kernel;
    q.min_level = 4;
    std::string messages;
    for (const std::string& l : shown(q)) messages += l.substr(kDateLen);
    EXPECT_EQ(messages, peer.out);
    EXPECT_NE(messages.find("two parts\n"), std::string::npos);
}

TEST_F(JournalReaderTest, CorruptAndTruncatedFilesAreSkippedWithAWarning) {
    support::TempDir bad;
    ASSERT_EQ(fx::make(bad.path), "");
    std::string good = support::read_bytes(bad.path + "/test.journal");
    ASSERT_TRUE(support::write_file(bad.path + "/cut.journal", good.substr(0, 4096)));
    std::string scrambled = good;
    scrambled.replace(0, 8, "NOTAJRNL");
    ASSERT_TRUE(support::write_file(bad.path + "/bad.journal", scrambled));
    LogQuery q = query();
    q.journal_dir = bad.path;
    KernelLog log;
    std::string error;
    ASSERT_TRUE(read_log(q, log, nullptr, error)) << error;
    EXPECT_EQ(log.total, 9u);
    std::vector<std::string> want = {"ringscan: skipped the corrupt journal file " + bad.path +
                                         "/bad.journal",
                                     "ringscan: skipped the truncated journal file " + bad.path +
                                         "/cut.journal"};
    std::sort(log.errors.begin(), log.errors.end());
    EXPECT_EQ(log.errors, want);
}

TEST(JournalReader, AMissingFolderCannotBeRead) {
    LogQuery q;
    q.journal = true;
    q.journal_dir = "/nonexistent-journal-folder";
    KernelLog log;
    std::string error;
    EXPECT_FALSE(read_log(q, log, nullptr, error));
    EXPECT_EQ(error, "ringscan: cannot read the journal: No such file or directory");
}

}  // namespace
