#include "app/log/pieces.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/log/select.h"
#include "framework/platform.h"
#include "framework/service.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kPieceMax = 2047;  // what a 2048-byte fgets buffer holds
constexpr size_t kReadSize = 256 * 1024;
constexpr size_t kReadStep = 128 * 1024;
constexpr size_t kReadPad = 64;  // readable slack after the data for 16- and 32-byte loads

// Length of the next piece at p (avail bytes there), as fgets with a 2048-byte buffer would cut
// it; 0 when more input is needed first.
size_t next_piece(const char* p, size_t avail, bool at_eof) {
    size_t limit = avail < kPieceMax ? avail : kPieceMax;
    const void* nl = std::memchr(p, '\n', limit);
    if (nl) return size_t(static_cast<const char*>(nl) - p) + 1;
    if (avail >= kPieceMax || at_eof) return limit;
    return 0;
}

// Generic path: returns how many bytes of buf[0, have) it consumed as whole pieces. A line's
// priority prefix is read (and, when decoded, taken off) before the line is cut.
size_t take_pieces(const char* buf, size_t have, bool at_eof, Selector& sel) {
    size_t pos = 0;
    while (pos < have) {
        if (sel.line_start && sel.prefix != LinePrefix::none) {
            size_t taken = 0;
            if (!sel.begin_line(buf + pos, have - pos, at_eof, taken)) break;
            pos += taken;
            continue;
        }
        size_t n = next_piece(buf + pos, have - pos, at_eof);
        if (n == 0) break;
        sel.take_piece(buf + pos, n);
        pos += n;
    }
    return pos;
}

#if defined(__SSE2__)
constexpr size_t kScanWords = 4;  // the most words one scan looks for

// Fast path for a word filter over data without zero bytes: one pass over the whole buffer
// finds line ends and places where one of the words may start, 16 bytes at a time, and cuts
// the same pieces as take_pieces. Reads up to 33 bytes past `have`.
struct WordScan {
    Selector& sel;
    const char* buf;
    size_t have;
    bool at_eof;
    const std::vector<std::string>& words;  // 1 to kScanWords non-empty words
    size_t start = 0;                       // start of the current piece
    size_t match_end = SIZE_MAX;  // end of the first match that starts in the current piece
    bool stalled = false;         // a line's prefix runs past the data read so far

    void emit(size_t end) {
        if (sel.count_piece(buf + start, end - start) && match_end <= end)
            sel.keep_if_severe(buf + start, end - start);
        start = end;
        match_end = SIZE_MAX;
        begin_line();
    }
    // At a line start: the line's priority prefix, taken off when decoded. One that runs past
    // the data stops this pass; the line is scanned again once more data is there.
    void begin_line() {
        if (!sel.line_start || sel.prefix == LinePrefix::none) return;
        size_t taken = 0;
        if (sel.begin_line(buf + start, have - start, at_eof, taken)) start += taken;
        else stalled = true;
    }
    // Pieces that fgets ends because its buffer is full, before position q.
    void cut_long(size_t q) {
        while (q - start >= kPieceMax) emit(start + kPieceMax);
    }
    // A word that runs past the data read so far cannot lie inside a piece ended in this pass;
    // the unfinished piece is scanned again once more data is there.
    void candidate(size_t q) {
        if (stalled || q < start) return;  // a match inside a taken-off prefix does not count
        cut_long(q);
        if (match_end != SIZE_MAX) return;
        const auto* at = reinterpret_cast<const uint8_t*>(buf) + q;
        for (const std::string& w : words) {
            const auto* text = reinterpret_cast<const uint8_t*>(w.data());
            if (q + w.size() <= have && word_at(at, text, w.size()))
                match_end = std::min(match_end, q + w.size());
        }
    }
    void line_end(size_t q) {
        if (stalled) return;
        cut_long(q);
        emit(q + 1);
    }
    // Line ends and word candidates of the 32 positions at p, one bit each; c holds k words'
    // first two bytes.
    static void masks32(const uint8_t* p, const __m128i (*c)[3], size_t k, uint32_t& lf,
                        uint32_t& cand) {
        const __m128i fold = _mm_set1_epi8(0x20), nl = _mm_set1_epi8('\n');
        uint32_t out_lf = 0, out_cand = 0;
        for (int half = 0; half < 2; ++half) {
            const __m128i* at = reinterpret_cast<const __m128i*>(p + 16 * half);
            __m128i a = _mm_loadu_si128(at);
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * half + 1));
            __m128i fa = _mm_or_si128(a, fold), fb = _mm_or_si128(b, fold);
            __m128i hit = _mm_setzero_si128();
            for (size_t w = 0; w < k; ++w) {
                __m128i second = _mm_or_si128(_mm_cmpeq_epi8(fb, c[w][1]), c[w][2]);
                hit = _mm_or_si128(hit, _mm_and_si128(_mm_cmpeq_epi8(fa, c[w][0]), second));
            }
            out_lf |= uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(a, nl))) << (16 * half);
            out_cand |= uint32_t(_mm_movemask_epi8(hit)) << (16 * half);
        }
        lf = out_lf;
        cand = out_cand;
    }
    // Returns the bytes consumed as whole pieces.
    size_t run() {
        const uint8_t* s = reinterpret_cast<const uint8_t*>(buf);
        const size_t n = have;
        // Every byte that lower-cases to c has b | 0x20 == c | 0x20: the hits are a superset.
        // c[w][2] makes the second-byte test always true for a one-byte word.
        __m128i c[kScanWords][3];
        const size_t k = std::min(words.size(), kScanWords);
        for (size_t w = 0; w < k; ++w) {
            const std::string& word = words[w];
            const size_t m = word.size();
            c[w][0] = _mm_set1_epi8(char(ascii_lower(uint8_t(word[0])) | 0x20));
            c[w][1] = _mm_set1_epi8(char(ascii_lower(uint8_t(word[m > 1 ? 1 : 0])) | 0x20));
            c[w][2] = _mm_set1_epi8(char(m > 1 ? 0 : -1));
        }
        begin_line();
        for (size_t i = 0; i < n; i += 32) {
            uint32_t lf, cand;
            masks32(s + i, c, k, lf, cand);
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
        if (stalled) return start;
        cut_long(n);
        if (at_eof && n > start) emit(n);
        return start;
    }
};

