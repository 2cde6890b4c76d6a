// A build without PCRE2 (Windows): the regular-expression options answer that they are missing.
#include "app/log/match.h"

struct Regex {};

std::shared_ptr<const Regex> regex_compile(const std::string&, std::string& error) {
    error = "ringscan: --grep is not available on this system";
    return nullptr;
}

bool regex_found(const Regex&, const char*, size_t) { return false; }

void regex_spans(const Regex&, const char*, size_t, std::vector<MatchSpan>&) {}
