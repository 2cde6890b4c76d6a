/*
 * Finds the btime row of /proc/stat and scales its seconds to microseconds.
 */
#include "app/log/time/line_clock.h"

#include <cstdio>
#include <cstring>

#include "framework/platform.h"

int64_t system_boot_time() {
    std::FILE* f = bk_open_file("/proc/stat", "r");
    if (!f) return kNoTime;
    char row[256];
    long long btime = -1;
    // A row over 255 bytes arrives in pieces, each tested like a row.
    while (btime < 0 && std::fgets(row, sizeof row, f))
        if (std::strncmp(row, "btime ", 6) == 0 && std::sscanf(row + 6, "%lld", &btime) != 1)
            btime = -1;
    std::fclose(f);
    return btime < 0 ? kNoTime : int64_t(btime) * 1000000;
}
