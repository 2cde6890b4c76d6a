// A kernel entry of the systemd journal as kernel-log lines "DATE MESSAGE\n", DATE as
// `dmesg --time-format=iso` prints it, so that the lines read like dmesg's and pass the same rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

// What the lines of one entry are made from; `message` holds the MESSAGE field's bytes as stored.
struct JournalEntry {
    uint64_t realtime_usec = 0;  // microseconds since the epoch
    const char* message = "";
    size_t len = 0;
    int priority = -1;  // PRIORITY, 0 to 7, or -1 when the entry has none that reads as one
};

// The date of one second, kept so that the entries within it share one call of localtime.
struct JournalDate {
    time_t second = -1;
    char text[40] = {};  // "2026-12-22T10:00:02,000000+00:00", with the microseconds to fill in
    size_t len = 0;
};

// Sets `date` to the local time of `realtime_usec` with its offset from UTC, microseconds included.
void journal_date(uint64_t realtime_usec, JournalDate& date);

// Appends the entry's lines to `out`: one a part of MESSAGE between line breaks, each after the
// entry's date and a blank, each ended by "\n". A break at the very end ends the last part and
// starts no new one. The bytes stay as they are, whatever they hold.
void journal_entry_lines(const JournalEntry& entry, JournalDate& date, std::string& out);

// The PRIORITY field's value of `len` bytes: 0 to 7 for one such digit, else -1.
int journal_priority(const char* value, size_t len);
