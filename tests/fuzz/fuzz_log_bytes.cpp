// The line selection and severity rules on arbitrary log bytes (NUL bytes, overlong pieces, no
// line ends), read through a fake dmesg, checked against a plain model of the rules: fgets pieces
// of at most 2047 bytes, text up to the first NUL, keyword groups in the first 1023 bytes, a
// case-blind word filter and the last N kept pieces.
//
// With --prio kernel (bit 7) the log is read as dmesg --decode's output: a line's
// "FACILITY:LEVEL : " prefix, when well-formed, is taken off before the line is cut, and its
// level decides, for the lines without a prefix that follow it too. The text is written with its
// control bytes escaped.
//
// Input: control byte (bits 0-2 level, bits 3-5 tail, bit 6 filter, bit 7 --prio kernel),
// filter length, filter bytes, then the log.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/console/command.h"
#include "app/log/kernel_log.h"
#include "app/console/result.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

const int kTails[8] = {-1, 0, 1, 2, 3, 5, 20, 1000};

struct Request {
    int level = 7;
    int tail = 20;
    bool has_filter = false;
    std::string filter;
    bool kernel_prio = false;
};

Request take_request(const uint8_t*& data, size_t& size) {
    Request q;
    uint8_t control = fuzz::take_byte(data, size);
    q.level = control & 7;
    q.tail = kTails[(control >> 3) & 7];
    q.has_filter = (control & 0x40) != 0;
    q.kernel_prio = (control & 0x80) != 0;
    if (!q.has_filter) return q;
    size_t n = std::min<size_t>(fuzz::take_byte(data, size) % 8, size);
    q.filter.assign(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    // An argument list cannot hold NUL, and a leading "-" would make the word an option.
    std::replace(q.filter.begin(), q.filter.end(), '\0', 'x');
    if (!q.filter.empty() && q.filter[0] == '-') q.filter[0] = 'x';
    return q;
}

// A piece and the kernel's level of its line (-1: none).
struct Piece {
    std::string text;
    int kernel = -1;
};

std::vector<Piece> pieces_of(const std::string& log, int kernel = -1) {
    std::vector<Piece> out;
    for (size_t pos = 0; pos < log.size();) {
        size_t limit = std::min<size_t>(2047, log.size() - pos);
        size_t nl = log.find('\n', pos);
        size_t len = nl != std::string::npos && nl < pos + limit ? nl - pos + 1 : limit;
        std::string piece = log.substr(pos, len);
        out.push_back({piece.substr(0, piece.find('\0')), kernel});
        pos += len;
    }
    return out;
}

const char* const kLevelNames[8] = {"emerg", "alert",  "crit", "err",
                                    "warn",  "notice", "info", "debug"};

// The pieces of dmesg --decode output: each line without its well-formed prefix, cut alone.
std::vector<Piece> decoded_pieces_of(const std::string& log) {
    static const std::regex prefix(
        "[a-z0-9]{1,16} {0,16}:(emerg|alert|crit|err|warn|notice|info|debug) {0,16}: ");
    std::vector<Piece> out;
    int message = -1;  // the level of the last line with a prefix: a line without one takes it
    for (size_t pos = 0; pos < log.size();) {
        size_t nl = log.find('\n', pos);
        size_t end = nl == std::string::npos ? log.size() : nl + 1;
        std::string line = log.substr(pos, end - pos);
        std::smatch m;
        int kernel = message;
        if (std::regex_search(line, m, prefix, std::regex_constants::match_continuous)) {
            kernel = 0;
            while (m[1] != kLevelNames[kernel]) ++kernel;
            message = kernel;
            line.erase(0, size_t(m.length(0)));
        }
        std::vector<Piece> pieces = pieces_of(line, kernel);
        out.insert(out.end(), pieces.begin(), pieces.end());
        pos = end;
    }
    return out;
}

std::string lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int model_rank(const std::string& line) {
    // clang-format off
    static const std::vector<std::vector<const char*>> groups = {
        {"emerg", "panic"}, {"alert"}, {"critical", "crit"}, {"error", "failed", "oops", "bug"},
        {"warn"},           {"notice"}, {"info"}};
    // clang-format on
    std::string copy = lower(line.substr(0, 1023));
    for (size_t g = 0; g < groups.size(); ++g)
        for (const char* word : groups[g])
            if (copy.find(word) != std::string::npos) return int(g);
    return 7;
}

// The code point of the well-formed UTF-8 sequence at s[i], its length in `len`; -1 when none.
long code_point(const std::string& s, size_t i, size_t& len) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    if (b < 0xC0 || b > 0xF7 || i + len > s.size()) return -1;
    long cp = b & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        const unsigned char c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return -1;
        cp = cp << 6 | (c & 0x3F);
    }
    const long least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    return cp;
}

