#include "app/log/select.h"

#include <cstring>
#include <string>

#include "app/log/severity.h"

namespace {

constexpr size_t kArenaBlock = 256 * 1024;  // more than a piece, so every piece fits in one

// A CR directly before the LF that ends a piece is part of the line end (CR LF files), not of
// the line's text: the stored text ends in the LF alone.
const char* add_line_text(LineArena& arena, const char* text, size_t& len) {
    if (len < 2 || text[len - 1] != '\n' || text[len - 2] != '\r') return arena.add(text, len);
    char* at = arena.room(--len);
    std::memcpy(at, text, len - 1);
    at[len - 1] = '\n';
    return at;
}

}  // namespace

char* LineArena::room(size_t len) {
    if (blocks.empty() || used + len > kArenaBlock) {
        if (!blocks.empty()) ++current;
        if (current == blocks.size()) blocks.emplace_back(new char[kArenaBlock]);
        used = 0;
    }
    char* at = blocks[current].get() + used;
    used += len;
    return at;
}

const char* LineArena::add(const char* text, size_t len) {
    return static_cast<const char*>(std::memcpy(room(len), text, len));
}

void LineArena::clear() {
    current = 0;
    used = 0;
}

bool contains_word(const uint8_t* s, size_t n, const uint8_t* w, size_t m) {
    for (size_t i = 0; i + m <= n; ++i)
        if (word_at(s + i, w, m)) return true;
    return false;
}

void Selector::take_piece(const char* p, size_t n) {
    if (!count_piece(p, n)) return;
    const void* zero = std::memchr(p, 0, n);
    size_t len = zero ? size_t(static_cast<const char*>(zero) - p) : n;
    if (has_word()) {
        const std::string& w = *query.filter;
        if (!contains_word(reinterpret_cast<const uint8_t*>(p), len,
                           reinterpret_cast<const uint8_t*>(w.data()), w.size()))
            return;
    }
    keep_if_severe(p, len);
}

// The level filter: the kernel's level of a line that carries one lets it through under
// "kernel" and "both"; under "kernel" it also decides alone.
bool Selector::severe(const char* text, size_t len) const {
    if (query.prio != Prio::keywords && kernel_rank >= 0) {
        if (kernel_rank <= query.min_level) return true;
        if (query.prio == Prio::kernel) return false;
    }
    return severe_enough(text, len, query.min_level);
}

void Selector::keep_if_severe(const char* text, size_t len) {
    if (!severe(text, len)) return;
    if (!query.match.empty() && !line_passes(query.match, text, len, grep_by_word)) return;
    ++log.kept;
    keep(text, len);
}

void Selector::keep(const char* text, size_t len) {
    if (tail == 0) return;
    KeptLines& k = log.store;
    if (k.lines[k.newer].size() == tail) {
        k.newer ^= 1;
        k.lines[k.newer].clear();
        k.arena[k.newer].clear();
    }
    const char* stored = add_line_text(k.arena[k.newer], text, len);
    k.lines[k.newer].push_back({stored, len, 7, kernel_rank, clock.line});
}

void Selector::finish() {
    KeptLines& k = log.store;
    const std::vector<LogLine>& older = k.lines[k.newer ^ 1];
    std::vector<LogLine>& newer = k.lines[k.newer];
    size_t want = tail < log.kept ? tail : log.kept;
    size_t from_older = want - newer.size();
    if (from_older == 0) {
        log.shown.swap(newer);
    } else {
        log.shown.assign(older.end() - std::ptrdiff_t(from_older), older.end());
        log.shown.insert(log.shown.end(), newer.begin(), newer.end());
    }
    for (LogLine& line : log.shown) decide_rank(line, query.prio);
}

void decide_rank(LogLine& line, Prio prio) {
    int keywords = guess_level_n(line.text, line.len);
    line.rank = int8_t(deciding_rank(prio, keywords, line.kernel_rank));
}
