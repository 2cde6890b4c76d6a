// Log bytes through the piece reader two ways: held in memory and taken at once, or written into a
// pipe in chunks and read from there as --follow reads its source, a fresh selector for each read
// (as the backlog's selector hands over to the follow's), the cut's state carried by the LogFile.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/log/kernel_log.h"
#include "app/log/sources/file.h"
#include "app/log/query.h"
#include "app/log/select.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz {

// The bytes without their NUL bytes, as a file's reader takes them.
inline std::string without_nul(std::string bytes) {
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
    return bytes;
}

// One shown piece: its text, the level it is shown with and the kernel's level of its line.
struct Seen {
    std::string text;
    int rank;
    int kernel;
    bool operator==(const Seen& o) const {
        return text == o.text && rank == o.rank && kernel == o.kernel;
    }
};

struct ReadOutcome {
    std::vector<Seen> shown;
    size_t total = 0;  // pieces read, before any filtering
};

inline void add_shown(const KernelLog& log, ReadOutcome& out) {
    for (const LogLine& line : log.shown)
        out.shown.push_back({std::string(line.text, line.len), line.rank, line.kernel_rank});
    out.total += log.total;
}

inline ReadOutcome read_at_once(const std::string& bytes, const LogQuery& sel, LinePrefix prefix) {
    KernelLog log;
    Selector selector{sel, log};
    selector.prefix = prefix;
    PieceReader reader;
    reader.take(bytes.data(), bytes.size(), selector);
    reader.end_input(selector);
    selector.finish();
    ReadOutcome out;
    add_shown(log, out);
    return out;
}

// The selection of one read: what it kept, ranked, into `out`.
inline void read_once(LogFile& f, const LogQuery& sel, size_t want, ReadOutcome& out) {
    KernelLog log;
    Selector selector{sel, log};
    std::string error;
    for (size_t got = 0; got < want;) {
        long n = log_file_read_more(f, selector, error);
        FUZZ_CHECK(n > 0);
        got += size_t(n);
    }
    if (want == 0) {
        FUZZ_CHECK(log_file_read_more(f, selector, error) == 0);
        log_file_end_content(f, selector);
    }
    selector.finish();
    add_shown(log, out);
}

// `cuts` are positions in `bytes` (any order, repeats allowed) where one write and its reads
// end. The bytes must fit a pipe's buffer (64 KiB) so that no write waits. With `drop_zeros` the
// reader takes NUL bytes out as it does for a file.
inline ReadOutcome read_in_chunks(const std::string& bytes, std::vector<size_t> cuts,
                                  const LogQuery& sel, LinePrefix prefix, bool drop_zeros = false) {
    int fds[2];
    FUZZ_CHECK(pipe(fds) == 0);
    LogFile f;
    f.path = "pipe";
    f.fd = fds[0];
    f.prefix = prefix;
    f.reader.drop_zeros = drop_zeros;
    cuts.push_back(bytes.size());
    std::sort(cuts.begin(), cuts.end());
    ReadOutcome out;
    size_t at = 0;
    for (size_t cut : cuts) {
        if (cut <= at) continue;
        FUZZ_CHECK(write(fds[1], bytes.data() + at, cut - at) == long(cut - at));
        read_once(f, sel, cut - at, out);
        at = cut;
    }
    close(fds[1]);
    read_once(f, sel, 0, out);
    close(fds[0]);
    return out;
}

// Up to 15 cut positions (two bytes each) from the front of the input, for a log of `log_size`.
inline std::vector<size_t> take_cuts(const uint8_t*& data, size_t& size) {
    size_t n = take_byte(data, size) % 16;
    std::vector<size_t> cuts;
    for (size_t i = 0; i < n; ++i) {
        size_t hi = take_byte(data, size);
        cuts.push_back(hi << 8 | take_byte(data, size));
    }
    return cuts;
}

// The cuts as positions within a log of `log_size` bytes.
inline std::vector<size_t> within(std::vector<size_t> cuts, size_t log_size) {
    for (size_t& c : cuts) c %= log_size + 1;
    return cuts;
}

}  // namespace fuzz
