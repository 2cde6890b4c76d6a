#include "app/window/headless_actions.h"

#include "app/log/text.h"
#include "app/log/severity.h"
#include "framework/utf8.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

constexpr size_t kSummaryMax = 110;
constexpr unsigned kLinesMax = 500;
constexpr int kLinesDefault = 20;

// Index just past the escape sequence that starts with ESC "[" at `i`: up to and including the
// first letter, or the end of the text when no letter follows.
size_t skip_escape(const std::string& text, size_t i) {
    for (size_t j = i + 2; j < text.size(); ++j)
        if (std::isalpha(static_cast<unsigned char>(text[j]))) return j + 1;
    return text.size();
}

bool displayable(unsigned char c) { return c == '\t' || c == '\n' || (c >= 0x20 && c <= 0x7E); }

// Appends the character at `i` that does not fit one byte and moves past it: a valid UTF-8
// character as it is ("?" for a C1 control), each bad byte as U+FFFD.
void append_wide(std::string& out, const std::string& text, size_t& i) {
    int n = bk_utf8_valid_length(text, i);
    if (n == 0) {
        bk_utf8_append(out, kBkReplacement);
        ++i;
        return;
    }
    size_t at = i;
    char32_t c = bk_utf8_decode(text, at);
    if (c < 0xA0) out += '?';
    else out.append(text, i, size_t(n));
    i = at;
}

// The first `n` characters of `s`.
std::string first_chars(const std::string& s, size_t n) {
    size_t pos = 0;
    for (size_t k = 0; k < n && pos < s.size(); ++k) pos = size_t(bk_utf8_next(s, int(pos)));
    return s.substr(0, pos);
}

}  // namespace

std::string sanitize_display(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
            i = skip_escape(text, i);
            continue;
        }
        if (c >= 0x80) {
            append_wide(out, text, i);
            continue;
        }
        out += displayable(c) ? char(c) : '?';
        ++i;
    }
    return out;
}

std::string summary_of(const std::string& text) {
    std::string clean = sanitize_display(text);
    size_t last = clean.find_last_not_of('\n');
    if (last == std::string::npos) return "";
    size_t prev = clean.rfind('\n', last);
    size_t start = prev == std::string::npos ? 0 : prev + 1;
    return first_chars(clean.substr(start, last + 1 - start), kSummaryMax);
}

LogRequest build_log_request(const std::string& lines, const std::string& filter,
                             const std::string& level) {
    const std::string n_text = trim(lines), filter_text = trim(filter), level_text = trim(level);
    LogRequest req;
    // Text that is not a number counts as 0, as atoi gives it; negatives wrap past the limit.
    int count = n_text.empty() ? kLinesDefault : std::atoi(n_text.c_str());
    if (static_cast<unsigned>(count) > kLinesMax) {
        req.refused = true;
        req.error = "ringscan: GUI lines must be between 0 and 500";
        req.status = "log: bad lines";
        return req;
    }
    if (!level_text.empty() && level_rank(level_text) < 0) {
        req.refused = true;
        req.error = fmt("ringscan: unknown level %s", level_text.c_str());
        req.status = "log: bad level";
        return req;
    }
    req.args = {"-n", fmt("%d", count)};
    if (!filter_text.empty()) req.args.insert(req.args.end(), {"--filter", filter_text});
    if (!level_text.empty()) req.args.insert(req.args.end(), {"--level", level_text});
    return req;
}
