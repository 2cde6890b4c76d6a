// --file over arbitrary bytes: a file given by its path and the same bytes on standard input
// ("--file -") print the same, and that is the model's output (fuzz_log_model.h): the pieces,
// level and word filters and tail, and under --prio kernel or both the level of a syslog "<N>"
// that starts a line.
//
// Input: the request (model::take_request), then the file's bytes.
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
    const model::Request q = model::take_request(data, size);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::temp_dir() + "/input";
    fuzz::write_bytes(path, bytes.data(), bytes.size());

    std::vector<std::string> args = model::arguments_of(q);
    args.insert(args.end(), {"--color", "always", "--file"});
    std::vector<std::string> by_path = args;
    by_path.push_back(path);
    Result r = logic_run(by_path);
    FUZZ_CHECK(r.rc == 0 && r.errors.empty());
    std::vector<model::Piece> pieces = model::file_pieces_of(bytes,
                                                             q.from != model::From::keywords);
    FUZZ_CHECK(r.output == model::output(q, pieces));
    Result s = run_on_stdin(args, path);
    FUZZ_CHECK(s.rc == 0 && s.errors.empty() && s.output == r.output);
    return 0;
}
