#include "app/log/output/json_line.h"

#include <nlohmann/json.hpp>

#include "app/log/severity.h"
#include "app/log/time/log_time.h"

namespace {

// A level name as a JSON string: the names are plain lower-case ASCII.
void append_level(std::string& out, int rank) {
    out += '"';
    out += levels[rank];
    out += '"';
}

// Bytes after the lead byte `c` of a well-formed UTF-8 sequence, with the allowed range of the
// first of them (which rules out overlong forms, surrogates and code points above U+10FFFF);
// -1 for a byte that starts no sequence.
int utf8_tail(unsigned char c, unsigned char& low, unsigned char& high) {
    low = 0x80;
    high = 0xbf;
    if (c < 0x80) return 0;
    if (c < 0xc2) return -1;
    if (c < 0xe0) return 1;
    if (c < 0xf0) {
        if (c == 0xe0) low = 0xa0;
        if (c == 0xed) high = 0x9f;
        return 2;
    }
    if (c > 0xf4) return -1;
    if (c == 0xf0) low = 0x90;
    if (c == 0xf4) high = 0x8f;
    return 3;
}

// Length of the well-formed sequence at s[0] (n > 0 bytes left), or 0 when none starts there.
size_t utf8_sequence(const unsigned char* s, size_t n) {
    unsigned char low, high;
    int tail = utf8_tail(s[0], low, high);
    if (tail < 0 || size_t(tail) >= n) return 0;
    for (int k = 1; k <= tail; ++k) {
        if (s[k] < low || s[k] > high) return 0;
        low = 0x80;
        high = 0xbf;
    }
    return size_t(tail) + 1;
}

// The text with each byte that belongs to no well-formed UTF-8 sequence replaced by U+FFFD, one
// for each byte; the library's own replacement would merge a cut-off sequence into one.
std::string well_formed(const char* text, size_t len) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    std::string out;
    out.reserve(len);
    for (size_t i = 0; i < len;) {
        size_t n = utf8_sequence(s + i, len - i);
        if (n == 0) {
            out += "\xef\xbf\xbd";
            ++i;
        } else {
            out.append(text + i, n);
            i += n;
        }
    }
    return out;
}

// Offsets into text[0, len) moved to where they stand in well_formed's copy of it, where each
// byte of no well-formed sequence takes three. The spans are in order.
void to_well_formed(const char* text, size_t len, std::vector<MatchSpan>& spans) {
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0, grown = 0;
    auto moved = [&](size_t offset) {
        while (i < offset && i < len) {
            size_t n = utf8_sequence(s + i, len - i);
            if (n == 0) grown += 2;
            i += n ? n : 1;
        }
        return offset + grown;
    };
    for (MatchSpan& m : spans) {
        m.first = moved(m.first);
        m.second = moved(m.second);
    }
}

// ,"matches":[[start,end],...]
void append_matches(const char* text, size_t len, const Regexes& marks, std::string& out) {
    std::vector<MatchSpan> spans = match_spans(marks, text, len);
    to_well_formed(text, len, spans);
    out += ",\"matches\":[";
    for (size_t k = 0; k < spans.size(); ++k) {
        if (k) out += ',';
        out += '[' + std::to_string(spans[k].first) + ',' + std::to_string(spans[k].second) + ']';
    }
    out += ']';
}

// The line's time as an RFC 3339 string, or null where none was read. The text of one second
// is kept for the lines that follow within it.
void append_time(std::string& out, int64_t time) {
    static TimeText text;
    if (time == kNoTime || !format_time(time, text)) {
        out += "null";
        return;
    }
    out += '"';
    out.append(text.text, text.len);
    out += '"';
}

}  // namespace

// The library escapes the text, the only part that comes from the log; the keys and level names
// are fixed ASCII. Building a whole library object per line gave the same bytes 2.6 times slower.
void append_json_line(const LogLine& line, bool kernel_level, const Regexes& marks,
                      std::string& out) {
    size_t len = line.len;
    if (len > 0 && line.text[len - 1] == '\n') --len;
    out += "{\"level\":";
    append_level(out, line.rank);
    out += ",\"rank\":";
    out += char('0' + line.rank);
    out += ",\"text\":";
    // Without ASCII escaping, valid UTF-8 stays as it is and only control characters are escaped.
    out += nlohmann::json(well_formed(line.text, len))
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    if (kernel_level) {
        out += ",\"kernel_level\":";
        if (line.kernel_rank < 0) out += "null";
        else append_level(out, line.kernel_rank);
    }
    if (!marks.empty()) append_matches(line.text, len, marks, out);
    out += ",\"time\":";
    append_time(out, line.time);
    out += "}\n";
}
