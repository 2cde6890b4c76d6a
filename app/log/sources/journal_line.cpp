/*
 * Turns journal entries into dated text lines. journal_entry_lines has journal_date bring the
 * caller's JournalDate up to the entry's time, then puts that text before each part of the
 * message. Passing the same JournalDate from entry to entry saves formatting while the second
 * stays the same.
 */
#include "app/log/sources/journal_line.h"

#include <cstdio>
#include <cstring>

#include "framework/platform.h"

namespace {

constexpr size_t kUsecDigits = 6;
constexpr size_t kUsecAt = 20;  // after "YYYY-MM-DDThh:mm:ss,"

// "YYYY-MM-DDThh:mm:ss,000000+hh:mm" for the local time of `second`.
size_t format_second(time_t second, char* text, size_t room) {
    std::tm tm{};
    long offset = 0;
    if (!bk_local_time(second, tm, offset)) return size_t(std::snprintf(text, room, "?"));
    offset /= 60;
    // The sign is split off first, since / and % would give two negative numbers: -12600 seconds
    // are -210 minutes, printed as -03:30.
    char sign = offset < 0 ? '-' : '+';
    if (offset < 0) offset = -offset;
    int n = std::snprintf(text, room, "%04d-%02d-%02dT%02d:%02d:%02d,000000%c%02ld:%02ld",
                          tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                          tm.tm_sec, sign, offset / 60, offset % 60);
    return n > 0 && size_t(n) < room ? size_t(n) : 0;
}

void put_usec(char* at, unsigned usec) {
    // Filled from the last digit, which keeps leading zeros: 42 becomes 000042.
    for (size_t i = kUsecDigits; i-- > 0; usec /= 10) at[i] = char('0' + usec % 10);
}

}  // namespace

void journal_date(uint64_t realtime_usec, JournalDate& date) {
    time_t second = time_t(realtime_usec / 1000000);
    if (second != date.second || date.len == 0) {
        date.second = second;
        date.len = format_second(second, date.text, sizeof date.text);
    }
    // A "?" or empty date has no room for the digits and stays as it is.
    if (date.len > kUsecAt + kUsecDigits)
        put_usec(date.text + kUsecAt, unsigned(realtime_usec % 1000000));
}

void journal_entry_lines(const JournalEntry& entry, JournalDate& date, std::string& out) {
    journal_date(entry.realtime_usec, date);
    const char* p = entry.message;
    const char* end = p + entry.len;
    // The body runs at least once, so an empty message still gives a line; "a\n\nb" gives three,
    // the middle one without text.
    do {
        const void* nl = std::memchr(p, '\n', size_t(end - p));
        const char* part_end = nl ? static_cast<const char*>(nl) : end;
        out.append(date.text, date.len);
        out += ' ';
        out.append(p, size_t(part_end - p));
        out += '\n';
        p = nl ? part_end + 1 : end;
    } while (p < end);
}

int journal_priority(const char* value, size_t len) {
    return len == 1 && value[0] >= '0' && value[0] <= '7' ? value[0] - '0' : -1;
}
