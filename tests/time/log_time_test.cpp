// The times the console reads and writes: --since/--until's TIME in each form, the dates lines
// start with, dmesg's stamps, and RFC 3339 out, under fixed time zones with a change to summer
// time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/log/time/log_time.h"

namespace {

constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";  // summer time from 2026-03-29 02:00

void set_tz(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
}

// Microseconds since the epoch of a UTC date and time.
int64_t utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int64_t usec = 0) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return int64_t(timegm(&tm)) * 1000000 + usec;
}

struct ArgCase {
    const char* tz;
    std::string text;
    int64_t now;
    int64_t want;  // kNoTime: the text is refused
};

TEST(TimeArg, EachFormInAFixedZone) {
    const int64_t now = utc(2026, 3, 30, 10);  // 12:00 summer time in Berlin
    const std::vector<ArgCase> cases = {
        {"UTC", "2026-12-22", now, utc(2026, 12, 22)},
        {"UTC", "2026-12-22 10:00", now, utc(2026, 12, 22, 10)},
        {"UTC", "2026-12-22 10:00:02", now, utc(2026, 12, 22, 10, 0, 2)},
        {"UTC", "2026-12-22T10:00:02", now, utc(2026, 12, 22, 10, 0, 2)},
        {"UTC", "2026-12-22T10:00:02.5", now, utc(2026, 12, 22, 10, 0, 2, 500000)},
        {"UTC", "2026-12-22T10:00:02,123456789Z", now, utc(2026, 12, 22, 10, 0, 2, 123456)},
        {"UTC", "2026-12-22T10:00:02+01:00", now, utc(2026, 12, 22, 9, 0, 2)},
        {"UTC", "2026-12-22 10:00+0100", now, utc(2026, 12, 22, 9)},
        {"UTC", "2026-12-22T10:00:02.25-05:30", now, utc(2026, 12, 22, 15, 30, 2, 250000)},
        {"UTC", "2024-02-29", now, utc(2024, 2, 29)},
        {kBerlin, "2026-12-22 12:00", now, utc(2026, 12, 22, 11)},
        {kBerlin, "2026-07-01 12:00", now, utc(2026, 7, 1, 10)},
        {kBerlin, "2026-03-29 01:59:59", now, utc(2026, 3, 29, 0, 59, 59)},
        {kBerlin, "2026-03-29 03:00:00", now, utc(2026, 3, 29, 1)},
        {kBerlin, "2026-10-25 03:30", now, utc(2026, 10, 25, 2, 30)},
        {kBerlin, "2026-12-22T12:00:00Z", now, utc(2026, 12, 22, 12)},
        {kBerlin, "now", now, now},
        {kBerlin, "today", now, utc(2026, 3, 29, 22)},
        {kBerlin, "yesterday", now, utc(2026, 3, 28, 23)},  // the day of the change has 23 hours
        {kBerlin, "-90min", now, now - 90 * 60 * int64_t(1000000)},
        {kBerlin, "-2h", now, now - 2 * 3600 * int64_t(1000000)},
        {kBerlin, "-1d", now, now - 86400 * int64_t(1000000)},
        {kBerlin, "-30s", now, now - 30 * int64_t(1000000)},
        {"UTC", "", now, kNoTime},
        {"UTC", "tomorrow", now, kNoTime},
        {"UTC", "Now", now, kNoTime},
        {"UTC", "10:00", now, kNoTime},
        {"UTC", "2026-13-01", now, kNoTime},
        {"UTC", "2026-02-29", now, kNoTime},
        {"UTC", "2026-12-22 24:00", now, kNoTime},
        {"UTC", "2026-12-22 10:60", now, kNoTime},
        {"UTC", "2026-12-22 10", now, kNoTime},
        {"UTC", "2026-12-22 10:00 junk", now, kNoTime},
        {"UTC", "2026-12-22T10:00:02.", now, kNoTime},
        {"UTC", "2026-12-22T10:00+1", now, kNoTime},
        {"UTC", "26-12-22", now, kNoTime},
        {"UTC", "-2", now, kNoTime},
        {"UTC", "-2x", now, kNoTime},
        {"UTC", "-2 h", now, kNoTime},
        {"UTC", "-h", now, kNoTime},
        {"UTC", "+2h", now, kNoTime},
        {"UTC", "-99999999999d", now, kNoTime},
    };
    for (const ArgCase& c : cases) {
        set_tz(c.tz);
        int64_t got = kNoTime;
        bool ok = read_time_arg(c.text, c.now, got);
        EXPECT_EQ(ok, c.want != kNoTime) << c.tz << " " << c.text;
        if (ok) {
            EXPECT_EQ(got, c.want) << c.tz << " " << c.text;
        }
    }
}

struct LineCase {
    const char* tz;
    std::string text;
    int64_t now;
    int64_t want;  // kNoTime: the line starts with no time
};

