// --grep and --exclude over random patterns and log bytes. The selection must keep exactly the
// pieces a plain model keeps (fgets pieces up to their first NUL, each matched without its line
// end; a pattern of lower-case letters and digits alone as a case-blind word search); every
// match span lies within its piece, in order and apart, and starts and ends between characters
// when the piece is valid UTF-8; the JSON object's "matches" lie within its "text" and between its
// characters.
//
// Input: control byte (bit 0: the first pattern is an --exclude; bit 1: a second pattern, an
// --grep), each pattern (length byte, bytes), then the log.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/log/match.h"
#include "app/log/output/json_line.h"
#include "tests/fuzz/fuzz_log_model.h"
#include "tests/fuzz/fuzz_reads.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string take_pattern(const uint8_t*& data, size_t& size) {
    size_t n = std::min<size_t>(fuzz::take_byte(data, size) % 32, size);
    std::string p(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    return p;
}

bool continuation(unsigned char c) { return c >= 0x80 && c < 0xc0; }

// Whether s is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool valid_utf8(const std::string& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    for (size_t i = 0, n = s.size(); i < n;) {
        unsigned c = p[i];
        size_t k = 9;  // continuation bytes after the lead byte; 9: no lead byte
        if (c < 0x80) k = 0;
        else if (c >= 0xc2 && c < 0xe0) k = 1;
        else if (c >= 0xe0 && c < 0xf0) k = 2;
        else if (c >= 0xf0 && c <= 0xf4) k = 3;
        if (k == 9 || (k > 0 && i + k >= n)) return false;
        unsigned cp = k == 0 ? c : c & (0x3f >> k);
        for (size_t j = 1; j <= k; ++j) {
            if (!continuation(p[i + j])) return false;
            cp = cp << 6 | (p[i + j] & 0x3f);
        }
        const unsigned least[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[k] || cp > 0x10ffff || (cp >= 0xd800 && cp < 0xe000)) return false;
        i += k + 1;
    }
    return true;
}

bool plain_word(const std::string& p) {
    return !p.empty() && std::all_of(p.begin(), p.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string without_line_end(const std::string& t) {
    return !t.empty() && t.back() == '\n' ? t.substr(0, t.size() - 1) : t;
}

bool ascii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c < 0x80; });
}

// A word of letters and digits in ASCII text is found as --filter finds its word; elsewhere
// caseless matching also meets other scripts' letters (the Kelvin sign for k).
bool model_found(const Regex& re, const std::string& pattern, const std::string& text) {
    if (plain_word(pattern) && ascii(text)) return lower(text).find(pattern) != std::string::npos;
    return regex_found(re, text.data(), text.size());
}

bool at_boundary(const std::string& s, size_t at) {
    return at == s.size() || !continuation(static_cast<unsigned char>(s[at]));
}

void check_spans(const std::vector<MatchSpan>& spans, const std::string& text) {
    size_t last_end = 0;
    const bool valid = valid_utf8(text);
    for (const MatchSpan& m : spans) {
        FUZZ_CHECK(m.first < m.second && m.second <= text.size() && m.first >= last_end);
        FUZZ_CHECK(!valid || (at_boundary(text, m.first) && at_boundary(text, m.second)));
        last_end = m.second;
    }
}

void check_json(const std::string& piece, const Regexes& grep) {
    LogLine line{piece.data(), piece.size(), 7, -1};
    std::string out;
    append_json_line(line, false, grep, out);
    nlohmann::json o = nlohmann::json::parse(out);
    const std::string text = o["text"];
    FUZZ_CHECK(o.contains("matches") == !grep.empty());
    if (grep.empty()) return;
    for (const nlohmann::json& m : o["matches"]) {
        size_t s = m[0], e = m[1];
        FUZZ_CHECK(s < e && e <= text.size() && at_boundary(text, s) && at_boundary(text, e));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t control = fuzz::take_byte(data, size);
    std::vector<std::string> patterns = {take_pattern(data, size)};
    if (control & 2) patterns.push_back(take_pattern(data, size));
    std::string log(reinterpret_cast<const char*>(data), std::min<size_t>(size, 20000));
    LogQuery query;
    query.tail = SIZE_MAX;
    std::vector<bool> excludes;
    std::vector<std::shared_ptr<const Regex>> compiled;
    for (size_t i = 0; i < patterns.size(); ++i) {
        std::string error;
        std::shared_ptr<const Regex> re = regex_compile(patterns[i], error);
        if (!re) {
            FUZZ_CHECK(error.rfind("ringscan: bad regular expression '", 0) == 0);
            return 0;
        }
        compiled.push_back(re);
        excludes.push_back(i == 0 && (control & 1));
        (excludes.back() ? query.match.exclude : query.match.grep).push_back(re);
    }

    std::vector<std::string> kept;
    for (const model::Piece& p : model::pieces_of(log)) {
        // The reader stores a line without the CR before its LF, and the patterns see that.
        const std::string stored = model::without_cr_before_lf(p.text);
        const std::string text = without_line_end(stored);
        bool any_grep = false, has_grep = false, excluded = false;
        for (size_t i = 0; i < patterns.size(); ++i) {
            bool found = model_found(*compiled[i], patterns[i], text);
            if (excludes[i]) excluded |= found;
            else has_grep = true, any_grep |= found;
        }
        if ((!has_grep || any_grep) && !excluded) kept.push_back(stored);
        check_spans(match_spans(query.match.grep, stored.data(), stored.size()), text);
        check_json(stored, query.match.grep);
    }
    fuzz::ReadOutcome read = fuzz::read_at_once(log, query, LinePrefix::none);
    FUZZ_CHECK(read.shown.size() == kept.size());
    for (size_t i = 0; i < kept.size(); ++i) FUZZ_CHECK(read.shown[i].text == kept[i]);
    return 0;
}
