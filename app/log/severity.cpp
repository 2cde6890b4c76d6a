#include "app/log/severity.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const char* const levels[8] = {"emerg", "alert", "crit", "err", "warn", "notice", "info", "debug"};

const char* const level_colours[8] = {"\x1b[1;31m", "\x1b[1;31m", "\x1b[1;31m", "\x1b[31m",
                                      "\x1b[33m",   "\x1b[36m",   "\x1b[0m",    "\x1b[0m"};

namespace {

constexpr size_t kClassifyMax = 1023;

struct Keyword {
    const char* word;
    uint8_t len;
    uint8_t rank;
};

// The keyword groups in rank order; a line's rank is the lowest rank of any keyword it holds,
// which is the first group that matches. "critical" is covered by "crit".
constexpr Keyword kKeywords[] = {
    {"emerg", 5, 0}, {"panic", 5, 0},  {"alert", 5, 1}, {"crit", 4, 2},
    {"error", 5, 3}, {"failed", 6, 3}, {"oops", 4, 3},  {"bug", 3, 3},
    {"warn", 4, 4},  {"notice", 6, 5}, {"info", 4, 6},
};
constexpr int kKeywordCount = int(sizeof kKeywords / sizeof kKeywords[0]);
constexpr size_t kLongestKeyword = 6;

// For every pair of raw bytes, the keyword (index + 1) whose first two letters they spell in any
// case; no two keywords share a pair, so one lookup per position finds the only candidate. The
// lower-casing table is the same as ascii_lower, one load per byte on the hottest loop.
struct PairTable {
    uint8_t pair[65536];
    uint8_t lower[256];
    PairTable() {
        for (int c = 0; c < 256; ++c) lower[c] = ascii_lower(static_cast<unsigned char>(c));
        std::memset(pair, 0, sizeof pair);
        for (int k = 0; k < kKeywordCount; ++k) {
            int a = (unsigned char)kKeywords[k].word[0], b = (unsigned char)kKeywords[k].word[1];
            for (int x : {a, a - 32})
                for (int y : {b, b - 32}) pair[x | y << 8] = uint8_t(k + 1);
        }
    }
};

const PairTable& pair_table() {
    static const PairTable t;
    return t;
}

bool rest_matches(const uint8_t* s, const Keyword& kw, const uint8_t* lower) {
    for (size_t j = 2; j < kw.len; ++j)
        if (lower[s[j]] != uint8_t(kw.word[j])) return false;
    return true;
}

// The lowest rank of a keyword of rank <= ceiling found in s[0, n), or ceiling + 1 when none;
// the scan stops as soon as a rank <= stop_at is found.
int scan_keywords(const uint8_t* s, size_t n, int ceiling, int stop_at) {
    const PairTable& t = pair_table();
    int best = ceiling + 1;
    for (size_t i = 0; i + 2 < n; ++i) {
        unsigned k = t.pair[s[i] | s[i + 1] << 8];
        if (k == 0) continue;
        const Keyword& kw = kKeywords[k - 1];
        if (kw.rank >= best || i + kw.len > n || !rest_matches(s + i, kw, t.lower)) continue;
        best = kw.rank;
        if (best <= stop_at) break;
    }
    return best;
}

#if defined(__SSE2__)
// The first two letters of every keyword, each spread over a whole register.
struct PairRegisters {
    __m128i first[kKeywordCount], second[kKeywordCount];
    PairRegisters() {
        for (int k = 0; k < kKeywordCount; ++k) {
            first[k] = _mm_set1_epi8(kKeywords[k].word[0]);
            second[k] = _mm_set1_epi8(kKeywords[k].word[1]);
        }
    }
};

// Whether s[0, n) holds a keyword of rank <= ceiling; the same answer as scan_keywords, found 16
// positions at a time. Reads up to 14 bytes past n.
bool has_keyword_upto(const uint8_t* s, size_t n, int ceiling) {
    if (n < 3) return false;
    static const PairRegisters pairs;
    int count = 0;
    while (count < kKeywordCount && kKeywords[count].rank <= ceiling) ++count;
    const __m128i fold = _mm_set1_epi8(0x20);
    size_t last = n - 3;
    for (size_t i = 0; i <= last; i += 16) {
        // A byte that lower-cases to a letter c has b | 0x20 == c: the hits are a superset.
        __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), fold);
        __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 1)),
                                 fold);
        __m128i hit = _mm_setzero_si128();
        for (int k = 0; k < count; ++k)
            hit = _mm_or_si128(hit, _mm_and_si128(_mm_cmpeq_epi8(a, pairs.first[k]),
                                                  _mm_cmpeq_epi8(b, pairs.second[k])));
        unsigned mask = unsigned(_mm_movemask_epi8(hit));
        if (last - i < 15) mask &= (2u << (last - i)) - 1;
        for (; mask; mask &= mask - 1) {
            size_t at = i + unsigned(__builtin_ctz(mask));
            size_t span = n - at < kLongestKeyword ? n - at : kLongestKeyword;
            if (scan_keywords(s + at, span, ceiling, ceiling) <= ceiling) return true;
        }
    }
    return false;
}
#else
bool has_keyword_upto(const uint8_t* s, size_t n, int ceiling) {
    return scan_keywords(s, n, ceiling, ceiling) <= ceiling;
}
#endif

}  // namespace

int guess_level_n(const char* text, size_t len) {
    size_t n = len < kClassifyMax ? len : kClassifyMax;
    return scan_keywords(reinterpret_cast<const uint8_t*>(text), n, 6, 0);
}

int guess_level(const char* line) {
    const void* end = std::memchr(line, 0, kClassifyMax);
    size_t n = end ? size_t(static_cast<const char*>(end) - line) : kClassifyMax;
    return guess_level_n(line, n);
}

int level_rank(const std::string& name) {
    for (int r = 0; r < 8; ++r)
        if (name == levels[r]) return r;
    return -1;
}

bool severe_enough(const char* text, size_t len, int min_level) {
    if (min_level >= 7) return true;  // "debug" lets every line through
    size_t n = len < kClassifyMax ? len : kClassifyMax;
    return has_keyword_upto(reinterpret_cast<const uint8_t*>(text), n, min_level);
}
