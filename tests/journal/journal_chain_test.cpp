// The journal's place in the kernel log's chain, with a dmesg of the test's first on PATH and the
// test's own journal folder in the query instead of the system's: it is read only when dmesg and
// kern.log give nothing, it takes the place of a failed dmesg's note when it gives lines, and it
// stays open to be followed only then.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "app/log/kernel_log.h"
#include "app/log/sources/kept.h"
#include "tests/journal/journal_fixture.h"

namespace {

namespace fx = journal_fixture;

const char* const kDmesgNote =
    "ringscan: dmesg failed with status 1; reading the kernel log may need root or CAP_SYSLOG";

// A dmesg first on PATH that prints `text` and exits with `status`, for as long as it lives.
struct PathDmesg {
    support::TempDir dir;
    std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    PathDmesg(const std::string& text, int status) {
        support::write_file(dir.file("out.txt"), text);
        support::write_file(dir.file("dmesg"), "#!/bin/sh\ncat '" + dir.file("out.txt") +
                                                   "'\nexit " + std::to_string(status) + "\n");
        chmod(dir.file("dmesg").c_str(), 0755);
        setenv("PATH", (dir.path + ":" + old_path).c_str(), 1);
    }
    ~PathDmesg() { setenv("PATH", old_path.c_str(), 1); }
};

// What the chain read, with a dmesg that printed `text` and exited with `status`, and `dir` in the
// place of the system's journal.
struct ChainRead {
    bool ok = false;
    KernelLog log;
    KeptSource kept;
    std::string error;
    ChainRead(const std::string& text, int status, const std::string& dir) {
        PathDmesg dmesg(text, status);
        LogQuery q;
        q.journal_dir = dir;
        q.tail = 1;
        ok = read_log(q, log, &kept, error);
    }
};

struct JournalChain : ::testing::Test {
    support::TempDir journal, empty;
    void SetUp() override {
        struct stat st;
        if (stat("/var/log/kern.log", &st) == 0) GTEST_SKIP() << "this machine has kern.log";
        setenv("TZ", "UTC", 1);
        tzset();
        ASSERT_EQ(fx::make(journal.path), "");
    }
};

TEST_F(JournalChain, AnEmptyFailedDmesgFallsToTheJournalWhoseLinesReplaceItsNote) {
    ChainRead r("", 1, journal.path);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.log.total, 9u);
    ASSERT_EQ(r.log.shown.size(), 1u);
    EXPECT_EQ(std::string(r.log.shown[0].text, r.log.shown[0].len),
              "2026-12-22T10:00:09,000000+00:00 no priority: usb error\n");
    EXPECT_TRUE(r.log.errors.empty());
    EXPECT_TRUE(r.kept.journal.journal) << "kept open to be followed";
}

TEST_F(JournalChain, AnEmptyJournalLeavesTheNoteAndNothingToFollow) {
    ChainRead r("", 1, empty.path);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.log.total, 0u);
    EXPECT_EQ(r.log.errors, std::vector<std::string>{kDmesgNote});
    EXPECT_FALSE(r.kept.journal.journal);
}

TEST_F(JournalChain, AJournalThatCannotBeReadAddsItsReasonAfterTheNote) {
    ChainRead r("", 1, "/nonexistent-journal");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.log.total, 0u);
    EXPECT_EQ(r.log.errors,
              (std::vector<std::string>{
                  kDmesgNote, "ringscan: cannot read the journal: No such file or directory"}));
}

TEST_F(JournalChain, DmesgsLinesLeaveTheJournalUnread) {
    ChainRead r("[    1.000000] usb 1-1: new device\n", 0, journal.path);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.log.total, 1u);
    EXPECT_FALSE(r.kept.journal.journal);
}

}  // namespace
