// The piece reader's state across reads, as --follow meets it: log bytes cut into chunks at random
// places, each read by a fresh selector, must give the same pieces, levels and count as the same
// bytes taken at once, whatever prefix the lines carry (none, dmesg --decode's, syslog's), where
// levels come from, whichever word filter (the vector scan or the plain one) is on, and whether
// NUL bytes are taken out as they are read (as from a file: then the same as the bytes without
// them taken at once).
//
// Input: control byte (bits 0-2 level, bits 3-4 prefix, bits 5-6 --prio, bit 7 filter), a flags
// byte (bit 0: NUL bytes taken out), the filter word (length byte, bytes) when bit 7 is set, the
// cuts (count byte, two bytes each), then the log.
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_reads.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

const LinePrefix kPrefixes[4] = {LinePrefix::none, LinePrefix::decoded, LinePrefix::syslog,
                                 LinePrefix::syslog};
const Prio kPrios[4] = {Prio::keywords, Prio::kernel, Prio::both, Prio::both};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t control = fuzz::take_byte(data, size);
    const bool drop_zeros = fuzz::take_byte(data, size) & 1;
    std::string word;
    if (control & 0x80) word = fuzz::take_word(data, size);
    std::vector<size_t> cuts = fuzz::take_cuts(data, size);
    std::string log(reinterpret_cast<const char*>(data), std::min<size_t>(size, 60000));
    LogQuery sel;
    sel.tail = SIZE_MAX;  // as --follow selects: every kept piece of a read
    sel.min_level = control & 7;
    sel.prio = kPrios[(control >> 5) & 3];
    if (control & 0x80) sel.filter = word;
    const LinePrefix prefix = kPrefixes[(control >> 3) & 3];

    fuzz::ReadOutcome once = fuzz::read_at_once(drop_zeros ? fuzz::without_nul(log) : log, sel,
                                                prefix);
    fuzz::ReadOutcome chunked = fuzz::read_in_chunks(log, fuzz::within(cuts, log.size()), sel,
                                                     prefix, drop_zeros);
    FUZZ_CHECK(chunked.total == once.total);
    FUZZ_CHECK(chunked.shown == once.shown);
    return 0;
}
