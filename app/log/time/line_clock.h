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
    // At a line start: its time, or the time of the line before when it has none.
    void read(const char* text, size_t len);
};

// The boot time of the running system from /proc/stat's btime, as dmesg takes it; kNoTime where
// the system does not tell.
int64_t system_boot_time();
