// Times read and written, on arbitrary bytes and instants: a time written as RFC 3339 reads back
// as the same instant (as --since's TIME and as a line's leading date), and reading a line's
// time, a dmesg stamp or a TIME never reads past its input, whatever the bytes.
//
// Input: one byte choosing the time zone, 8 bytes of an instant (little-endian microseconds, kept
// between the years 1970 and 9999), then the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "app/log/time/log_time.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int64_t kYear9999 = 253402214400ll * 1000000;  // 9999-12-31T00:00:00Z

const char* const kZones[] = {"UTC", "CET-1CEST,M3.5.0,M10.5.0/3", "<-0530>5:30",
                              "AEST-10AEDT,M10.1.0,M4.1.0/3"};

// The text in a buffer of its exact size, so that a read past it is an overflow the sanitizer
// reports.
std::unique_ptr<char[]> exact_copy(const std::string& text) {
    std::unique_ptr<char[]> copy(new char[text.empty() ? 1 : text.size()]);
    std::memcpy(copy.get(), text.data(), text.size());
    return copy;
}

void check_round_trip(int64_t usec) {
    TimeText text;
    FUZZ_CHECK(format_time(usec, text) && text.len == 32);
    const std::string written(text.text, text.len);
    int64_t back = kNoTime;
    FUZZ_CHECK(read_time_arg(written, 0, back) && back == usec);
    const std::string line = written + " kernel: a message";
    LocalHour cache;
    FUZZ_CHECK(read_line_time(line.data(), line.size(), 0, cache) == usec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setenv("TZ", kZones[fuzz::take_byte(data, size) % 4], 1);
    tzset();
    uint64_t raw = 0;
    for (int i = 0; i < 8; ++i) raw |= uint64_t(fuzz::take_byte(data, size)) << (8 * i);
    check_round_trip(int64_t(raw % uint64_t(kYear9999)));

    const std::string text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<char[]> copy = exact_copy(text);
    LocalHour cache;
    const int64_t now = 1797933600ll * 1000000;
    int64_t t = read_line_time(copy.get(), size, now, cache);
    (void)read_dmesg_stamp(copy.get(), size);
    int64_t arg = kNoTime;
    if (read_time_arg(text, now, arg) && text.find_first_of("Zz+") != std::string::npos &&
        text.size() > 18) {
        // A TIME with its offset names one instant, whatever the zone: the same as a line's date.
        FUZZ_CHECK(t == kNoTime || t == arg);
    }
    return 0;
}
