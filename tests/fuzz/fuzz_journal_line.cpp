// A journal entry as kernel-log lines, on arbitrary message bytes and times: every line starts
// with the date of dmesg's ISO form and a blank and ends in its only line feed, and the parts
// after the dates, joined with line feeds, give the message back.
//
// Input: 8 bytes of realtime (little-endian microseconds, kept below the year 10000), the message.
#include <cstdint>
#include <cstring>
#include <string>

#include "app/log/sources/journal_line.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr uint64_t kYear9999 = 253402300799ull * 1000000;

bool digits(const std::string& s, size_t at, size_t n) {
    for (size_t i = at; i < at + n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// "YYYY-MM-DDThh:mm:ss,uuuuuu+hh:mm" with the microseconds of `usec`.
bool date_form(const std::string& d, uint64_t usec) {
    if (d.size() != 32) return false;
    const char* shape = "dddd-dd-ddTdd:dd:dd,dddddd?dd:dd";
    for (size_t i = 0; i < 32; ++i) {
        if (shape[i] == 'd' && !digits(d, i, 1)) return false;
        if (shape[i] == '?' && d[i] != '+' && d[i] != '-') return false;
        if (shape[i] != 'd' && shape[i] != '?' && d[i] != shape[i]) return false;
    }
    return std::stoul(d.substr(20, 6)) == usec % 1000000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint64_t usec = 0;
    for (int i = 0; i < 8; ++i) usec |= uint64_t(fuzz::take_byte(data, size)) << (8 * i);
    usec %= kYear9999;
    std::string message(reinterpret_cast<const char*>(data), size);
    JournalEntry e;
    e.realtime_usec = usec;
    e.message = message.data();
    e.len = message.size();
    JournalDate date;
    std::string out;
    journal_entry_lines(e, date, out);

    FUZZ_CHECK(!out.empty() && out.back() == '\n');
    std::string joined, first_date;
    for (size_t at = 0; at < out.size();) {
        size_t nl = out.find('\n', at);
        FUZZ_CHECK(nl != std::string::npos && nl - at >= 33);
        std::string line = out.substr(at, nl - at);
        if (first_date.empty()) first_date = line.substr(0, 32);
        FUZZ_CHECK(line.compare(0, 32, first_date) == 0 && line[32] == ' ');
        if (at > 0) joined += '\n';
        joined += line.substr(33);
        at = nl + 1;
    }
    FUZZ_CHECK(date_form(first_date, usec));
    std::string want = message;
    if (!want.empty() && want.back() == '\n') want.pop_back();
    FUZZ_CHECK(joined == want);
    return 0;
}
