// --json over arbitrary log bytes: every line the command prints parses with nlohmann's strict
// parser as one object with exactly the keys level, rank, text and time (and kernel_level under
// --prio), and the parsed text is the piece without its line end, each byte outside a well-formed
// UTF-8 sequence turned into U+FFFD; the objects are the model's kept pieces, in order, with their
// levels.
//
// Input: the request (model::take_request; its tail is left out), then the log, read with --file.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/console/command.h"
#include "app/console/result.h"
#include "tests/fuzz/fuzz_log_model.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The length of the well-formed UTF-8 sequence at s[i], from the code point it encodes; 0 when
// none starts there (a stray byte, a cut-off or overlong form, a surrogate, beyond U+10FFFF).
size_t sequence_at(const std::string& s, size_t i) {
    const unsigned c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return 0;
    unsigned cp = len == 1 ? c : c & (0x7f >> len);
    for (size_t k = 1; k < len; ++k) {
        const unsigned b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xc0) != 0x80) return 0;
        cp = cp << 6 | (b & 0x3f);
    }
    const unsigned least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return len;
}

// The JSON text of a piece: without its line end (a CR directly before the LF is part of it),
// each byte that is not in a well-formed UTF-8 sequence as U+FFFD.
std::string text_rule(std::string text) {
    text = model::without_cr_before_lf(text);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t n = sequence_at(text, i);
        out += n ? text.substr(i, n) : std::string("\xef\xbf\xbd");
        i += n ? n : 1;
    }
    return out;
}

void check_object(const std::string& line, const model::Request& q, const model::Piece& p) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    FUZZ_CHECK(!j.is_discarded() && j.is_object());
    const int rank = model::deciding_rank(q.from, p);
    const bool with_kernel = q.from != model::From::keywords;
    FUZZ_CHECK(j.size() == (with_kernel ? 5u : 4u));
    FUZZ_CHECK(j.contains("time") && (j["time"].is_null() || j["time"].is_string()));
    FUZZ_CHECK(j.value("level", "") == levels[rank]);
    FUZZ_CHECK(j.value("rank", -1) == rank);
    FUZZ_CHECK(j.contains("text") && j["text"].is_string());
    FUZZ_CHECK(j["text"].get<std::string>() == text_rule(p.text));
    if (!with_kernel) return;
    FUZZ_CHECK(j.contains("kernel_level"));
    if (p.kernel < 0) FUZZ_CHECK(j["kernel_level"].is_null());
    else FUZZ_CHECK(j["kernel_level"] == levels[p.kernel]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_stdio();
    model::Request q = model::take_request(data, size);
    q.tail = -1;  // every kept line, so that each is checked
    std::string log(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::temp_dir() + "/json-log";
    fuzz::write_bytes(path, log.data(), log.size());

    std::vector<std::string> args = model::arguments_of(q);
    args.insert(args.end(), {"--json", "--file", path});
    Result r = logic_run(args);
    FUZZ_CHECK(r.rc == 0);
    std::vector<model::Piece> pieces = model::file_pieces_of(log, q.from != model::From::keywords);
    std::vector<model::Piece> kept = model::kept_of(q, pieces);
    std::vector<std::string> lines = model::lines_of(r.output);
    FUZZ_CHECK(lines.size() == kept.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        FUZZ_CHECK(lines[i].back() == '\n');
        check_object(lines[i].substr(0, lines[i].size() - 1), q, kept[i]);
    }
    return 0;
}
