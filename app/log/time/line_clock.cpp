#include "app/log/time/line_clock.h"

#include <cstdio>
#include <cstring>

#include "framework/platform.h"

void LineClock::read(const char* text, size_t len) {
    int64_t t = kNoTime;
    if (form == TimeForm::given) t = given;
    else if (form == TimeForm::dmesg && len > 0 && text[0] == '[') {
        int64_t stamp = boot == kNoTime ? kNoTime : read_dmesg_stamp(text, len);
        if (stamp != kNoTime) t = boot + stamp;
    } else t = read_line_time(text, len, now, hour);
    if (t != kNoTime) line = t;
}

int64_t system_boot_time() {
    std::FILE* f = bk_open_file("/proc/stat", "r");
    if (!f) return kNoTime;
    char row[256];
    long long btime = -1;
    while (btime < 0 && std::fgets(row, sizeof row, f))
        if (std::strncmp(row, "btime ", 6) == 0 && std::sscanf(row + 6, "%lld", &btime) != 1)
            btime = -1;
    std::fclose(f);
    return btime < 0 ? kNoTime : int64_t(btime) * 1000000;
}
