// The times the console gives lines, as the tests expect them: RFC 3339 local time with
// microseconds and offset, and plain dmesg's "[seconds.micros]" after the boot time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace support {

// "2026-12-22T10:00:02.000000+00:00" for `usec` since the epoch, in the local time of TZ.
inline std::string rfc3339_local(int64_t usec) {
    time_t second = time_t(usec / 1000000);
    std::tm tm{};
    localtime_r(&second, &tm);
    long offset = tm.tm_gmtoff / 60;
    char sign = offset < 0 ? '-' : '+';
    if (offset < 0) offset = -offset;
    char s[64];
    std::snprintf(s, sizeof s, "%04d-%02d-%02dT%02d:%02d:%02d.%06lld%c%02ld:%02ld",
                  tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<long long>(usec % 1000000), sign, offset / 60, offset % 60);
    return s;
}

// The boot time from /proc/stat's btime, in microseconds.
inline int64_t boot_usec() {
    std::ifstream stat("/proc/stat");
    for (std::string word; stat >> word;)
        if (word == "btime") {
            long long seconds = 0;
            stat >> seconds;
            return seconds * 1000000;
        }
    return 0;
}

// The "time" of a plain dmesg line "[seconds.micros] ...": null for one without the stamp.
inline nlohmann::json dmesg_time(const std::string& text) {
    unsigned micros = 0;
    long long whole = 0;
    if (text.empty() || text[0] != '[' ||
        std::sscanf(text.c_str(), "[ %lld.%6u]", &whole, &micros) != 2)
        return nullptr;
    return rfc3339_local(boot_usec() + whole * 1000000 + micros);
}

// A JSON object of a shown line with its "time" as a plain dmesg line gives it.
inline nlohmann::json with_dmesg_time(nlohmann::json o) {
    o["time"] = dmesg_time(o["text"].get<std::string>());
    return o;
}

}  // namespace support