bool has_capital(const std::string& s) {
    for (char c : s)
        if (c >= 'A' && c <= 'Z') return true;
    return false;
}

// Whether buf[0, n) is all ASCII: no byte has its high bit set.
bool ascii_only(const char* buf, size_t n) {
    __m128i high = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m128i* at = reinterpret_cast<const __m128i*>(buf + i);
        __m128i x = _mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1));
        __m128i y = _mm_or_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3));
        high = _mm_or_si128(high, _mm_or_si128(x, y));
    }
    int any = _mm_movemask_epi8(high);
    for (; i < n; ++i) any |= uint8_t(buf[i]) & 0x80;
    return any == 0;
}

// The words whose case-blind search picks the pieces to look at: --filter's, or else the plain
// texts of a --grep pattern over ASCII text, which decide alone when the pattern ignores case;
// false for none.
bool scanned_words(Selector& sel, const char* buf, size_t have, std::vector<std::string>& words) {
    if (sel.has_word()) {
        words.assign(1, *sel.query.filter);
        return true;
    }
    const std::vector<std::string>& literals = sel.query.match.literals;
    if (literals.empty() || literals.size() > kScanWords || !ascii_only(buf, have)) return false;
    words = literals;
    sel.grep_by_word = std::none_of(words.begin(), words.end(), has_capital);
    return true;
}
#endif

// Takes the whole pieces of buf[0, have); returns how many bytes they used.
size_t take_buffer(const char* buf, size_t have, bool at_eof, Selector& sel) {
#if defined(__SSE2__)
    std::vector<std::string> words;
    if (!std::memchr(buf, 0, have) && scanned_words(sel, buf, have, words)) {
        WordScan scan{sel, buf, have, at_eof, words};
        size_t used = scan.run();
        sel.grep_by_word = false;
        return used;
    }
#endif
    return take_pieces(buf, have, at_eof, sel);
}

}  // namespace

PieceReader::PieceReader() : buf(new char[kReadSize + kReadPad]()) {}

// Takes whatever input is ready instead of waiting for a full buffer, so that the writer runs
// meanwhile. A signal other than a stop is no reason to stop reading.
long PieceReader::read_more(int fd, Selector& sel) {
    size_t room = kReadSize - have;
    char* at = buf.get() + have;
    long got = 0;
    do got = bk_read_some(fd, at, room < kReadStep ? room : kReadStep);
    while (got < 0 && errno == EINTR && !g_bk_stop);
    if (got <= 0) return got;
    size_t n = size_t(got);
    if (drop_zeros && std::memchr(at, 0, n)) n = size_t(std::remove(at, at + n, '\0') - at);
    took(n, sel);
    return got;
}

void PieceReader::took(size_t n, Selector& sel) {
    have += n;
    size_t used = take_buffer(buf.get(), have, false, sel);
    std::memmove(buf.get(), buf.get() + used, have - used);
    have -= used;
}

void PieceReader::take(const char* data, size_t n, Selector& sel) {
    while (n > 0) {
        size_t step = std::min({n, kReadSize - have, kReadStep});
        std::memcpy(buf.get() + have, data, step);
        took(step, sel);
        data += step;
        n -= step;
    }
}

void PieceReader::end_input(Selector& sel) {
    take_buffer(buf.get(), have, true, sel);
    have = 0;
}

bool read_whole(int fd, Selector& sel) {
    sel.line_start = true;
    sel.message_rank = -1;
    PieceReader reader;
    long got = 0;
    while ((got = reader.read_more(fd, sel)) > 0) {
    }
    reader.end_input(sel);
    return got == 0 || !g_bk_stop;
}
