/*
 * Turns written dates into microseconds since the epoch, and such times back into text. A Scan
 * moves along the input while the readers fill a Civil; once valid has passed it, epoch_usec
 * converts it, by calendar arithmetic when it names an offset and through mktime when it is local.
 * read_time_arg wants the whole text to match, while read_line_time ignores what follows the date.
 * The caller's LocalHour and TimeText carry the last hour and second between calls, so that lines
 * close in time share one conversion.
 */
#include "app/log/time/log_time.h"

#include <chrono>
#include <cstdint>
#include <cstdio>

#include "framework/platform.h"

namespace {

constexpr int64_t kUsec = 1000000;
constexpr int64_t kDay = 86400;

// A date and time of day as written, with its offset from UTC when it names one.
struct Civil {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int64_t usec = 0;
    bool has_offset = false;
    int64_t offset = 0;  // seconds east of UTC
};

// A cursor over text[0, len) that never reads past its end.
struct Scan {
    const char* p;
    const char* end;
    bool at(char c) const { return p < end && *p == c; }
    bool digit() const { return p < end && *p >= '0' && *p <= '9'; }
    bool take(char c) {
        if (!at(c)) return false;
        ++p;
        return true;
    }
    // Exactly n digits.
    bool number(int n, int& out) {
        // Nothing is consumed or stored unless all n digits are there.
        if (end - p < n) return false;
        int v = 0;
        for (int i = 0; i < n; ++i) {
            if (p[i] < '0' || p[i] > '9') return false;
            v = v * 10 + (p[i] - '0');
        }
        p += n;
        out = v;
        return true;
    }
    // Matches when the word ends exactly where the text does: for "min", both "m" and "mins" fail.
    // The cursor moves on a match alone.
    bool rest_is(const char* word) {
        const char* q = p;
        for (; *word; ++word, ++q)
            if (q == end || *q != *word) return false;
        if (q != end) return false;
        p = q;
        return true;
    }
};

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

bool valid(const Civil& c) {
    // The month is checked before days_in_month uses it as an index. Second 60 admits a leap
    // second, which comes out as the first second of the next minute.
    return c.month >= 1 && c.month <= 12 && c.day >= 1 && c.day <= days_in_month(c.year, c.month) &&
           c.hour < 24 && c.minute < 60 && c.second <= 60;
}

// Days from 1970-01-01 to the date, in the proleptic Gregorian calendar.
int64_t days_from_civil(int64_t y, int m, int d) {
    // Years run from March here, so that the leap day is the last of its year; January and
    // February count to the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Months from March follow a pattern of 153 days in five: for 1 May, (153 * 2 + 2) / 5 = 61,
    // the days of March and April.
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the days in 400 years, and 719468 those from 0000-03-01 to 1970-01-01, which makes
    // the epoch day 0.
    return era * 146097 + doe - 719468;
}

// The start of the local hour of c, through mktime once an hour.
int64_t local_hour_start(const Civil& c, LocalHour& cache) {
    // 10 o'clock on 2026-12-22 gives 2026122210. Parsed fields are not negative, so no key equals
    // the empty cache's -1.
    const int64_t key = ((int64_t(c.year) * 100 + c.month) * 100 + c.day) * 100 + c.hour;
    if (cache.key != key) {
        std::tm tm{};
        tm.tm_year = c.year - 1900;
        tm.tm_mon = c.month - 1;
        tm.tm_mday = c.day;
        tm.tm_hour = c.hour;
        // Leaves it to mktime to find whether summer time holds at that date.
        tm.tm_isdst = -1;
        cache.start = int64_t(std::mktime(&tm));
        cache.key = key;
    }
    return cache.start;
}

int64_t epoch_usec(const Civil& c, LocalHour& cache) {
    const int64_t in_hour = int64_t(c.minute) * 60 + c.second;
    int64_t seconds;
    if (c.has_offset)
        seconds = days_from_civil(c.year, c.month, c.day) * kDay + int64_t(c.hour) * 3600 +
                  in_hour - c.offset;
    else seconds = local_hour_start(c, cache) + in_hour;
    return seconds * kUsec + c.usec;
}

// "," or "." and one or more digits; the first six are the microseconds. Every line's stamp
// has one: no division on the way.
bool read_fraction(Scan& s, Civil& c) {
    // Indexed by the digits read: ".25" gives v = 25 and n = 2, so 25 * 10000 = 250000
    // microseconds.
    static const int64_t kScale[7] = {1000000, 100000, 10000, 1000, 100, 10, 1};
    if (!s.at(',') && !s.at('.')) return true;
    ++s.p;
    if (!s.digit()) return false;
    int n = 0;
    int64_t v = 0;
    // Digits after the sixth are passed over without rounding, so that the cursor still reaches
    // the offset.
    for (; s.digit(); ++s.p)
        if (n < 6) v = v * 10 + (*s.p - '0'), ++n;
    c.usec = v * kScale[n];
    return true;
}

// "Z", "+01:00", "+0100" or nothing.
bool read_offset(Scan& s, Civil& c) {
    if (s.take('Z') || s.take('z')) {
        c.has_offset = true;
        return true;
    }
    if (!s.at('+') && !s.at('-')) return true;
    // East is positive, and epoch_usec subtracts it: "+01:30" is 5400 seconds, so 10:00 there is
    // 08:30 UTC.
    const int64_t sign = *s.p++ == '-' ? -1 : 1;
    int h = 0, m = 0;
    if (!s.number(2, h)) return false;
    s.take(':');
    if (!s.number(2, m) || h > 23 || m > 59) return false;
    c.has_offset = true;
    c.offset = sign * (int64_t(h) * 3600 + m * 60);
    return true;
}

// "HH:MM" or "HH:MM:SS" with a fraction after the seconds.
bool read_clock(Scan& s, Civil& c, bool need_seconds) {
    if (!s.number(2, c.hour) || !s.take(':') || !s.number(2, c.minute)) return false;
    if (!s.take(':')) return !need_seconds;
    return s.number(2, c.second) && read_fraction(s, c);
}

// "YYYY-MM-DD", then a blank or "T" and the time of day (which a line's date must have), then
// an offset.
bool read_iso(Scan& s, Civil& c, bool line) {
    if (!s.number(4, c.year) || !s.take('-') || !s.number(2, c.month) || !s.take('-') ||
        !s.number(2, c.day))
        return false;
    bool sep = s.at('T') || s.at('t') || s.at(' ');
    // The length test keeps p[1] inside the text. With no digit after the separator there is no
    // time of day: a line's date fails, and an argument leaves the separator unread, which
    // read_time_arg refuses.
    if (sep && s.end - s.p > 1 && s.p[1] >= '0' && s.p[1] <= '9') {
        ++s.p;
        if (!read_clock(s, c, line)) return false;
    } else if (line) {
        return false;
    }
    return read_offset(s, c) && valid(c);
}

int month_of(const char* p) {
    static const char names[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    for (int m = 0; m < 12; ++m)
        if (p[0] == names[3 * m] && p[1] == names[3 * m + 1] && p[2] == names[3 * m + 2])
            return m + 1;
    return 0;
}

int local_year(int64_t usec) {
    std::tm tm{};
    long offset = 0;
    time_t second = time_t(usec / kUsec);
    return bk_local_time(second, tm, offset) ? tm.tm_year + 1900 : 1970;
}

// "Dec 22 10:00:02" ("Dec  2" for a one-digit day) in the latest year that puts it no later
// than `now`.
int64_t read_syslog_date(Scan& s, int64_t now, LocalHour& cache) {
    Civil c;
    // The length is tested first because month_of reads three bytes unchecked.
    if (s.end - s.p < 4 || (c.month = month_of(s.p)) == 0 || s.p[3] != ' ') return kNoTime;
    s.p += 4;
    s.take(' ');
    if (!s.digit()) return kNoTime;
    c.day = *s.p++ - '0';
    if (s.digit()) c.day = c.day * 10 + (*s.p++ - '0');
    if (!s.take(' ') || !read_clock(s, c, true)) return kNoTime;
    const int year = local_year(now);
    // The date names no year, so later ones are tried first: on 5 January 2026, "Dec 22" lies
    // ahead in 2026 and falls to 2025. Eight years are enough for Feb 29 even across 2100, which
    // is no leap year: from 2103 the loop still reaches 2096.
    for (c.year = year; c.year > year - 8; --c.year) {
        if (!valid(c)) continue;
        int64_t t = epoch_usec(c, cache);
        if (t <= now) return t;
    }
    return kNoTime;
}

// A syslog "<N>" prefix, taken when there is one.
void skip_priority(Scan& s) {
    // Works on a copy, so a "<" that opens no complete prefix leaves the caller's cursor in place.
    Scan q = s;
    if (!q.take('<')) return;
    int n = 0;
    while (q.digit() && n < 3) ++q.p, ++n;
    if (n > 0 && q.take('>')) s = q;
}

int64_t local_midnight(int64_t now, int days_back) {
    std::tm tm{};
    long offset = 0;
    if (!bk_local_time(time_t(now / kUsec), tm, offset)) return kNoTime;
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    // May reach zero, which mktime turns into the last day of the month before.
    tm.tm_mday -= days_back;
    tm.tm_isdst = -1;
    return int64_t(std::mktime(&tm)) * kUsec;
}

// "-N" with a unit s, min, h or d.
bool read_relative(Scan& s, int64_t now, int64_t& out) {
    if (!s.take('-') || !s.digit()) return false;
    int64_t n = 0;
    // Nine digits at most keep n itself from overflowing; the product with the unit is checked
    // below.
    for (int digits = 0; s.digit(); ++s.p)
        if (++digits > 9) return false;
        else n = n * 10 + (*s.p - '0');
    const struct {
        const char* unit;
        int64_t seconds;
    } units[] = {{"s", 1}, {"min", 60}, {"h", 3600}, {"d", kDay}};
    for (const auto& u : units)
        if (Scan(s).rest_is(u.unit)) {
            // Further back than any clock can say (and than 64 bits of microseconds hold).
            if (n > INT64_MAX / 2 / (u.seconds * kUsec)) return false;
            // "-2h" is 2 * 3600 * 1000000 = 7200000000 microseconds before `now`.
            out = now - n * u.seconds * kUsec;
            return true;
        }
    return false;
}

}  // namespace

bool read_time_arg(const std::string& text, int64_t now, int64_t& out) {
    Scan s{text.data(), text.data() + text.size()};
    if (text == "now") out = now;
    else if (text == "today") out = local_midnight(now, 0);
    else if (text == "yesterday") out = local_midnight(now, 1);
    else if (s.at('-')) return read_relative(s, now, out);
    else {
        Civil c;
        LocalHour cache;
        if (!read_iso(s, c, false) || s.p != s.end) return false;
        out = epoch_usec(c, cache);
    }
    // Also catches a midnight that local_midnight could not find.
    return out != kNoTime;
}

int64_t read_line_time(const char* text, size_t len, int64_t now, LocalHour& cache) {
    Scan s{text, text + len};
    skip_priority(s);
    // The first character decides: a digit commits to the ISO form, with no second try as a syslog
    // date.
    if (s.digit()) {
        Civil c;
        return read_iso(s, c, true) ? epoch_usec(c, cache) : kNoTime;
    }
    return read_syslog_date(s, now, cache);
}

int64_t time_now() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

bool format_time(int64_t usec, TimeText& cache) {
    // Rounds down, where division rounds towards zero: -1 belongs to second -1 with 999999
    // microseconds, which keeps the micros below from going negative.
    int64_t second = usec / kUsec - (usec % kUsec < 0 ? 1 : 0);
    if (second != cache.second) {
        cache.second = second;
        // Stays zero on failure, so later calls for the same second fail at once without asking
        // the system again.
        cache.len = 0;
        std::tm tm{};
        long offset = 0;
        if (!bk_local_time(time_t(second), tm, offset) || tm.tm_year < -1900 ||
            tm.tm_year > 9999 - 1900)
            return false;
        offset /= 60;
        // The sign is taken before the split into hours and minutes: -30 minutes has zero hours,
        // which would lose it.
        const char sign = offset < 0 ? '-' : '+';
        if (offset < 0) offset = -offset;
        int n = std::snprintf(cache.text, sizeof cache.text,
                              "%04d-%02d-%02dT%02d:%02d:%02d.000000%c%02ld:%02ld",
                              tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                              tm.tm_sec, sign, offset / 60, offset % 60);
        cache.len = n == 32 ? 32 : 0;
    }
    if (cache.len == 0) return false;
    int64_t micros = usec - second * kUsec;
    // The six digits after the point stand at 20 to 25. They are rewritten on each successful
    // call, since the cached text is shared by the whole second.
    for (int i = 25; i >= 20; --i, micros /= 10) cache.text[i] = char('0' + micros % 10);
    return true;
}
