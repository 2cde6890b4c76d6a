// The kernel's level of a line when its prefix is split between reads: dmesg --decode's
// "FACILITY:LEVEL : " (taken off the line) or a file's syslog "<N>" (kept in the text), read in
// chunks as --follow reads them, each line's level as --prio both or --prio kernel decides it,
// checked against the plain model of fuzz_log_model.h.
//
// Input: control byte (bits 0-2 level, bit 3 syslog prefix, bit 4 --prio kernel, bit 5 filter,
// bit 6 cut inside every line's first bytes), the filter word when bit 5 is set, the offset of
// those cuts, the cuts (count byte, two bytes each), then the log.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_log_model.h"
#include "tests/fuzz/fuzz_reads.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A cut `offset` bytes into every line, where its prefix is.
void cut_every_line(const std::string& log, size_t offset, std::vector<size_t>& cuts) {
    for (size_t start = 0; start < log.size();) {
        cuts.push_back(std::min(log.size(), start + offset));
        size_t nl = log.find('\n', start);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
}

// The model's kept pieces as the reader stores them: a CR before the LF is part of the line end.
std::vector<fuzz::Seen> model_shown(const model::Request& q, const std::vector<model::Piece>& all) {
    std::vector<fuzz::Seen> out;
    for (const model::Piece& p : model::kept_of(q, all))
        out.push_back(
            {model::without_cr_before_lf(p.text), model::deciding_rank(q.from, p), p.kernel});
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t control = fuzz::take_byte(data, size);
    model::Request q;
    q.level = control & 7;
    q.tail = -1;
    q.from = (control & 0x10) ? model::From::kernel : model::From::both;
    q.has_filter = (control & 0x20) != 0;
    if (q.has_filter) q.filter = fuzz::take_word(data, size);
    const size_t offset = 1 + fuzz::take_byte(data, size) % 24;
    std::vector<size_t> cuts = fuzz::take_cuts(data, size);
    std::string log(reinterpret_cast<const char*>(data), std::min<size_t>(size, 60000));
    cuts = fuzz::within(cuts, log.size());
    if (control & 0x40) cut_every_line(log, offset, cuts);
    const bool syslog = (control & 0x08) != 0;

    LogQuery sel;
    sel.tail = SIZE_MAX;
    sel.min_level = q.level;
    sel.prio = q.from == model::From::kernel ? Prio::kernel : Prio::both;
    if (q.has_filter) sel.filter = q.filter;
    fuzz::ReadOutcome got = fuzz::read_in_chunks(log, cuts, sel,
                                                 syslog ? LinePrefix::syslog : LinePrefix::decoded);
    std::vector<model::Piece> pieces = syslog ? model::syslog_pieces_of(log)
                                              : model::decoded_pieces_of(log);
    FUZZ_CHECK(got.total == pieces.size());
    FUZZ_CHECK(got.shown == model_shown(q, pieces));
    return 0;
}
