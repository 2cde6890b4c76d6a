/*
 * Decides whether a log line passes a query's patterns and where its matches lie. add_pattern
 * fills a LineMatch, then line_passes and match_spans run the compiled patterns over a line, both
 * cutting its final line end first so that they see the same bytes.
 */
#include "app/log/match.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

size_t without_line_end(const char* text, size_t len) {
    return len > 0 && text[len - 1] == '\n' ? len - 1 : len;
}

bool any_found(const Regexes& res, const char* text, size_t len) {
    for (const auto& re : res)
        if (regex_found(*re, text, len)) return true;
    return false;
}

// Printable ASCII but the characters that are special somewhere in a pattern.
bool plain_text(const std::string& text) {
    for (char c : text)
        if (c < ' ' || c > '~' || std::strchr("\\^$.|?*+()[]{}#", c)) return false;
    return !text.empty();
}

// The alternatives of a pattern that is plain texts between "|"; none for any other pattern.
std::vector<std::string> plain_alternatives(const std::string& pattern) {
    std::vector<std::string> words;
    for (size_t from = 0;;) {
        size_t bar = pattern.find('|', from);
        words.push_back(pattern.substr(from, bar == std::string::npos ? bar : bar - from));
        // One unfit part drops them all: "usb|" ends in an empty word, and searching for "usb"
        // alone would miss lines the pattern matches.
        if (!plain_text(words.back())) return {};
        if (bar == std::string::npos) return words;
        from = bar + 1;
    }
}

}  // namespace

void add_pattern(LineMatch& m, bool exclude, const std::string& text,
                 std::shared_ptr<const Regex> re) {
    if (exclude) {
        m.exclude.push_back(std::move(re));
        return;
    }
    m.grep.push_back(std::move(re));
    // A second pattern clears the words, since a line may then match by that pattern alone.
    m.literals = m.grep.size() == 1 ? plain_alternatives(text) : std::vector<std::string>();
}

bool line_passes(const LineMatch& m, const char* text, size_t len, bool grep_found) {
    len = without_line_end(text, len);
    if (!grep_found && !m.grep.empty() && !any_found(m.grep, text, len)) return false;
    return !any_found(m.exclude, text, len);
}

std::vector<MatchSpan> match_spans(const Regexes& res, const char* text, size_t len) {
    len = without_line_end(text, len);
    std::vector<MatchSpan> all;
    for (const auto& re : res) regex_spans(*re, text, len, all);
    // One pattern's spans already come in order; the join below compares only with the last span,
    // so several lists must be sorted.
    if (res.size() > 1) std::sort(all.begin(), all.end());
    std::vector<MatchSpan> joined;
    // [0,4) and [2,6) become [0,6), while [0,3) and [3,5) only touch and stay two.
    for (const MatchSpan& s : all) {
        if (!joined.empty() && s.first < joined.back().second)
            joined.back().second = std::max(joined.back().second, s.second);
        else joined.push_back(s);
    }
    return joined;
}
