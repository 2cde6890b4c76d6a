// The records of read lines: one stored piece, the storage of kept pieces, and what a read kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/log/time/log_time.h"

// One stored piece of the log: its text up to its first zero byte, line end included if it has
// one, and its level, decided once when the piece is selected for showing.
struct LogLine {
    const char* text;
    size_t len;
    int8_t rank = 7;          // the level shown and filtered on
    int8_t kernel_rank = -1;  // the level the kernel gave the line, -1 when it carried none
    int64_t time = kNoTime;   // its line's time, read only when the query wants times
};

// Append-only text storage in fixed blocks: stored lines never move, and the blocks are reused
// after clear() so that a short tail over a long log needs only a little memory.
struct LineArena {
    std::vector<std::unique_ptr<char[]>> blocks;
    size_t current = 0;  // block being filled
    size_t used = 0;     // bytes used in it
    const char* add(const char* text, size_t len);
    char* room(size_t len);  // len bytes to fill, in one block
    void clear();
};

// Kept lines in two generations of at most `tail` lines each: when one is full the older one is
// emptied and refilled, so the last `tail` kept lines are always within the two.
struct KeptLines {
    LineArena arena[2];
    std::vector<LogLine> lines[2];
    int newer = 0;
};

// The outcome of reading and selecting.
struct KernelLog {
    size_t read = 0;                  // every piece read
    size_t total = 0;                 // every piece read inside the time window, before filtering
    size_t kept = 0;                  // pieces that passed the level and word filters
    std::vector<LogLine> shown;       // the last min(tail, kept) kept pieces, oldest first
    KeptLines store;                  // owns the text that `shown` points into
    std::vector<std::string> errors;  // why the log may be missing, as full messages
};
