// The kernel's own priority of a log line, beside the keyword rule: where a line carries it (the
// "FACILITY:LEVEL : " prefix of `dmesg --decode`, or a syslog "<N>" at the start of a file line),
// and how it and the keywords decide the line's level as --prio chooses.
#pragma once

#include <cstddef>
#include <string>

// Where levels come from (--prio).
enum class Prio { keywords, kernel, both };

// The priority prefix that the lines of a source carry.
enum class LinePrefix {
    none,     // no priority: the keyword rule
    decoded,  // dmesg --decode's "kern  :warn  : ", taken off the line
    syslog,   // "<N>" with N from 0 to 191, level N mod 8; part of the line's text
};

// Reads --prio's value ("keywords", "kernel" or "both"); false for any other word.
bool prio_of(const std::string& word, Prio& prio);

// The prefix at the start of a line, p[0, avail): `rank` gets its level, or -1 when the line has
// no well-formed prefix. Returns how many bytes to take off the line (the whole prefix for
// `decoded`, else 0), or -1 when the bytes cannot tell yet and more may come (`at_eof` false).
long read_line_prefix(LinePrefix kind, const char* p, size_t avail, bool at_eof, int& rank);

// The rank of dmesg's usual prefix, both names padded to six ("kern  :warn  : "), from the 15
// bytes at p whose colons and final blank are in place; -1 when it is not that shape.
int padded_prefix_rank(const char* p);

// read_line_prefix, with the hot case first: nearly every line of dmesg --decode is padded.
inline long read_line_prefix_fast(LinePrefix kind, const char* p, size_t avail, bool at_eof,
                                  int& rank) {
    if (kind == LinePrefix::decoded && avail >= 15 && p[6] == ':' && p[13] == ':' && p[14] == ' ') {
        rank = padded_prefix_rank(p);
        if (rank >= 0) return 15;
    }
    return read_line_prefix(kind, p, avail, at_eof, rank);
}

// The level a line is shown and filtered with: from its keywords, or the kernel's level where
// the line carries one (kernel_rank >= 0), or the more severe of the two.
inline int deciding_rank(Prio prio, int keyword_rank, int kernel_rank) {
    if (prio == Prio::keywords || kernel_rank < 0) return keyword_rank;
    if (prio == Prio::kernel) return kernel_rank;
    return kernel_rank < keyword_rank ? kernel_rank : keyword_rank;
}
