// The kernel log: where its lines come from and how they are cut into pieces, with what survives
// the level filter, the word filter and the tail limit (severity.h classifies the lines).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/log/kernel_prio.h"
#include "app/log/severity.h"

// What to keep: the last `tail` lines of rank `min_level` or worse that contain `filter`, each
// line's level coming from where `prio` says.
struct LogSelection {
    size_t tail = 20;
    int min_level = 7;
    const std::string* filter = nullptr;  // null or empty: no word filter
    Prio prio = Prio::keywords;
};

// One stored piece of the log: its text up to its first zero byte, line end included if it has
// one, and its level, decided once when the piece is selected for showing.
struct LogLine {
    const char* text;
    size_t len;
    int8_t rank = 7;          // the level shown and filtered on
    int8_t kernel_rank = -1;  // the level the kernel gave the line, -1 when it carried none
};

// Append-only text storage in fixed blocks: stored lines never move, and the blocks are reused
// after clear() so that a short tail over a long log needs only a little memory.
struct LineArena {
    std::vector<std::unique_ptr<char[]>> blocks;
    size_t current = 0;  // block being filled
    size_t used = 0;     // bytes used in it
    const char* add(const char* text, size_t len);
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
    size_t total = 0;                 // every piece read, before any filtering
    size_t kept = 0;                  // pieces that passed the level and word filters
    std::vector<LogLine> shown;       // the last min(tail, kept) kept pieces, oldest first
    KeptLines store;                  // owns the text that `shown` points into
    std::vector<std::string> errors;  // why the log may be missing, as full messages
};

struct Selector;  // log_select.h

// Cuts bytes into pieces of at most 2047 bytes, each ending at its line end, as they are read:
// whole pieces go to a Selector at once, the bytes of an unfinished one wait for the rest.
struct PieceReader {
    std::unique_ptr<char[]> buf;
    size_t have = 0;  // bytes of the unfinished piece at the start of buf
    PieceReader();
    // One read of what `fd` has ready; each whole piece goes to `sel`. Returns the bytes read:
    // 0 at the end of input, -1 on a read error (errno tells why).
    long read_more(int fd, Selector& sel);
    // n bytes held in memory, taken as if read; each whole piece goes to `sel`.
    void take(const char* data, size_t n, Selector& sel);
    // At the end of the input: the unfinished piece, if any, goes to `sel` as the last piece.
    void end_input(Selector& sel);

private:
    void took(size_t n, Selector& sel);  // n more bytes are in buf after the unfinished piece
};

struct LogFile;  // log_file.h

// The argument lists of dmesg in the order they are tried, each only when the one before could
// not start or failed: ISO times, then plain; `extra` (such as "--follow-new") goes after each.
std::vector<std::vector<std::string>> dmesg_alternatives(const std::vector<std::string>& extra);

// The dmesg option that puts each line's priority before it when `decode`, else none.
std::vector<std::string> dmesg_decode(bool decode);

// Reads the output of the dmesg command line, else /var/log/kern.log, else (on Windows) the
// System event log, and selects from it. A log that cannot be read is empty; a dmesg that
// printed nothing and failed adds a line to `errors`.
// When the kernel's priority is wanted, dmesg is asked for it (--decode) and its prefix is taken
// off each line before the line is cut into pieces. With `kept`, a kern.log that gave the lines
// stays open in it, to be followed (kept->fd stays -1 when they came from elsewhere).
void read_kernel_log(const LogSelection& sel, KernelLog& log, LogFile* kept = nullptr);

// What the console says when every source was empty; it names the sources tried.
const char* no_log_message();
