#include "app/kernel_log.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif


const char* const levels[8] = {"emerg", "alert", "crit", "err", "warn", "notice", "info", "debug"};

const char* const level_colours[8] = {"\x1b[1;31m", "\x1b[1;31m", "\x1b[1;31m", "\x1b[31m",
                                      "\x1b[33m",   "\x1b[36m",   "\x1b[0m",    "\x1b[0m"};

namespace {

constexpr size_t kPieceMax = 2047;   // what a 2048-byte fgets buffer holds
constexpr size_t kClassifyMax = 1023;
constexpr size_t kReadSize = 256 * 1024;
constexpr size_t kReadStep = 128 * 1024;
constexpr size_t kReadPad = 64;      // readable slack after the data for 16-byte loads
constexpr size_t kArenaBlock = 256 * 1024;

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

// Lower-casing as tolower does in the C locale, and for every pair of raw bytes the keyword
// (index + 1) whose first two letters they spell in any case; no two keywords share a pair.
struct Tables {
    uint8_t lower[256];
    uint8_t pair[65536];
    Tables() {
        for (int c = 0; c < 256; ++c) lower[c] = uint8_t(c >= 'A' && c <= 'Z' ? c + 32 : c);
        std::memset(pair, 0, sizeof pair);
        for (size_t k = 0; k < sizeof kKeywords / sizeof kKeywords[0]; ++k) {
            int a = (unsigned char)kKeywords[k].word[0], b = (unsigned char)kKeywords[k].word[1];
            for (int x : {a, a - 32})
                for (int y : {b, b - 32}) pair[x | y << 8] = uint8_t(k + 1);
        }
    }
};

const Tables& tables() {
    static const Tables t;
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
    const Tables& t = tables();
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
// Whether s[0, n) holds a keyword of rank <= ceiling; the same answer as scan_keywords, found 16
// positions at a time. s must stay readable for kReadPad bytes past n.
bool has_keyword_upto(const uint8_t* s, size_t n, int ceiling) {
    if (n < 3) return false;
    struct Pairs {
        __m128i first[11], second[11];
        Pairs() {
            for (int k = 0; k < 11; ++k) {
                first[k] = _mm_set1_epi8(kKeywords[k].word[0]);
                second[k] = _mm_set1_epi8(kKeywords[k].word[1]);
            }
        }
    };
    static const Pairs pairs;
    int count = 0;
    while (count < 11 && kKeywords[count].rank <= ceiling) ++count;
    const __m128i fold = _mm_set1_epi8(0x20);
    size_t last = n - 3;
    for (size_t i = 0; i <= last; i += 16) {
        // A byte that lower-cases to a letter c has b | 0x20 == c: the hits are a superset.
        __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), fold);
        __m128i b =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 1)), fold);
        __m128i hit = _mm_setzero_si128();
        for (int k = 0; k < count; ++k)
            hit = _mm_or_si128(hit, _mm_and_si128(_mm_cmpeq_epi8(a, pairs.first[k]),
                                                  _mm_cmpeq_epi8(b, pairs.second[k])));
        unsigned mask = unsigned(_mm_movemask_epi8(hit));
        if (last - i < 15) mask &= (2u << (last - i)) - 1;
        for (; mask; mask &= mask - 1) {
            size_t at = i + unsigned(__builtin_ctz(mask));
            if (scan_keywords(s + at, n - at < 6 ? n - at : 6, ceiling, ceiling) <= ceiling)
                return true;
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

const char* LineArena::add(const char* text, size_t len) {
    if (blocks.empty() || used + len > kArenaBlock) {
        if (!blocks.empty()) ++current;
        if (current == blocks.size()) blocks.emplace_back(new char[kArenaBlock]);
        used = 0;
    }
    char* at = blocks[current].get() + used;
    std::memcpy(at, text, len);
    used += len;
    return at;
}

void LineArena::clear() {
    current = 0;
    used = 0;
}

namespace {

bool word_at(const uint8_t* s, const uint8_t* w, size_t m, const uint8_t* lower) {
    for (size_t j = 0; j < m; ++j)
        if (lower[s[j]] != lower[w[j]]) return false;
    return true;
}

// Case-insensitive search (tolower on both sides) of the word w[0, m) in s[0, n).
bool contains_word(const uint8_t* s, size_t n, const uint8_t* w, size_t m) {
    const uint8_t* lower = tables().lower;
    for (size_t i = 0; i + m <= n; ++i)
        if (word_at(s + i, w, m, lower)) return true;
    return false;
}

// Length of the next piece at p (avail bytes there), as fgets with a 2048-byte buffer would cut
// it; 0 when more input is needed first.
size_t next_piece(const char* p, size_t avail, bool at_eof) {
    size_t limit = avail < kPieceMax ? avail : kPieceMax;
    const void* nl = std::memchr(p, '\n', limit);
    if (nl) return size_t(static_cast<const char*>(nl) - p) + 1;
    if (avail >= kPieceMax || at_eof) return limit;
    return 0;
}

// Keeps the pieces that pass the filters, with only as many as the tail limit can show.
struct Selector {
    const LogSelection& sel;
    KernelLog& log;

    bool has_word() const { return sel.filter && !sel.filter->empty(); }

    // One piece at a time: cuts it, drops what follows a zero byte, applies both filters.
    // Returns the piece length, or 0 when more input is needed first.
    size_t take_next(const char* p, size_t avail, bool at_eof) {
        size_t n = next_piece(p, avail, at_eof);
        if (n == 0) return 0;
        ++log.total;
        const void* zero = std::memchr(p, 0, n);
        size_t len = zero ? size_t(static_cast<const char*>(zero) - p) : n;
        const uint8_t* s = reinterpret_cast<const uint8_t*>(p);
        if (!has_word() || contains_word(s, len, reinterpret_cast<const uint8_t*>(
                                                     sel.filter->data()), sel.filter->size()))
            keep_if_severe(p, len);
        return n;
    }

    void keep_if_severe(const char* text, size_t len) {
        if (sel.min_level < 7) {
            size_t cn = len < kClassifyMax ? len : kClassifyMax;
            if (!has_keyword_upto(reinterpret_cast<const uint8_t*>(text), cn, sel.min_level))
                return;
        }
        ++log.kept;
        keep(text, len);
    }

    void keep(const char* text, size_t len) {
        if (sel.tail == 0) return;
        KeptLines& k = log.store;
        if (k.lines[k.newer].size() == sel.tail) {
            k.newer ^= 1;
            k.lines[k.newer].clear();
            k.arena[k.newer].clear();
        }
        k.lines[k.newer].push_back({k.arena[k.newer].add(text, len), len});
    }

    void finish() {
        KeptLines& k = log.store;
        const std::vector<LogLine>& older = k.lines[k.newer ^ 1];
        std::vector<LogLine>& newer = k.lines[k.newer];
        size_t want = sel.tail < log.kept ? sel.tail : log.kept;
        size_t from_older = want - newer.size();
        if (from_older == 0) {
            log.shown.swap(k.lines[k.newer]);
            return;
        }
        log.shown.assign(older.end() - std::ptrdiff_t(from_older), older.end());
        log.shown.insert(log.shown.end(), newer.begin(), newer.end());
    }
};

// Generic path: returns how many bytes of buf[0, have) it consumed as whole pieces.
size_t take_pieces(const char* buf, size_t have, bool at_eof, Selector& sel) {
    size_t pos = 0;
    while (pos < have) {
        size_t n = sel.take_next(buf + pos, have - pos, at_eof);
        if (n == 0) break;
        pos += n;
    }
    return pos;
}

#if defined(__SSE2__)
// Fast path for a word filter over data without zero bytes: one pass over the whole buffer
// finds line ends and places where the word may start, 16 bytes at a time, and cuts the same
// pieces as take_pieces. Reads up to 33 bytes past `have`.
struct WordScan {
    Selector& sel;
    const char* buf;
    size_t have;
    bool at_eof;
    const uint8_t* word;
    size_t m;
    size_t start = 0;                  // start of the current piece
    size_t match_end = SIZE_MAX;       // end of the first match that starts in the current piece

    void emit(size_t end) {
        ++sel.log.total;
        if (match_end <= end) sel.keep_if_severe(buf + start, end - start);
        start = end;
        match_end = SIZE_MAX;
    }
    // Pieces that fgets ends because its buffer is full, before position q.
    void cut_long(size_t q) {
        while (q - start >= kPieceMax) emit(start + kPieceMax);
    }
    // A word that runs past the data read so far cannot lie inside a piece ended in this pass;
    // the unfinished piece is scanned again once more data is there.
    void candidate(size_t q) {
        cut_long(q);
        if (match_end != SIZE_MAX || q + m > have) return;
        if (word_at(reinterpret_cast<const uint8_t*>(buf) + q, word, m, tables().lower))
            match_end = q + m;
    }
    void line_end(size_t q) {
        cut_long(q);
        emit(q + 1);
    }
    // Line ends and word candidates of the 32 positions at p, one bit each.
    static void masks32(const uint8_t* p, const __m128i (&c)[3], uint32_t& lf, uint32_t& cand) {
        const __m128i fold = _mm_set1_epi8(0x20), nl = _mm_set1_epi8('\n');
        uint32_t out_lf = 0, out_cand = 0;
        for (int half = 0; half < 2; ++half) {
            const __m128i* at = reinterpret_cast<const __m128i*>(p + 16 * half);
            __m128i a = _mm_loadu_si128(at);
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * half + 1));
            __m128i second = _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(b, fold), c[1]), c[2]);
            __m128i hit = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, fold), c[0]), second);
            out_lf |= uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a, nl))) << (16 * half);
            out_cand |= uint32_t(_mm_movemask_epi8(hit)) << (16 * half);
        }
        lf = out_lf;
        cand = out_cand;
    }
    // Returns the bytes consumed as whole pieces.
    size_t run() {
        const uint8_t* lower = tables().lower;
        const uint8_t* s = reinterpret_cast<const uint8_t*>(buf);
        const size_t n = have;
        // Every byte that lower-cases to c has b | 0x20 == c | 0x20: the hits are a superset.
        // c[2] makes the second-byte test always true for a one-byte word.
        const __m128i c[3] = {_mm_set1_epi8(char(lower[word[0]] | 0x20)),
                              _mm_set1_epi8(char(lower[word[m > 1 ? 1 : 0]] | 0x20)),
                              _mm_set1_epi8(char(m > 1 ? 0 : -1))};
        for (size_t i = 0; i < n; i += 32) {
            uint32_t lf, cand;
            masks32(s + i, c, lf, cand);
            if (n - i < 32) {
                uint32_t valid = (1u << (n - i)) - 1;
                lf &= valid;
                cand &= valid;
            }
            // In position order; a candidate goes before a line end at the same byte.
            for (uint32_t ev = lf | cand; ev; ev &= ev - 1) {
                unsigned bit = unsigned(__builtin_ctz(ev));
                if (cand >> bit & 1) candidate(i + bit);
                if (lf >> bit & 1) line_end(i + bit);
            }
        }
        cut_long(n);
        if (at_eof && n > start) emit(n);
        return start;
    }
};
#endif

