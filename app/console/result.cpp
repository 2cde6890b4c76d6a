#include "app/console/result.h"

#include <cstdio>

#include "app/log/severity.h"

void print_result(const Result& r) {
    std::fwrite(r.output.data(), 1, r.output.size(), stdout);
    std::fflush(stdout);
    for (const std::string& line : r.errors) std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

Result mock_result() {
    static const char* const lines[] = {
        "[    1.234567] info: EXT4-fs (sda1): mounted filesystem with ordered data mode\n",
        "[    2.345678] notice: audit: backlog limit exceeded\n",
        "[    3.456789] warning: CPU0: temperature above threshold\n",
        "[    4.567890] ata1.00: error: device failed to respond\n",
        "[    5.678901] Kernel panic - not syncing: VFS: unable to mount root fs\n",
    };
    Result r;
    r.output = "kernel log: 5 line(s) shown of 5 total\n";
    r.ranks.push_back(-1);
    for (const char* line : lines) {
        int rank = guess_level(line);
        r.output += fmt("%s[%s] %s\x1b[0m", level_colours[rank], levels[rank], line);
        r.ranks.push_back(int8_t(rank));
    }
    r.output += "example kernel log, 5 lines info..emerg\n";
    r.ranks.push_back(-1);
    return r;
}