bool escaped_code_point(long cp) {
    return (cp >= 0x80 && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

// The text as written: C0 controls but TAB and the line end, DEL, C1 and bidirectional controls
// and bytes 0x80 to 0x9F outside well-formed UTF-8 as \xHH each, read left to right.
std::string escaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        size_t len = 1;
        long cp = b < 0x80 ? long(b) : code_point(text, i, len);
        if (cp < 0) len = 1;
        bool escape = cp < 0 ? (b >= 0x80 && b <= 0x9F)
                             : (cp < 0x20 && cp != '\t' && !(cp == '\n' && i + 1 == text.size())) ||
                                   cp == 0x7F || escaped_code_point(cp);
        for (size_t k = 0; k < len; ++k)
            out += escape ? fmt("\\x%02x", static_cast<unsigned char>(text[i + k]))
                          : std::string(1, text[i + k]);
        i += len;
    }
    return out;
}

// The level that decides under the request's --prio.
int deciding(const Request& q, const Piece& p) {
    return q.kernel_prio && p.kernel >= 0 ? p.kernel : model_rank(p.text);
}

std::string model_output(const Request& q, const std::string& log) {
    std::vector<Piece> pieces = q.kernel_prio ? decoded_pieces_of(log) : pieces_of(log), kept;
    for (const Piece& p : pieces) {
        if (deciding(q, p) > q.level) continue;
        if (q.has_filter && !q.filter.empty() &&
            lower(p.text).find(lower(q.filter)) == std::string::npos)
            continue;
        kept.push_back(p);
    }
    size_t tail = size_t(q.tail);
    size_t from = tail >= kept.size() ? 0 : kept.size() - tail;
    std::string out = fmt("kernel log: %zu line(s) shown of %zu total", kept.size() - from,
                          pieces.size());
    out += q.has_filter ? " (filter: " + q.filter + ")\n" : "\n";
    for (size_t i = from; i < kept.size(); ++i) {
        const std::string& text = kept[i].text;
        int rank = deciding(q, kept[i]);
        out += std::string(level_colours[rank]) + "[" + levels[rank] + "] " + escaped(text) +
               "\x1b[0m";
        if (text.empty() || text.back() != '\n') out += "\n";
    }
    return out;
}

bool kern_log_exists() {
    struct stat st;
    return stat("/var/log/kern.log", &st) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& log_path = fuzz::fake_dmesg_log();
    Request q = take_request(data, size);
    std::string log(reinterpret_cast<const char*>(data), size);
    fuzz::write_bytes(log_path, log.data(), log.size());

    std::vector<std::string> args = {"-n", std::to_string(q.tail), "--level", levels[q.level]};
    if (q.has_filter) args.insert(args.end(), {"--filter", q.filter});
    if (q.kernel_prio) args.insert(args.end(), {"--prio", "kernel"});
    Result r = logic_run(args);
    FUZZ_CHECK(r.rc == 0 && r.errors.empty());
    // A decoded log of bare prefixes has no piece either.
    if (log.empty() || (q.kernel_prio && decoded_pieces_of(log).empty())) {
        // Without dmesg output the command turns to the system's own log file.
        if (!kern_log_exists()) FUZZ_CHECK(r.output.rfind("ringscan: no kernel log", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(r.output == model_output(q, log));
    // The rank of one piece by itself, through both entry points.
    std::string first = pieces_of(log).front().text;
    FUZZ_CHECK(guess_level(first.c_str()) == model_rank(first));
    FUZZ_CHECK(guess_level_n(first.data(), first.size()) == model_rank(first));
    return 0;
}
