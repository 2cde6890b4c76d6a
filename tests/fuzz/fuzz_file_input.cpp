// --file over arbitrary bytes: a file given by its path and the same bytes on standard input
// ("--file -") print the same, and that is the model's output (fuzz_log_model.h): the pieces,
// level and word filters and tail, and under --prio kernel or both the level of a syslog "<N>"
// that starts a line.
//
// Input: control byte (bits 0-2 level, bits 3-5 tail, bit 6 filter), --prio byte, the filter
// word when bit 6 is set, then the file's bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/console/command.h"
#include "app/console/result.h"
#include "tests/fuzz/fuzz_log_model.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

const int kTails[8] = {-1, 0, 1, 2, 3, 5, 20, 1000};
const char* const kPrioWords[3] = {"keywords", "kernel", "both"};

// Runs the command on standard input holding the file at `path`.
Result run_on_stdin(std::vector<std::string> args, const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY);
    FUZZ_CHECK(fd > 0);
    FUZZ_CHECK(dup2(fd, 0) == 0);
    close(fd);
    args.push_back("-");
    return logic_run(args);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_stdio();
    uint8_t control = fuzz::take_byte(data, size);
    model::Request q;
    q.level = control & 7;
    q.tail = kTails[(control >> 3) & 7];
    q.has_filter = (control & 0x40) != 0;
    q.from = model::From(fuzz::take_byte(data, size) % 3);
    if (q.has_filter) q.filter = fuzz::take_word(data, size);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::temp_dir() + "/input";
    fuzz::write_bytes(path, bytes.data(), bytes.size());

    std::vector<std::string> args = {"-n",      std::to_string(q.tail),
                                     "--level", levels[q.level],
                                     "--color", "always",
                                     "--prio",  kPrioWords[int(q.from)]};
    if (q.has_filter) args.insert(args.end(), {"--filter", q.filter});
    args.push_back("--file");
    std::vector<std::string> by_path = args;
    by_path.push_back(path);
    Result r = logic_run(by_path);
    FUZZ_CHECK(r.rc == 0 && r.errors.empty());
    std::vector<model::Piece> pieces = q.from == model::From::keywords
                                           ? model::pieces_of(bytes)
                                           : model::syslog_pieces_of(bytes);
    FUZZ_CHECK(r.output == model::output(q, pieces));
    Result s = run_on_stdin(args, path);
    FUZZ_CHECK(s.rc == 0 && s.errors.empty() && s.output == r.output);
    return 0;
}
