#include "app/log/match.h"

#include <memory>

#include "app/log/text.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

struct Regex {
    pcre2_code* code;
    explicit Regex(pcre2_code* c) : code(c) {}
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;
    ~Regex() { pcre2_code_free(code); }
};

namespace {

constexpr uint32_t kCompileOptions = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;

struct MatchDataFree {
    void operator()(pcre2_match_data* md) const { pcre2_match_data_free(md); }
};

// Room for the whole match only: the captures are never read. One for each thread, so that
// compiled patterns can be shared.
pcre2_match_data* match_data() {
    thread_local std::unique_ptr<pcre2_match_data, MatchDataFree> md(
        pcre2_match_data_create(1, nullptr));
    return md.get();
}

// A match from `from`; the JIT's stack can be too small for a pattern the interpreter still
// matches, which is then asked instead.
int run(const Regex& re, const char* text, size_t len, size_t from, uint32_t options) {
    const auto* s = reinterpret_cast<PCRE2_SPTR>(text ? text : "");
    int rc = pcre2_match(re.code, s, len, from, options, match_data(), nullptr);
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
        rc = pcre2_match(re.code, s, len, from, options | PCRE2_NO_JIT, match_data(), nullptr);
    return rc;
}

pcre2_code* compile(const std::string& pattern, uint32_t options, int& error, size_t& offset) {
    PCRE2_SIZE at = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     options, &error, &at, nullptr);
    offset = at;
    return code;
}

// Whether the pattern's text holds an upper-case letter, in any script.
bool has_upper(const std::string& pattern) {
    static const std::shared_ptr<const Regex> upper = [] {
        int error = 0;
        size_t offset = 0;
        return std::make_shared<const Regex>(compile("\\p{Lu}", kCompileOptions, error, offset));
    }();
    return upper->code && regex_found(*upper, pattern.data(), pattern.size());
}

}  // namespace

std::shared_ptr<const Regex> regex_compile(const std::string& pattern, std::string& error) {
    uint32_t options = kCompileOptions | (has_upper(pattern) ? 0 : PCRE2_CASELESS);
    int code_error = 0;
    size_t offset = 0;
    pcre2_code* code = compile(pattern, options, code_error, offset);
    if (!code) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(code_error, message, sizeof message);
        error = "ringscan: bad regular expression '" + pattern +
                "': " + reinterpret_cast<const char*>(message) + fmt(" at offset %zu", offset);
        return nullptr;
    }
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);  // where there is no JIT, the interpreter runs
    return std::make_shared<const Regex>(code);
}

bool regex_found(const Regex& re, const char* text, size_t len) {
    return run(re, text, len, 0, 0) >= 0;
}

void regex_spans(const Regex& re, const char* text, size_t len, std::vector<MatchSpan>& out) {
    for (size_t from = 0; from < len;) {
        if (run(re, text, len, from, PCRE2_NOTEMPTY) < 0) return;
        const PCRE2_SIZE* v = pcre2_get_ovector_pointer(match_data());
        if (v[1] <= from || v[0] >= v[1]) return;  // \K can end a match where the search began
        out.emplace_back(v[0], v[1]);
        from = v[1];
    }
}