TEST(LineTime, LeadingDatesOfEachForm) {
    const int64_t january = utc(2027, 1, 5, 12), december = utc(2026, 12, 23, 12);
    const std::vector<LineCase> cases = {
        {"UTC", "2026-12-22T10:00:02,123456+00:00 usb 1-1: reset\n", december,
         utc(2026, 12, 22, 10, 0, 2, 123456)},
        {"UTC", "2026-12-22T10:00:02.123+01:00 x", december, utc(2026, 12, 22, 9, 0, 2, 123000)},
        {"UTC", "2026-12-22 10:00:02 x", december, utc(2026, 12, 22, 10, 0, 2)},
        {kBerlin, "2026-12-22T10:00:02 x", december, utc(2026, 12, 22, 9, 0, 2)},
        {"UTC", "<6>2026-12-22T10:00:02.5Z kernel: x", december,
         utc(2026, 12, 22, 10, 0, 2, 500000)},
        {"UTC", "<13>Dec 22 10:00:02 host x", december, utc(2026, 12, 22, 10, 0, 2)},
        {"UTC", "Dec 22 10:00:02 host kernel: x", december, utc(2026, 12, 22, 10, 0, 2)},
        {"UTC", "Dec 22 10:00:02 host kernel: x", january, utc(2026, 12, 22, 10, 0, 2)},
        {"UTC", "Jan  3 08:00:00 host x", january, utc(2027, 1, 3, 8)},
        {"UTC", "Jan 5 12:00:00 host x", january, utc(2027, 1, 5, 12)},
        {"UTC", "Jan  5 12:00:01 host x", january, utc(2026, 1, 5, 12, 0, 1)},  // a second ahead
        {"UTC", "Feb 29 10:00:00 host x", utc(2027, 3, 1), utc(2024, 2, 29, 10)},
        {kBerlin, "Jul  1 12:00:00 host x", december, utc(2026, 7, 1, 10)},
        {"UTC", "usb 1-1: new device", december, kNoTime},
        {"UTC", "[    1.234567] x", december, kNoTime},
        {"UTC", "2026-12-22 no clock", december, kNoTime},
        {"UTC", "2026-12-22T10:00 no seconds", december, kNoTime},
        {"UTC", "Dec 32 10:00:02 x", december, kNoTime},
        {"UTC", "Dez 22 10:00:02 x", december, kNoTime},
        {"UTC", "Dec 22 10:00 x", december, kNoTime},
        {"UTC", "<6>", december, kNoTime},
        {"UTC", "2026-12-2", december, kNoTime},
        {"UTC", "", december, kNoTime},
    };
    for (const LineCase& c : cases) {
        set_tz(c.tz);
        LocalHour cache;
        EXPECT_EQ(read_line_time(c.text.data(), c.text.size(), c.now, cache), c.want)
            << c.tz << " " << c.text;
    }
}

TEST(LineTime, DmesgStamps) {
    const struct {
        std::string text;
        int64_t want;
    } cases[] = {{"[    1.234567] x", 1234567},
                 {"[12345.000001] x", 12345000001},
                 {"[0.5]", 500000},
                 {"[ 3] x", 3000000},
                 {"[abc] x", kNoTime},
                 {"[    1.234567 x", kNoTime},
                 {"2026-12-22T10:00:02 x", kNoTime},
                 {"[", kNoTime},
                 {"[1 234.000000] x", kNoTime},
                 {"[     .000000] x", kNoTime},
                 {"[12345.00000a] x", kNoTime},
                 {"[  123.4567890] x", 123456789},
                 {"[  123,456789]", 123456789},
                 {"[ -12.000000] x", kNoTime},
                 {"[    0.000000] x", 0},
                 {"[99999.999999] x", 99999999999},
                 {"[ 1  2.000000] x", kNoTime},
                 {"[    a.000000] x", kNoTime},
                 {"[    1.0000!0] x", kNoTime},
                 {"[123456.000001] x", 123456000001}};
    for (const auto& c : cases)
        EXPECT_EQ(read_dmesg_stamp(c.text.data(), c.text.size()), c.want) << c.text;
}

TEST(TimeText, Rfc3339WithMicrosecondsAndOffset) {
    const struct {
        const char* tz;
        int64_t usec;
        std::string want;
    } cases[] = {
        {"UTC", utc(2026, 12, 22, 10, 0, 2), "2026-12-22T10:00:02.000000+00:00"},
        {"UTC", utc(2026, 12, 22, 10, 0, 2, 123456), "2026-12-22T10:00:02.123456+00:00"},
        {kBerlin, utc(2026, 12, 22, 10, 0, 2, 7), "2026-12-22T11:00:02.000007+01:00"},
        {kBerlin, utc(2026, 3, 29, 1), "2026-03-29T03:00:00.000000+02:00"},
        {"<-0530>5:30", utc(2026, 12, 22, 10), "2026-12-22T04:30:00.000000-05:30"},
        {"UTC", utc(1969, 12, 31, 23, 59, 59, 999999), "1969-12-31T23:59:59.999999+00:00"},
    };
    for (const auto& c : cases) {
        set_tz(c.tz);
        TimeText text;
        ASSERT_TRUE(format_time(c.usec, text)) << c.want;
        EXPECT_EQ(std::string(text.text, text.len), c.want);
        int64_t back = kNoTime;
        ASSERT_TRUE(read_time_arg(c.want, 0, back)) << c.want;
        EXPECT_EQ(back, c.usec) << c.want;
    }
}

}  // namespace
