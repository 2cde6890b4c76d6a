// The reader of wevtutil's text format over arbitrary bytes. Properties:
//  - parsing is stable: the events read, written back in wevtutil's layout and read again, are
//    the same events;
//  - the same text as UTF-16LE, with its byte order mark, reads as the same events;
//  - every event becomes exactly one log line, and its level rank is one of the table's or -1.
//
// Input: the text itself (often made of lines such as "Event[0]:", "  Level: Warning").
#include <cstdint>
#include <string>
#include <vector>

#include "app/log/sources/event_log.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

bool same(const LogEvent& a, const LogEvent& b) {
    return a.date == b.date && a.source == b.source && a.id == b.id && a.level == b.level &&
           a.description == b.description;
}

bool same(const std::vector<LogEvent>& a, const std::vector<LogEvent>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}

// The events as wevtutil qe /f:text lays them out, CR LF line ends.
std::string written(const std::vector<LogEvent>& events) {
    std::string out;
    for (size_t i = 0; i < events.size(); ++i) {
        const LogEvent& e = events[i];
        out += "Event[" + std::to_string(i) + "]:\r\n";
        out += "  Source: " + e.source + "\r\n  Date: " + e.date + "\r\n  Event ID: " + e.id +
               "\r\n  Task: N/A\r\n  Level: " + e.level + "\r\n  Description: \r\n  " +
               e.description + "\r\n\r\n";
    }
    return out;
}

// The code point of the UTF-8 sequence at s[i] and its length; U+FFFD and 1 for a byte that
// starts no well-formed sequence.
unsigned code_point_at(const std::string& s, size_t i, size_t& len) {
    const unsigned c = static_cast<unsigned char>(s[i]);
    len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    unsigned cp = len <= 1 ? c : c & (0x7f >> len);
    bool ok = len > 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) {
        const unsigned b = static_cast<unsigned char>(s[i + k]);
        ok = (b & 0xc0) == 0x80;
        cp = cp << 6 | (b & 0x3f);
    }
    const unsigned least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && cp >= least[len] && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff)) return cp;
    len = 1;
    return 0xfffd;
}

void put_unit(std::string& out, unsigned u) {
    out += char(u & 0xff);
    out += char(u >> 8);
}

// The text as UTF-16LE after its byte order mark; `utf8` gets the text that encodes, bytes that
// were not UTF-8 replaced by U+FFFD.
std::string utf16_of(const std::string& text, std::string& utf8) {
    std::string out = "\xff\xfe";
    for (size_t i = 0, len = 0; i < text.size(); i += len) {
        unsigned cp = code_point_at(text, i, len);
        utf8 += cp == 0xfffd && len == 1 ? std::string("\xef\xbf\xbd") : text.substr(i, len);
        if (cp < 0x10000) {
            put_unit(out, cp);
        } else {
            put_unit(out, 0xd800 + ((cp - 0x10000) >> 10));
            put_unit(out, 0xdc00 + ((cp - 0x10000) & 0x3ff));
        }
    }
    return out;
}

bool looks_utf16(const std::string& s) {
    return (s.size() >= 2 && s[0] == '\xff' && s[1] == '\xfe') ||
           (s.size() >= 4 && s[1] == '\0' && s[3] == '\0' && s[0] != '\0');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<LogEvent> events = parse_wevtutil_text(text);
    FUZZ_CHECK(same(parse_wevtutil_text(written(events)), events));
    for (const LogEvent& e : events) {
        std::string line = event_line(e);
        FUZZ_CHECK(line.find('\n') == line.size() - 1);
        int rank = event_level_rank(e.level);
        FUZZ_CHECK(rank == -1 || rank == 2 || rank == 3 || rank == 4 || rank == 6 || rank == 7);
    }
    if (looks_utf16(text)) return 0;  // read as UTF-16 already
    std::string utf8;
    const std::string wide = utf16_of(text, utf8);
    if (looks_utf16(utf8)) return 0;
    FUZZ_CHECK(same(parse_wevtutil_text(wide), parse_wevtutil_text(utf8)));
    return 0;
}
