// Regular expressions for --grep and --exclude: each pattern is compiled once, with PCRE2's JIT
// where the library has one, and matched against a piece's text, invalid UTF-8 included. A
// pattern without an upper-case letter ignores case; (?i) and (?-i) inside it still decide.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct Regex;  // one compiled pattern

using Regexes = std::vector<std::shared_ptr<const Regex>>;

// A match's bytes [first, second) in the text it was found in.
using MatchSpan = std::pair<size_t, size_t>;

// The patterns of one query: a line passes when it matches one of `grep` (when there is one) and
// none of `exclude`.
struct LineMatch {
    Regexes grep;
    Regexes exclude;
    // The alternatives of the only --grep pattern ("usb|xhci") when they hold no character
    // that is special to a pattern, all ASCII: in ASCII text such a pattern matches where the
    // case-blind search for its words finds one (or in fewer places, when it holds a capital),
    // so that search can pick the candidate lines; empty otherwise.
    std::vector<std::string> literals;
    bool empty() const { return grep.empty() && exclude.empty(); }
};

// Adds a compiled pattern to `m`'s --grep list (or --exclude's), `text` as given.
void add_pattern(LineMatch& m, bool exclude, const std::string& text,
                 std::shared_ptr<const Regex> re);

// Compiles `pattern`; null with the full error line in `error`.
std::shared_ptr<const Regex> regex_compile(const std::string& pattern, std::string& error);

// Whether text[0, len) holds a match of `re`.
bool regex_found(const Regex& re, const char* text, size_t len);

// Appends each non-empty match of `re` in text[0, len), left to right, none overlapping.
void regex_spans(const Regex& re, const char* text, size_t len, std::vector<MatchSpan>& out);

// Whether a piece passes `m`, its --grep patterns already known to match when `grep_found`. The
// patterns see the piece without its line end.
bool line_passes(const LineMatch& m, const char* text, size_t len, bool grep_found = false);

// The non-empty matches of every pattern of `res` in a piece without its line end, in order of
// their starts; spans that overlap are joined into one.
std::vector<MatchSpan> match_spans(const Regexes& res, const char* text, size_t len);
