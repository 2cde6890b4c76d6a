// Which pieces of the kernel log are kept: the level filter, the word filter and the tail limit,
// applied to each piece as it is read so that only the lines the tail can show are stored.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/kernel_log.h"
#include "app/severity.h"

// Whether the word w[0, m) starts at s, bytes compared after tolower on both sides. Inline: the
// reader's word scan calls it at every candidate position.
inline bool word_at(const uint8_t* s, const uint8_t* w, size_t m) {
    for (size_t j = 0; j < m; ++j)
        if (ascii_lower(s[j]) != ascii_lower(w[j])) return false;
    return true;
}

// Case-insensitive search of the word w[0, m) at every start position of s[0, n).
bool contains_word(const uint8_t* s, size_t n, const uint8_t* w, size_t m);

struct Selector {
    const LogSelection& sel;
    KernelLog& log;

    bool has_word() const { return sel.filter && !sel.filter->empty(); }

    // One piece of `n` bytes read: counts it, drops what follows a zero byte, applies both
    // filters. The text must stay readable for 16 bytes past n.
    void take_piece(const char* p, size_t n);

    // A counted piece that passed the word filter (or has no word to pass): keeps it when its
    // severity is high enough.
    void keep_if_severe(const char* text, size_t len);

    // After the last piece: the last min(tail, kept) kept pieces into log.shown, oldest first,
    // each with its level decided.
    void finish();

    // Stores a kept piece in the newer generation, starting a new one when that is full.
    void keep(const char* text, size_t len);
};

// Sets the level of a piece that is to be shown, from its keywords.
void decide_rank(LogLine& line);