// Takes the whole pieces of buf[0, have); returns how many bytes they used.
size_t take_buffer(const char* buf, size_t have, bool at_eof, Selector& sel) {
#if defined(__SSE2__)
    if (sel.has_word() && !std::memchr(buf, 0, have)) {
        const std::string& word = *sel.sel.filter;
        WordScan scan{sel, buf, have, at_eof, reinterpret_cast<const uint8_t*>(word.data()),
                      word.size()};
        return scan.run();
    }
#endif
    return take_pieces(buf, have, at_eof, sel);
}

// Whatever input is ready, up to `room` bytes; 0 at the end of input or on a read error.
// Taking what is there instead of waiting for a full buffer lets the writer run meanwhile.
size_t read_some(std::FILE* f, char* dst, size_t room) {
#if defined(_WIN32)
    return std::fread(dst, 1, room, f);
#else
    for (;;) {
        ssize_t n = read(fileno(f), dst, room);
        if (n >= 0) return size_t(n);
        if (errno != EINTR) return 0;
    }
#endif
}

void read_stream(std::FILE* f, Selector& sel) {
    std::unique_ptr<char[]> buf(new char[kReadSize + kReadPad]());
    size_t have = 0;
    bool at_eof = false;
    while (!at_eof) {
        size_t room = kReadSize - have;
        size_t got = read_some(f, buf.get() + have, room < kReadStep ? room : kReadStep);
        at_eof = got == 0;
        have += got;
        size_t used = take_buffer(buf.get(), have, at_eof, sel);
        std::memmove(buf.get(), buf.get() + used, have - used);
        have -= used;
    }
}

std::FILE* open_command(const char* command) {
#ifdef _WIN32
    return _popen(command, "r");
#else
    std::FILE* p = popen(command, "r");
#if defined(F_SETPIPE_SZ)
    // A larger pipe lets the writer run ahead in bigger steps: fewer wake-ups on a long log.
    if (p) fcntl(fileno(p), F_SETPIPE_SZ, 1 << 20);
#endif
    return p;
#endif
}

void close_command(std::FILE* p) {
#ifdef _WIN32
    _pclose(p);
#else
    pclose(p);
#endif
}

}  // namespace

void read_kernel_log(const LogSelection& sel, KernelLog& log) {
    Selector selector{sel, log};
    if (std::FILE* p = open_command("dmesg --time-format=iso 2>/dev/null || dmesg 2>/dev/null")) {
        read_stream(p, selector);
        close_command(p);
    }
    if (log.total == 0) {
        if (std::FILE* f = std::fopen("/var/log/kern.log", "r")) {
            read_stream(f, selector);
            std::fclose(f);
        }
    }
    selector.finish();
}
