// Which lines of /proc/self/maps name pages that the journal reader may let go: only shared
// read-only mappings of journal files in the reader's folders, past the files' first window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/log/sources/journal_pages.h"

namespace {

struct MapsCase {
    const char* line;
    bool let_go;
};

// clang-format off
const MapsCase kCases[] = {
    {"7f0000000000-7f0000800000 r--s 00800000 fd:01 1234 /var/log/journal/0123/system.journal\n", true},
    {"7f0000000000-7f0000800000 r--s 00800000 fd:01 1234 /var/log/journal/user-1000.journal~\n", true},
    {"7f0000000000-7f0000800000 r--s 00800000 fd:01 1234 /run/log/journal/a b/system.journal", true},
    {"7f0000000000-7f0000800000 r--s 00800000 fd:01 1234                      /run/log/journal/system.journal\n", true},
    // The first window of a file, its header and hash tables, stays.
    {"7f0000000000-7f0000800000 r--s 00000000 fd:01 1234 /var/log/journal/0123/system.journal\n", false},
    // A private, writable or executable mapping is not the reader's to drop.
    {"7f0000000000-7f0000800000 r--p 00800000 fd:01 1234 /var/log/journal/0123/system.journal\n", false},
    {"7f0000000000-7f0000800000 rw-s 00800000 fd:01 1234 /var/log/journal/0123/system.journal\n", false},
    {"7f0000000000-7f0000800000 r-xs 00800000 fd:01 1234 /var/log/journal/0123/system.journal\n", false},
    // Other files, or journal files elsewhere or deleted.
    {"7f0000000000-7f0000800000 r--s 00800000 fd:01 1234 /var/log/journal/0123/system.journal.bak\n", false},
    {"7f0000000000-7f0000800000 r--s 00800000 fd:01 1234 /var/log/journalx/system.journal\n", false},
    {"7f0000000000-7f0000800000 r--s 00800000 fd:01 1234 /tmp/system.journal\n", false},
    {"7f0000000000-7f0000800000 r--s 00800000 fd:01 1234 /var/log/journal/0123/system.journal (deleted)\n", false},
    {"7f0000000000-7f0000800000 r--s 00800000 00:00 0 \n", false},
    // Lines not in the kernel's form, or the tail of an overlong one.
    {"7f0000800000-7f0000000000 r--s 00800000 fd:01 1234 /var/log/journal/0123/system.journal\n", false},
    {"r--s 00800000 fd:01 1234 /var/log/journal/0123/system.journal\n", false},
    {"/0123/system.journal\n", false},
    {"", false},
};
// clang-format on

TEST(JournalPagesTest, LetsGoOnlyOfReadOnlySharedJournalMappingsInItsFolders) {
    const std::vector<std::string> folders = {"/var/log/journal", "/run/log/journal"};
    for (const MapsCase& c : kCases) {
        uintptr_t from = 0, to = 0;
        EXPECT_EQ(journal_pages_line(c.line, folders, from, to), c.let_go) << c.line;
        if (c.let_go) {
            EXPECT_EQ(from, uintptr_t(0x7f0000000000));
            EXPECT_EQ(to, uintptr_t(0x7f0000800000));
        }
    }
}

TEST(JournalPagesTest, NamesJournalFiles) {
    EXPECT_TRUE(journal_file_name("/j/system.journal"));
    EXPECT_TRUE(journal_file_name("/j/system@0005-0001.journal~"));
    EXPECT_FALSE(journal_file_name("/j/system.journal.tmp"));
    EXPECT_FALSE(journal_file_name("journal"));
}

TEST(JournalPagesTest, AFolderOfRootHoldsEveryPath) {
    uintptr_t from = 0, to = 0;
    EXPECT_TRUE(
        journal_pages_line("1000-2000 r--s 00001000 fd:01 7 /mnt/x.journal\n", {"/"}, from, to));
}

}  // namespace
