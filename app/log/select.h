// Which pieces of the kernel log are kept: the level, word and pattern filters and the tail limit,
// applied to each piece as it is read so that only the lines the tail can show are stored.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/log/kernel_prio.h"
#include "app/log/lines.h"
#include "app/log/query.h"
#include "app/log/severity.h"
#include "app/log/time/line_clock.h"

// Whether the word w[0, m) starts at s, bytes compared after tolower on both sides. Inline: the
// reader's word scan calls it at every candidate position.
inline bool word_at(const uint8_t* s, const uint8_t* w, size_t m) {
    for (size_t j = 0; j < m; ++j)
        if (ascii_lower(s[j]) != ascii_lower(w[j])) return false;
    return true;
}

// Case-insensitive search of the word w[0, m) at every start position of s[0, n).
bool contains_word(const uint8_t* s, size_t n, const uint8_t* w, size_t m);

// Selects what a read gives into `log` as `query` asks, keeping at most the last `tail` lines.
struct Selector {
    const LogQuery& query;
    KernelLog& log;
    size_t tail = query.tail;              // the follow's printer keeps every line until printed
    LinePrefix prefix = LinePrefix::none;  // the priority prefix the source's lines carry
    bool line_start = true;                // the next byte read starts a line
    int8_t kernel_rank = -1;               // the kernel's level of the current line, or -1
    int8_t message_rank = -1;   // decoded: the level of the last line that carried a prefix
    bool grep_by_word = false;  // the word scan that passed the piece decides --grep for it
    const bool timed = query.wants_time();  // each line's time is read, into `clock`
    LineClock clock{};
    bool past_until = false;  // a line later than the window's end was read

    // At a line start p[0, avail): reads the line's prefix into kernel_rank and sets `taken` to
    // how many bytes (at most avail) to take off the line; false when more input is needed
    // first. dmesg --decode prints a message's continuation lines without a prefix after its
    // first line: they take that line's level. Inline: the reader calls it once a line.
    bool begin_line(const char* p, size_t avail, bool at_eof, size_t& taken) {
        int rank = -1;
        long skip = read_line_prefix_fast(prefix, p, avail, at_eof, rank);
        if (skip < 0) return false;
        taken = size_t(skip) < avail ? size_t(skip) : avail;
        kernel_rank = int8_t(rank);
        if (prefix == LinePrefix::decoded) {
            if (rank >= 0) message_rank = kernel_rank;
            else kernel_rank = message_rank;
        }
        line_start = false;
        return true;
    }

    bool has_word() const { return query.filter && !query.filter->empty(); }

    // Whether the piece p[0, n) lies inside the time window; reads the time of a line at its
    // start (a line without one keeps the time of the line before). A line before the first
    // time read is inside only when the query has no window.
    bool in_window(const char* p, size_t n) {
        if (clock.new_line) clock.read(p, n);
        clock.new_line = p[n - 1] == '\n';
        const int64_t t = clock.line;
        if (t == kNoTime) return !query.has_window();
        if (query.until && t > *query.until) {
            past_until = true;
            return false;
        }
        return !query.since || t >= *query.since;
    }

    // One piece p[0, n) read: counts it, notes whether the next byte starts a line, and tells
    // whether the piece lies inside the time window (then counted in log.total too). Inline: the
    // reader calls it once a piece.
    bool count_piece(const char* p, size_t n) {
        ++log.read;
        line_start = p[n - 1] == '\n';
        if (timed && !in_window(p, n)) return false;
        ++log.total;
        return true;
    }

    // One piece of `n` bytes read: counts it, drops what follows a zero byte, applies both
    // filters. The text must stay readable for 16 bytes past n.
    void take_piece(const char* p, size_t n);

    // A counted piece that passed the word filter (or has no word to pass): keeps it when its
    // level, as `query.prio` decides it, is high enough and it passes the query's patterns.
    void keep_if_severe(const char* text, size_t len);

    // After the last piece: the last min(tail, kept) kept pieces into log.shown, oldest first,
    // each with its level decided.
    void finish();

    // Whether a piece's level passes the level filter.
    bool severe(const char* text, size_t len) const;

    // Stores a kept piece in the newer generation, starting a new one when that is full.
    void keep(const char* text, size_t len);
};

// Sets the level of a piece that is to be shown, from its keywords and the kernel's level as
// `prio` says.
void decide_rank(LogLine& line, Prio prio);
