#include "app/actions.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr size_t kSummaryMax = 110;

// Index just past the escape sequence that starts with ESC "[" at `i`: up to and including the
// first letter, or the end of the text when no letter follows.
size_t skip_escape(const std::string& text, size_t i) {
    for (size_t j = i + 2; j < text.size(); ++j)
        if (std::isalpha(static_cast<unsigned char>(text[j]))) return j + 1;
    return text.size();
}

bool displayable(unsigned char c) { return c == '\t' || c == '\n' || (c >= 0x20 && c <= 0x7E); }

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
    return clean.substr(start, std::min(last + 1 - start, kSummaryMax));
}
