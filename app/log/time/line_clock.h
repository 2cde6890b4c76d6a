// The time of the line under way as a source's lines carry it, read at each line start only
// where the query asks for times (a time window or JSON).
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/log/time/log_time.h"

// Where a source's lines carry their time.
enum class TimeForm {
    text,   // a leading date: RFC 3339 / ISO 8601, after "<N>" too, or a syslog date
    dmesg,  // dmesg's ISO date, or its "[seconds.micros]" since `boot`
    given,  // set by the source for the lines it takes (`given`): the journal's entries
};

struct LineClock {
    TimeForm form = TimeForm::text;
    int64_t boot = kNoTime;   // dmesg: when the system started
    int64_t given = kNoTime;  // given: the time of the lines being taken
    int64_t now = time_now();
    int64_t line = kNoTime;  // the time of the line under way: of the last line that had one
    bool new_line = true;    // the next piece starts a line
    LocalHour hour;
    // At a line start: its time, or the time of the line before when it has none. Inline for
    // dmesg's stamps, read once a line.
    void read(const char* text, size_t len) {
        int64_t t = kNoTime;
        if (form == TimeForm::given) t = given;
        else if (form == TimeForm::dmesg && len > 0 && text[0] == '[') {
            int64_t stamp = boot == kNoTime ? kNoTime : read_dmesg_stamp(text, len);
            if (stamp != kNoTime) t = boot + stamp;
        } else t = read_line_time(text, len, now, hour);
        if (t != kNoTime) line = t;
    }
};

// The boot time of the running system from /proc/stat's btime, as dmesg takes it; kNoTime where
// the system does not tell.
int64_t system_boot_time();
