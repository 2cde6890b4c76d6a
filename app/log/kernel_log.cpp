#include "app/log/kernel_log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/log/sources/event_log.h"
#include "app/log/sources/file.h"
#include "app/log/select.h"
#include "app/log/text.h"
#include "framework/platform.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr const char* kKernLog = "/var/log/kern.log";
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
    size_t start = 0;             // start of the current piece
    size_t match_end = SIZE_MAX;  // end of the first match that starts in the current piece
    bool stalled = false;         // a line's prefix runs past the data read so far

    void emit(size_t end) {
        ++sel.log.total;
        if (match_end <= end) sel.keep_if_severe(buf + start, end - start);
        start = end;
        match_end = SIZE_MAX;
        sel.line_start = buf[end - 1] == '\n';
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
        if (match_end != SIZE_MAX || q + m > have) return;
        if (word_at(reinterpret_cast<const uint8_t*>(buf) + q, word, m)) match_end = q + m;
    }
    void line_end(size_t q) {
        if (stalled) return;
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
        const uint8_t* s = reinterpret_cast<const uint8_t*>(buf);
        const size_t n = have;
        // Every byte that lower-cases to c has b | 0x20 == c | 0x20: the hits are a superset.
        // c[2] makes the second-byte test always true for a one-byte word.
        const __m128i c[3] = {_mm_set1_epi8(char(ascii_lower(word[0]) | 0x20)),
                              _mm_set1_epi8(char(ascii_lower(word[m > 1 ? 1 : 0]) | 0x20)),
                              _mm_set1_epi8(char(m > 1 ? 0 : -1))};
        begin_line();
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
        if (stalled) return start;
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
        WordScan scan{sel,        buf, have, at_eof, reinterpret_cast<const uint8_t*>(word.data()),
                      word.size()};
        return scan.run();
    }
#endif
    return take_pieces(buf, have, at_eof, sel);
}

// A read error ends the input like its end does: what was read until then is the log.
void read_whole(std::FILE* f, Selector& sel) {
    sel.line_start = true;
    PieceReader reader;
    while (reader.read_more(fileno(f), sel) > 0) {
    }
    reader.end_input(sel);
}

// dmesg with ISO times, else plain dmesg: the second runs only when the first could not start
// or failed, as with the shell's "||", and neither runs twice. With `decode` both are asked for
// each line's priority. Returns the exit status of the last one run (128 + the signal number
// when a signal ended it), or 0 when there is none to tell.
int read_dmesg(Selector& sel, bool decode) {
    int status = 0;
    for (const std::vector<std::string>& args : dmesg_alternatives(dmesg_decode(decode))) {
        std::FILE* p = bk_open_command("dmesg", args);
        if (!p) continue;
        read_whole(p, sel);
        status = bk_close_command(p);
        if (status == 0) break;
    }
    return status < 0 ? 0 : status;
}

// The System event log, one line an event, oldest first; an event's Level is its priority.
void read_events(Selector& sel) {
    sel.prefix = LinePrefix::none;  // the lines are made here and carry no prefix
    PieceReader reader;
    for (const LogEvent& e : read_system_events()) {
        std::string line = event_line(e);
        // Each line ends in "\n", so all its pieces reach the selector within this take.
        sel.kernel_rank = int8_t(event_level_rank(e.level));
        reader.take(line.data(), line.size(), sel);
    }
    reader.end_input(sel);
}

// The fallback file, read whole; or read to its end and kept open in `kept` for following. A file
// that cannot be read leaves the log empty.
void read_kern_log_file(Selector& selector, LogFile* kept) {
    if (!kept) {
        if (std::FILE* f = std::fopen(kKernLog, "r")) {
            read_whole(f, selector);
            std::fclose(f);
        }
        return;
    }
    std::string error;
    kept->path = kKernLog;
    kept->prefix = LinePrefix::none;
    if (log_file_open(*kept, error) && !log_file_read_backlog(*kept, selector, error))
        log_file_close(*kept);
}

}  // namespace

PieceReader::PieceReader() : buf(new char[kReadSize + kReadPad]()) {}

// Takes whatever input is ready instead of waiting for a full buffer, so that the writer runs
// meanwhile.
long PieceReader::read_more(int fd, Selector& sel) {
    size_t room = kReadSize - have;
    long got = bk_read_some(fd, buf.get() + have, room < kReadStep ? room : kReadStep);
    if (got > 0) took(size_t(got), sel);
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

std::vector<std::string> dmesg_decode(bool decode) {
    return decode ? std::vector<std::string>{"--decode"} : std::vector<std::string>{};
}

std::vector<std::vector<std::string>> dmesg_alternatives(const std::vector<std::string>& extra) {
    std::vector<std::vector<std::string>> lists = {{"--time-format=iso"}, {}};
    for (std::vector<std::string>& args : lists)
        args.insert(args.end(), extra.begin(), extra.end());
    return lists;
}

void read_kernel_log(const LogSelection& sel, KernelLog& log, LogFile* kept) {
    Selector selector{sel, log};
    const bool decode = sel.prio != Prio::keywords;
    selector.prefix = decode ? LinePrefix::decoded : LinePrefix::none;
    int status = read_dmesg(selector, decode);
    // dmesg's own reason was discarded; a refused kernel buffer must not pass for an empty one.
    if (log.total == 0 && status != 0)
        log.errors.push_back(
            fmt("ringscan: dmesg failed with status %d; reading the kernel "
                "log may need root or CAP_SYSLOG",
                status));
    if (log.total == 0) {
        selector.prefix = LinePrefix::none;  // the file carries no priority
        read_kern_log_file(selector, kept);
    }
    if (log.total == 0) read_events(selector);
    selector.finish();
}

const char* no_log_message() {
    return bk_has_system_event_log()
               ? "ringscan: no log available (dmesg, /var/log/kern.log and the System event log "
                 "are all empty)"
               : "ringscan: no kernel log available (dmesg empty and no /var/log/kern.log)";
}
