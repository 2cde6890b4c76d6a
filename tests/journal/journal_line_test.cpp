// A journal entry as kernel-log lines: the date as dmesg --time-format=iso prints it in the local
// time zone, one line for each part of a message with line breaks, the bytes as stored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "app/log/sources/journal_line.h"

namespace {

constexpr uint64_t k20261222T100002 = 1797933602ull * 1000000;

void set_zone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
}

std::string lines_of(const JournalEntry& e) {
    JournalDate date;
    std::string out;
    journal_entry_lines(e, date, out);
    return out;
}

JournalEntry entry(uint64_t usec, const std::string& message) {
    JournalEntry e;
    e.realtime_usec = usec;
    e.message = message.data();
    e.len = message.size();
    return e;
}

struct DateCase {
    const char* zone;
    uint64_t usec;
    const char* date;
};

TEST(JournalLine, DateIsDmesgIsoInTheLocalZone) {
    const DateCase cases[] = {
        {"UTC", k20261222T100002, "2026-12-22T10:00:02,000000+00:00"},
        {"UTC", k20261222T100002 + 123456, "2026-12-22T10:00:02,123456+00:00"},
        {"UTC", k20261222T100002 + 999999, "2026-12-22T10:00:02,999999+00:00"},
        {"IST-5:30", k20261222T100002 + 7, "2026-12-22T15:30:02,000007+05:30"},
        {"EST5", k20261222T100002, "2026-12-22T05:00:02,000000-05:00"},
        {"NST3:30", k20261222T100002, "2026-12-22T06:30:02,000000-03:30"},
        {"UTC", 0, "1970-01-01T00:00:00,000000+00:00"},
    };
    for (const DateCase& c : cases) {
        set_zone(c.zone);
        JournalDate date;
        journal_date(c.usec, date);
        EXPECT_EQ(std::string(date.text, date.len), c.date) << c.zone << " " << c.usec;
    }
    set_zone("UTC");
}

TEST(JournalLine, EntriesOfOneSecondShareTheDateButNotItsMicroseconds) {
    set_zone("UTC");
    JournalDate date;
    std::string out;
    journal_entry_lines(entry(k20261222T100002 + 5, "a"), date, out);
    journal_entry_lines(entry(k20261222T100002 + 50, "b"), date, out);
    journal_entry_lines(entry(k20261222T100002 + 1000000, "c"), date, out);
    EXPECT_EQ(out,
              "2026-12-22T10:00:02,000005+00:00 a\n"
              "2026-12-22T10:00:02,000050+00:00 b\n"
              "2026-12-22T10:00:03,000000+00:00 c\n");
}

struct LinesCase {
    std::string message;
    std::string lines;  // with D for the date
};

TEST(JournalLine, OneLineForEachPartOfTheMessage) {
    set_zone("UTC");
    const std::string d = "2026-12-22T10:00:02,000000+00:00 ";
    const LinesCase cases[] = {
        {"usb 1-1: new device", d + "usb 1-1: new device\n"},
        {"", d + "\n"},
        {"first\nsecond", d + "first\n" + d + "second\n"},
        {"ends in a break\n", d + "ends in a break\n"},
        {"a\n\nb", d + "a\n" + d + "\n" + d + "b\n"},
        {"\n", d + "\n"},
        {"\x1b[31mred\x1b[0m", d + "\x1b[31mred\x1b[0m\n"},
        {std::string("zero\0byte\xff\xfe", 11), d + std::string("zero\0byte\xff\xfe", 11) + "\n"},
        {"cr\r\nlf", d + "cr\r\n" + d + "lf\n"},
    };
    for (const LinesCase& c : cases)
        EXPECT_EQ(lines_of(entry(k20261222T100002, c.message)), c.lines) << c.message;
}

TEST(JournalLine, PriorityIsOneDigitFromZeroToSeven) {
    const std::pair<const char*, int> cases[] = {{"0", 0}, {"3", 3},   {"7", 7},  {"8", -1},
                                                 {"", -1}, {"03", -1}, {"x", -1}, {"-1", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(journal_priority(c.first, std::string(c.first).size()), c.second) << c.first;
}

}  // namespace
