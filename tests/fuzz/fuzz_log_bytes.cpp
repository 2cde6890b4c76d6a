// The line selection and severity rules on arbitrary log bytes (NUL bytes, overlong pieces, no
// line ends), read through a fake dmesg, checked against a plain model of the rules: fgets pieces
// of at most 2047 bytes, text up to the first NUL, keyword groups in the first 1023 bytes, a
// case-blind word filter and the last N kept pieces.
//
// Input: control byte (bits 0-2 level, bits 3-5 tail, bit 6 filter), filter length, filter
// bytes, then the log.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/console.h"
#include "app/kernel_log.h"
#include "app/result.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

const int kTails[8] = {-1, 0, 1, 2, 3, 5, 20, 1000};

struct Request {
    int level = 7;
    int tail = 20;
    bool has_filter = false;
    std::string filter;
};

Request take_request(const uint8_t*& data, size_t& size) {
    Request q;
    uint8_t control = fuzz::take_byte(data, size);
    q.level = control & 7;
    q.tail = kTails[(control >> 3) & 7];
    q.has_filter = (control & 0x40) != 0;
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

std::vector<std::string> pieces_of(const std::string& log) {
    std::vector<std::string> out;
    for (size_t pos = 0; pos < log.size();) {
        size_t limit = std::min<size_t>(2047, log.size() - pos);
        size_t nl = log.find('\n', pos);
        size_t len = nl != std::string::npos && nl < pos + limit ? nl - pos + 1 : limit;
        std::string piece = log.substr(pos, len);
        out.push_back(piece.substr(0, piece.find('\0')));
        pos += len;
    }
    return out;
}

std::string lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int model_rank(const std::string& line) {
    static const std::vector<std::vector<const char*>> groups = {
        {"emerg", "panic"}, {"alert"}, {"critical", "crit"}, {"error", "failed", "oops", "bug"},
        {"warn"},           {"notice"}, {"info"}};
    std::string copy = lower(line.substr(0, 1023));
    for (size_t g = 0; g < groups.size(); ++g)
        for (const char* word : groups[g])
            if (copy.find(word) != std::string::npos) return int(g);
    return 7;
}

std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\x1b' ? std::string("\\x1b") : std::string(1, c);
    return out;
}

std::string model_output(const Request& q, const std::string& log) {
    std::vector<std::string> pieces = pieces_of(log), kept;
    for (const std::string& p : pieces) {
        if (model_rank(p) > q.level) continue;
        if (q.has_filter && !q.filter.empty() &&
            lower(p).find(lower(q.filter)) == std::string::npos)
            continue;
        kept.push_back(p);
    }
    size_t tail = size_t(q.tail);
    size_t from = tail >= kept.size() ? 0 : kept.size() - tail;
    std::string out = fmt("kernel log: %zu line(s) shown of %zu total", kept.size() - from,
                          pieces.size());
    out += q.has_filter ? " (filter: " + q.filter + ")\n" : "\n";
    for (size_t i = from; i < kept.size(); ++i) {
        int rank = model_rank(kept[i]);
        out += std::string(level_colours[rank]) + "[" + levels[rank] + "] " + escaped(kept[i]) +
               "\x1b[0m";
        if (kept[i].empty() || kept[i].back() != '\n') out += "\n";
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
    Result r = logic_run(args);
    FUZZ_CHECK(r.rc == 0 && r.errors.empty());
    if (log.empty()) {
        // Without dmesg output the command turns to the system's own log file.
        if (!kern_log_exists()) FUZZ_CHECK(r.output.rfind("ringscan: no kernel log", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(r.output == model_output(q, log));
    // The rank of one piece by itself, through both entry points.
    std::string first = pieces_of(log).front();
    FUZZ_CHECK(guess_level(first.c_str()) == model_rank(first));
    FUZZ_CHECK(guess_level_n(first.data(), first.size()) == model_rank(first));
    return 0;
}
