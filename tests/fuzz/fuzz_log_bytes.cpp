// The line selection and severity rules on arbitrary log bytes (NUL bytes, overlong pieces, no
// line ends), read through a fake dmesg, checked against the plain model of fuzz_log_model.h.
//
// With --prio kernel (bit 7) the log is read as dmesg --decode's output: a line's
// "FACILITY:LEVEL : " prefix, when well-formed, is taken off before the line is cut, and its
// level decides, for the lines without a prefix that follow it too. The text is written with its
// control bytes escaped.
//
// Input: control byte (bits 0-2 level, bits 3-5 tail, bit 6 filter, bit 7 --prio kernel),
// filter length, filter bytes, then the log.
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/console/command.h"
#include "app/log/kernel_log.h"
#include "app/console/result.h"
#include "tests/fuzz/fuzz_log_model.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

const int kTails[8] = {-1, 0, 1, 2, 3, 5, 20, 1000};

model::Request take_request(const uint8_t*& data, size_t& size) {
    model::Request q;
    uint8_t control = fuzz::take_byte(data, size);
    q.level = control & 7;
    q.tail = kTails[(control >> 3) & 7];
    q.has_filter = (control & 0x40) != 0;
    q.from = (control & 0x80) != 0 ? model::From::kernel : model::From::keywords;
    if (q.has_filter) q.filter = fuzz::take_word(data, size);
    return q;
}

bool kern_log_exists() {
    struct stat st;
    return stat("/var/log/kern.log", &st) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& log_path = fuzz::fake_dmesg_log();
    model::Request q = take_request(data, size);
    const bool kernel_prio = q.from == model::From::kernel;
    std::string log(reinterpret_cast<const char*>(data), size);
    fuzz::write_bytes(log_path, log.data(), log.size());

    std::vector<std::string> args = {"-n", std::to_string(q.tail), "--level", levels[q.level]};
    if (q.has_filter) args.insert(args.end(), {"--filter", q.filter});
    if (kernel_prio) args.insert(args.end(), {"--prio", "kernel"});
    Result r = logic_run(args);
    FUZZ_CHECK(r.rc == 0 && r.errors.empty());
    // A decoded log of bare prefixes has no piece either.
    std::vector<model::Piece> pieces = kernel_prio ? model::decoded_pieces_of(log)
                                                   : model::pieces_of(log);
    if (pieces.empty()) {
        // Without dmesg output the command turns to the system's own log file.
        if (!kern_log_exists()) FUZZ_CHECK(r.output.rfind("ringscan: no kernel log", 0) == 0);
        return 0;
    }
    FUZZ_CHECK(r.output == model::output(q, pieces));
    // The rank of one piece by itself, through both entry points.
    std::string first = model::pieces_of(log).front().text;
    FUZZ_CHECK(guess_level(first.c_str()) == model::keyword_rank(first));
    FUZZ_CHECK(guess_level_n(first.data(), first.size()) == model::keyword_rank(first));
    return 0;
}
