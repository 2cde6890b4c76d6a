// A plain model of how log bytes become shown lines, for the fuzz targets to check the reader
// against: fgets pieces of at most 2047 bytes, text up to the first NUL, keyword groups in the
// first 1023 bytes, the kernel's level from dmesg --decode's "FACILITY:LEVEL : " (taken off the
// line, and carried to the lines without one that follow) or a syslog "<N>" (kept), a case-blind
// word filter, the last N kept pieces, and the text written with its control bytes escaped.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "app/log/severity.h"
#include "app/log/text.h"
#include "tests/fuzz/fuzz_support.h"

namespace model {

// A piece and the kernel's level of its line (-1: none).
struct Piece {
    std::string text;
    int kernel = -1;
};

inline std::vector<Piece> pieces_of(const std::string& log, int kernel = -1) {
    std::vector<Piece> out;
    for (size_t pos = 0; pos < log.size();) {
        size_t limit = std::min<size_t>(2047, log.size() - pos);
        size_t nl = log.find('\n', pos);
        size_t len = nl != std::string::npos && nl < pos + limit ? nl - pos + 1 : limit;
        std::string piece = log.substr(pos, len);
        out.push_back({piece.substr(0, piece.find('\0')), kernel});
        pos += len;
    }
    return out;
}

const char* const kLevelNames[8] = {"emerg", "alert",  "crit", "err",
                                    "warn",  "notice", "info", "debug"};

inline int level_named(const std::string& name) {
    int r = 0;
    while (name != kLevelNames[r]) ++r;
    return r;
}

// The lines of `log`, each with its line end.
inline std::vector<std::string> lines_of(const std::string& log) {
    std::vector<std::string> out;
    for (size_t pos = 0; pos < log.size();) {
        size_t nl = log.find('\n', pos);
        size_t end = nl == std::string::npos ? log.size() : nl + 1;
        out.push_back(log.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

// The pieces of dmesg --decode output: each line without its well-formed prefix, cut alone. A line
// without a prefix (a message's continuation) takes the level of the last line that had one.
inline std::vector<Piece> decoded_pieces_of(const std::string& log) {
    static const std::regex prefix(
        "[a-z0-9]{1,16} {0,16}:(emerg|alert|crit|err|warn|notice|info|debug) {0,16}: ");
    std::vector<Piece> out;
    int message = -1;
    for (std::string line : lines_of(log)) {
        std::smatch m;
        int kernel = message;
        if (std::regex_search(line, m, prefix, std::regex_constants::match_continuous)) {
            kernel = message = level_named(m[1]);
            line.erase(0, size_t(m.length(0)));
        }
        std::vector<Piece> pieces = pieces_of(line, kernel);
        out.insert(out.end(), pieces.begin(), pieces.end());
    }
    return out;
}

// The pieces of a file whose lines may start with a syslog "<N>" (N from 0 to 191, at most three
// digits): the prefix stays in the text and gives level N mod 8.
inline std::vector<Piece> syslog_pieces_of(const std::string& log) {
    static const std::regex prefix("<([0-9]{1,3})>");
    std::vector<Piece> out;
    for (const std::string& line : lines_of(log)) {
        std::smatch m;
        int kernel = -1;
        if (std::regex_search(line, m, prefix, std::regex_constants::match_continuous)) {
            int n = std::stoi(m[1]);
            if (n <= 191) kernel = n % 8;
        }
        std::vector<Piece> pieces = pieces_of(line, kernel);
        out.insert(out.end(), pieces.begin(), pieces.end());
    }
    return out;
}

// The pieces of a --file source, with or without syslog priorities: its NUL bytes are dropped
// before its lines are cut (the kernel log's pieces end at their first NUL instead).
inline std::vector<Piece> file_pieces_of(std::string bytes, bool syslog) {
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
    return syslog ? syslog_pieces_of(bytes) : pieces_of(bytes);
}

inline std::string lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

inline int keyword_rank(const std::string& line) {
    // clang-format off
    static const std::vector<std::vector<const char*>> groups = {
        {"emerg", "panic"}, {"alert"}, {"critical", "crit"}, {"error", "failed", "oops", "bug"},
        {"warn"},           {"notice"}, {"info"}};
    // clang-format on
    std::string copy = lower(line.substr(0, 1023));
    for (size_t g = 0; g < groups.size(); ++g)
        for (const char* word : groups[g])
            if (copy.find(word) != std::string::npos) return int(g);
    return 7;
}

// Where levels come from, as --prio says.
enum class From { keywords, kernel, both };

inline int deciding_rank(From from, const Piece& p) {
    int keywords = keyword_rank(p.text);
    if (from == From::keywords || p.kernel < 0) return keywords;
    return from == From::kernel ? p.kernel : std::min(p.kernel, keywords);
}

// What the console command is asked for.
struct Request {
    int level = 7;
    int tail = 20;  // -1: every line
    bool has_filter = false;
    std::string filter;
    From from = From::keywords;
};

const char* const kPrioWords[3] = {"keywords", "kernel", "both"};

// A request from the front of a fuzz input: a control byte (bits 0-2 level, bits 3-5 one of
// eight tails, bit 6 filter), a --prio byte, then the filter word when bit 6 is set.
inline Request take_request(const uint8_t*& data, size_t& size) {
    static const int tails[8] = {-1, 0, 1, 2, 3, 5, 20, 1000};
    const uint8_t control = fuzz::take_byte(data, size);
    Request q;
    q.level = control & 7;
    q.tail = tails[(control >> 3) & 7];
    q.has_filter = (control & 0x40) != 0;
    q.from = From(fuzz::take_byte(data, size) % 3);
    if (q.has_filter) q.filter = fuzz::take_word(data, size);
    return q;
}

// The command's arguments for the request, as the console reads them.
inline std::vector<std::string> arguments_of(const Request& q) {
    std::vector<std::string> args = {"-n",     std::to_string(q.tail), "--level", levels[q.level],
                                     "--prio", kPrioWords[int(q.from)]};
    if (q.has_filter) args.insert(args.end(), {"--filter", q.filter});
    return args;
}

inline bool passes(const Request& q, const Piece& p) {
    if (deciding_rank(q.from, p) > q.level) return false;
    return !q.has_filter || q.filter.empty() ||
           lower(p.text).find(lower(q.filter)) != std::string::npos;
}

// The pieces the request keeps, before the tail limit.
inline std::vector<Piece> kept_of(const Request& q, const std::vector<Piece>& pieces) {
    std::vector<Piece> kept;
    for (const Piece& p : pieces)
        if (passes(q, p)) kept.push_back(p);
    return kept;
}

// The code point of the well-formed UTF-8 sequence at s[i], its length in `len`; -1 when none.
inline long code_point(const std::string& s, size_t i, size_t& len) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    if (b < 0xC0 || b > 0xF7 || i + len > s.size()) return -1;
    long cp = b & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        const unsigned char c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return -1;
        cp = cp << 6 | (c & 0x3F);
    }
    const long least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    return cp;
}

inline bool escaped_code_point(long cp) {
    return (cp >= 0x80 && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

// The text as written: C0 controls but TAB and the line end, DEL, C1 and bidirectional controls
// and bytes 0x80 to 0x9F outside well-formed UTF-8 as \xHH each, read left to right.
inline std::string escaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        size_t len = 1;
        long cp = b < 0x80 ? long(b) : code_point(text, i, len);
        if (cp < 0) len = 1;
        bool escape = cp < 0 ? (b >= 0x80 && b <= 0x9F)
                             : (cp < 0x20 && cp != '\t' && !(cp == '\n' && i + 1 == text.size())) ||
                                   cp == 0x7F || escaped_code_point(cp);
        for (size_t k = 0; k < len; ++k)
            out += escape ? fmt("\\x%02x", static_cast<unsigned char>(text[i + k]))
                          : std::string(1, text[i + k]);
        i += len;
    }
    return out;
}

// A CR directly before the piece's closing LF belongs to the line end, not to the text shown.
inline std::string without_cr_before_lf(std::string text) {
    size_t n = text.size();
    if (n >= 2 && text[n - 2] == '\r' && text[n - 1] == '\n') text.erase(n - 2, 1);
    return text;
}

// The console command's coloured output for the pieces of a log.
inline std::string output(const Request& q, const std::vector<Piece>& pieces) {
    std::vector<Piece> kept = kept_of(q, pieces);
    size_t tail = size_t(q.tail);
    size_t from = tail >= kept.size() ? 0 : kept.size() - tail;
    std::string out = fmt("kernel log: %zu line(s) shown of %zu total", kept.size() - from,
                          pieces.size());
    out += q.has_filter ? " (filter: " + q.filter + ")\n" : "\n";
    for (size_t i = from; i < kept.size(); ++i) {
        const std::string text = without_cr_before_lf(kept[i].text);
        int rank = deciding_rank(q.from, kept[i]);
        out += std::string(level_colours[rank]) + "[" + levels[rank] + "] " + escaped(text) +
               "\x1b[0m";
        if (text.empty() || text.back() != '\n') out += "\n";
    }
    return out;
}

}  // namespace model
