#include "framework/control_escape.h"

#include "framework/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Byte = unsigned char;

bool continuation(Byte b) { return (b & 0xC0) == 0x80; }

// The length of the well-formed UTF-8 sequence that starts s[0, n), or 0 when none does.
size_t sequence_length(const Byte* s, size_t n) {
    return size_t(bk_utf8_valid_length(reinterpret_cast<const char*>(s), n));
}

// Whether the continuation byte s[i] belongs to a well-formed sequence that starts before it.
bool inside_sequence(const Byte* s, size_t n, size_t i) {
    for (size_t back = 1; back <= 3 && back <= i; ++back) {
        if (continuation(s[i - back])) continue;
        return sequence_length(s + i - back, n - (i - back)) > back;
    }
    return false;
}

bool bidi_control(Byte second, Byte third) {
    return (second == 0x80 && third >= 0xAA && third <= 0xAE) ||
           (second == 0x81 && third >= 0xA6 && third <= 0xA9);
}

// A byte that may start something to escape: a C0 or C1 byte but TAB, DEL, or the first byte of
// a C1 control's or a bidirectional control's UTF-8 form.
bool candidate(Byte b) {
    return ((b & 0x7F) < 0x20 && b != '\t') || b == 0x7F || b == 0xC2 || b == 0xE2;
}

// The bytes from the candidate s[i] on that go out as one: `escape` tells whether as \xHH each.
// A well-formed sequence that starts there is taken whole, so that its continuation bytes are
// not looked at again.
size_t unit_at(const Byte* s, size_t n, size_t i, bool& escape) {
    const Byte b = s[i];
    escape = true;
    if (b < 0x80) return 1;
    if (b == 0xC2 || b == 0xE2) {
        const size_t len = sequence_length(s + i, n - i);
        escape = len == 2 ? s[i + 1] <= 0x9F : len == 3 && bidi_control(s[i + 1], s[i + 2]);
        return len ? len : 1;  // a lead byte without its sequence stays as it is
    }
    escape = !inside_sequence(s, n, i);
    return 1;
}

#if defined(__SSE2__)
// One bit for each candidate among the 16 bytes at p.
unsigned candidates16(const Byte* p) {
    const __m128i low7 = _mm_set1_epi8(0x7F), c0_top = _mm_set1_epi8(0x1F);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i folded = _mm_and_si128(v, low7);  // C1 bytes fold onto C0
    __m128i hit = _mm_cmpeq_epi8(_mm_min_epu8(folded, c0_top), folded);
    hit = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')), hit);
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, low7));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xC2))));
    hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xE2))));
    return unsigned(_mm_movemask_epi8(hit));
}
#endif

void append_hex(std::string& out, const Byte* s, size_t k) {
    static const char digits[] = "0123456789abcdef";
    for (size_t j = 0; j < k; ++j) {
        const char escaped[4] = {'\\', 'x', digits[s[j] >> 4], digits[s[j] & 15]};
        out.append(escaped, 4);
    }
}

// Copies the text to `out`, the units to escape written as \xHH.
struct Escaper {
    std::string& out;
    const char* text;
    const Byte* s;
    size_t n;
    size_t done = 0;  // the bytes of text already in out
    size_t next = 0;  // the first byte not yet looked at: a unit may take several

    void look(size_t at) {
        if (at < next) return;
        bool escape = false;
        const size_t k = unit_at(s, n, at, escape);
        next = at + k;
        if (!escape) return;
        out.append(text + done, at - done);
        append_hex(out, s + at, k);
        done = next;
    }
    // The candidates of `mask`, bit 0 standing for s[base].
    void look_all(unsigned mask, size_t base) {
        for (; mask; mask &= mask - 1) look(base + unsigned(__builtin_ctz(mask)));
    }
    // 16 bytes at a time where SSE2 is there, since nearly every line holds no candidate; the
    // last block overlaps the one before it.
    void run() {
        size_t i = 0;
#if defined(__SSE2__)
        for (; i + 16 <= n; i += 16) look_all(candidates16(s + i), i);
        if (i < n && n >= 16) look_all(candidates16(s + n - 16) >> (i - (n - 16)), i);
        if (n >= 16) i = n;
#endif
        for (; i < n; ++i)
            if (candidate(s[i])) look(i);
        out.append(text + done, n - done);
    }
};

}  // namespace

void bk_append_escaped_controls(std::string& out, const char* text, size_t n) {
    Escaper{out, text, reinterpret_cast<const Byte*>(text), n}.run();
}

std::string bk_escaped_controls(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bk_append_escaped_controls(out, text.data(), text.size());
    return out;
}
