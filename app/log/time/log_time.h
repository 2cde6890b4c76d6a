// Times of log lines and of --since/--until, as microseconds since the epoch: reading the forms
// a user types, the dates that lines start with, and writing a time as RFC 3339.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

constexpr int64_t kNoTime = INT64_MIN;  // a line whose time could not be read

// The start of one local hour as found by mktime, kept so that the lines within it need no call.
struct LocalHour {
    int64_t key = -1;  // year, month, day and hour as one number
    int64_t start = 0;
};

// Reads a TIME as --since and --until take it at `now`: "YYYY-MM-DD", with " HH:MM" or
// " HH:MM:SS" ("T" in place of the blank), fractional seconds and an offset ("Z", "+01:00",
// "+0100"); "now", "today", "yesterday"; "-N" with a unit s, min, h or d. Without an offset the
// time is local (TZ). False for anything else.
bool read_time_arg(const std::string& text, int64_t now, int64_t& out);

// The time a line of text starts with: an RFC 3339 / ISO 8601 date (a "," or "." before the
// fraction), also after a syslog "<N>", or a syslog date "Dec 22 10:00:02" in the latest year
// that puts it no later than `now`. kNoTime when it starts with none. Reads only text[0, len).
int64_t read_line_time(const char* text, size_t len, int64_t now, LocalHour& cache);

// The number of the ASCII digits in the low `n` (at most 8) bytes of x, the first byte the most
// significant; false when any of them is no digit.
inline bool word_digits(uint64_t x, int n, int64_t& out) {
    const uint64_t lanes = n == 8 ? ~0ull : (1ull << (8 * n)) - 1;
    const uint64_t v = x - (0x3030303030303030ull & lanes);
    if ((x & 0xf0f0f0f0f0f0f0f0ull & lanes) != (0x3030303030303030ull & lanes) ||
        ((v + (0x0606060606060606ull & lanes)) & 0xf0f0f0f0f0f0f0f0ull & lanes) != 0)
        return false;
    uint64_t w = v << (8 * (8 - n));  // as eight digits, the first ones zero
    w = w * 10 + (w >> 8);
    w = ((w & 0x000000ff000000ffull) * (100 + (1000000ull << 32)) +
         ((w >> 16) & 0x000000ff000000ffull) * (1 + (10000ull << 32))) >>
        32;
    out = int64_t(w);
    return true;
}

// dmesg's own "[%5lu.%06lu]" at p[0, 14), read as two words: blanks, then at least one digit,
// before the point. kNoTime for anything else.
inline int64_t fixed_dmesg_stamp(const char* p) {
    uint64_t head = 0, tail = 0;
    std::memcpy(&head, p, 8);  // little-endian: the first byte in the lowest
    std::memcpy(&tail, p + 6, 8);
    const uint64_t secs = (head >> 8) & 0xffffffffffull;
    const uint64_t t = secs ^ 0x2020202020ull;  // a blank's byte becomes zero
    const uint64_t blanks = ~(((t & 0x7f7f7f7f7full) + 0x7f7f7f7f7full) | t) & 0x8080808080ull;
    const int n = __builtin_popcountll(blanks);
    if (n > 4 || blanks != (((1ull << (8 * n)) - 1) & 0x8080808080ull)) return kNoTime;
    int64_t seconds = 0, micros = 0;
    if (!word_digits(secs | (blanks >> 3), 5, seconds) ||
        !word_digits((tail >> 8) & 0xffffffffffffull, 6, micros))
        return kNoTime;
    return seconds * 1000000 + micros;
}

// A dmesg stamp "[seconds.micros]" at the start of text[0, len), as microseconds; kNoTime when
// there is none. Inline: with a time window or JSON the reader calls it once a line.
inline int64_t read_dmesg_stamp(const char* p, size_t len) {
    static const int64_t kScale[7] = {1000000, 100000, 10000, 1000, 100, 10, 1};
    if (len >= 14 && p[0] == '[' && p[6] == '.' && p[13] == ']') {
        int64_t stamp = fixed_dmesg_stamp(p);
        if (stamp != kNoTime) return stamp;
    }
    int64_t micros = 0;
    const char* end = p + len;
    if (p == end || *p != '[') return kNoTime;
    while (++p < end && *p == ' ') {
    }
    const char* digits = p;
    int64_t seconds = 0;
    micros = 0;
    for (; p < end && unsigned(*p - '0') < 10u && p - digits < 12; ++p)
        seconds = seconds * 10 + (*p - '0');
    if (p == digits || p == end) return kNoTime;
    if (*p == '.' || *p == ',') {
        const char* fraction = ++p;
        for (; p < end && unsigned(*p - '0') < 10u; ++p)
            if (p - fraction < 6) micros = micros * 10 + (*p - '0');
        const long n = p - fraction < 6 ? long(p - fraction) : 6;
        if (n == 0) return kNoTime;
        micros *= kScale[n];
    }
    return p < end && *p == ']' ? seconds * 1000000 + micros : kNoTime;
}

// The current time.
int64_t time_now();

// Writes `usec` as local time "2026-12-22T10:00:02.000000+00:00" (32 bytes) into `out`; false
// when the system cannot tell the local time.
struct TimeText {
    int64_t second = INT64_MIN;  // the second the text holds
    char text[40] = {};
    size_t len = 0;
};
bool format_time(int64_t usec, TimeText& cache);
