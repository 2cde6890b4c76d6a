// The tests' own journal: three boots of kernel entries at all eight priorities, entries of other
// transports that must not show, multi-line and binary messages and one longer than a piece, made
// with systemd-journal-remote in a folder of the test's.
#pragma once

#include <string>
#include <vector>

#include "tests/support/journal_files.h"

namespace journal_fixture {

using support::boot_id;
using support::JournalRecord;

// 2026-12-20, -21 and -22 at 10:00:00 UTC, one boot a day.
constexpr uint64_t kDay0 = 1797760800ull * 1000000;
constexpr uint64_t kDay = 86400ull * 1000000;

inline const std::string kOldest = boot_id('a');
inline const std::string kBefore = boot_id('b');
inline const std::string kCurrent = boot_id('c');

// A message that the 2047-byte cut splits after its date: 2047 bytes in the first piece.
inline std::string long_message() { return "long line " + std::string(3000, 'x'); }

inline std::vector<JournalRecord> boot_records(const std::string& boot, uint64_t start,
                                               const std::string& name) {
    std::vector<JournalRecord> r;
    for (int p = 0; p < 8; ++p)
        r.push_back({boot, start + uint64_t(p) * 1000000,
                     name + " kernel message at priority " + std::to_string(p), p});
    r.push_back({boot, start + 8000000, "systemd[1]: Started a failed unit", 3, "syslog"});
    return r;
}

// Every entry of the three boots, oldest first.
inline std::vector<JournalRecord> records() {
    std::vector<JournalRecord> all = boot_records(kOldest, kDay0, "oldest");
    std::vector<JournalRecord> before = boot_records(kBefore, kDay0 + kDay, "before");
    before.push_back({kBefore, kDay0 + kDay + 9000000, "two parts\nof one warning", 4});
    before.push_back({kBefore, kDay0 + kDay + 10000000, "\x1b[1mbold\x1b[0m escapes", 5});
    before.push_back({kBefore, kDay0 + kDay + 11000000, "caf\xe9 is not UTF-8 at crit", 2});
    before.push_back({kBefore, kDay0 + kDay + 12000000, long_message(), 6});
    std::vector<JournalRecord> current = boot_records(kCurrent, kDay0 + 2 * kDay, "current");
    current.push_back({kCurrent, kDay0 + 2 * kDay + 9000000, "no priority: usb error", -1});
    for (auto* part : {&before, &current}) all.insert(all.end(), part->begin(), part->end());
    return all;
}

// Writes the journal as DIR/test.journal; empty on success, else what went wrong.
inline std::string make(const std::string& dir) {
    return support::write_journal(dir + "/test.journal", records());
}

}  // namespace journal_fixture
