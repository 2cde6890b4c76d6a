#include "app/log/kernel_prio.h"

#include <cstdint>
#include <cstring>

#include "app/log/severity.h"

namespace {

constexpr long kNeedMore = -1;
constexpr size_t kNameMax = 16;  // facility names and padding are far shorter

// A small cursor over the prefix; `short_input` tells that it ran out of bytes.
struct Cursor {
    const char* p;
    size_t avail;
    size_t at = 0;
    bool short_input = false;

    bool more() {
        if (at < avail) return true;
        short_input = true;
        return false;
    }
    // Skips bytes that `pred` accepts, at most kNameMax; returns how many.
    template <typename Pred>
    size_t skip(Pred pred) {
        size_t from = at;
        while (more() && at - from < kNameMax && pred(p[at])) ++at;
        return at - from;
    }
    bool take(char c) {
        if (!more() || p[at] != c) return false;
        ++at;
        return true;
    }
};

// The rank whose name is s[0, n), or -1, without building a string.
int level_of(const char* s, size_t n) {
    static const size_t lengths[8] = {5, 5, 4, 3, 4, 6, 4, 5};
    for (int r = 0; r < 8; ++r)
        if (n == lengths[r] && s[0] == levels[r][0] && std::memcmp(s, levels[r], n) == 0) return r;
    return -1;
}

// The rank of each level name by its first letter; "e" (emerg, err) needs the second too.
const int8_t* first_letter_rank() {
    static const struct Table {
        int8_t rank[256];
        Table() {
            for (int8_t& r : rank) r = -1;
            for (int r = 1; r < 8; ++r)
                if (r != 3) rank[static_cast<unsigned char>(levels[r][0])] = int8_t(r);
        }
    } table;
    return table.rank;
}

bool name_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool letter(char c) { return c >= 'a' && c <= 'z'; }
bool blank(char c) { return c == ' '; }
bool digit(char c) { return c >= '0' && c <= '9'; }

// "FACILITY:LEVEL : " with blank padding after either name; sets rank when well-formed.
bool decoded_prefix(Cursor& c, int& rank) {
    if (c.skip(name_char) == 0) return false;
    c.skip(blank);
    if (!c.take(':')) return false;
    size_t from = c.at;
    if (c.skip(letter) == 0) return false;
    rank = level_of(c.p + from, c.at - from);
    c.skip(blank);
    return rank >= 0 && c.take(':') && c.take(' ');
}

// "<N>" with N a decimal number from 0 to 191; sets rank to N mod 8 when well-formed.
bool syslog_prefix(Cursor& c, int& rank) {
    if (!c.take('<')) return false;
    size_t from = c.at;
    size_t digits = c.skip(digit);
    if (digits == 0 || digits > 3 || !c.take('>')) return false;
    int n = 0;
    for (size_t i = from; i < from + digits; ++i) n = n * 10 + (c.p[i] - '0');
    rank = n % 8;
    return n <= 191;
}

}  // namespace

bool prio_of(const std::string& word, Prio& prio) {
    if (word == "keywords") prio = Prio::keywords;
    else if (word == "kernel") prio = Prio::kernel;
    else if (word == "both") prio = Prio::both;
    else return false;
    return true;
}

long read_line_prefix(LinePrefix kind, const char* p, size_t avail, bool at_eof, int& rank) {
    rank = -1;
    if (kind == LinePrefix::none) return 0;
    Cursor c{p, avail};
    int found = -1;
    bool ok = kind == LinePrefix::decoded ? decoded_prefix(c, found) : syslog_prefix(c, found);
    if (!ok && c.short_input && !at_eof) return kNeedMore;
    if (!ok) return 0;
    rank = found;
    return kind == LinePrefix::decoded ? long(c.at) : 0;
}

int padded_prefix_rank(const char* p) {
    static const char padded[8][7] = {"emerg ", "alert ", "crit  ", "err   ",
                                      "warn  ", "notice", "info  ", "debug "};
    // The candidate level by the name's first two letters ("em" and "er" share the first).
    unsigned char a = static_cast<unsigned char>(p[7]);
    int rank = a == 'e' ? (p[8] == 'm' ? 0 : 3) : first_letter_rank()[a];
    if (rank < 0 || std::memcmp(p + 7, padded[rank], 6) != 0) return -1;
    // The facility: a name, then blanks up to the colon.
    size_t f = 0;
    while (f < 6 && name_char(p[f])) ++f;
    while (f < 6 && p[f] == ' ') ++f;
    return f == 6 && name_char(p[0]) ? rank : -1;
}
