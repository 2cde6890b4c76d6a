// The CSV logger's header check on arbitrary contents of an existing file, always at one fixed
// path inside the process's own temporary folder. A refused file must stay byte for byte as it
// was; an accepted one only grows, keeps the header as its first line, and gets complete lines.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/csv_logger.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

const std::vector<std::string> kFields = {"uptime_seconds", "process_count"};

std::string first_line(const std::string& bytes) {
    std::string line = bytes.substr(0, bytes.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return line;
}

void check_refused(const std::string& path, const std::string& before, const std::string& err) {
    FUZZ_CHECK(fuzz::read_bytes(path) == before);
    FUZZ_CHECK(err.rfind("logging file " + path + " exists with different header '", 0) == 0);
}

void check_accepted(const BkCsvLogger& logger, const std::string& before,
                    const std::string& after) {
    FUZZ_CHECK(after.compare(0, before.size(), before) == 0);
    FUZZ_CHECK(first_line(after) == logger.header());
    if (!before.empty()) FUZZ_CHECK(first_line(before) == logger.header());
    // One sample row and the shutdown row, each a whole line of five columns.
    size_t rows = 0;
    size_t pos = after.find('\n') + 1;
    for (size_t nl; (nl = after.find('\n', pos)) != std::string::npos; pos = nl + 1) {
        if (pos < before.size()) continue;
        std::string row = after.substr(pos, nl - pos);
        FUZZ_CHECK(std::count(row.begin(), row.end(), ',') == 4);
        FUZZ_CHECK(row.find(",ringscan,") == 20);
        ++rows;
    }
    FUZZ_CHECK(rows == 2 && pos == after.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = fuzz::temp_dir() + "/logs";
    static const std::string path = dir + "/run.csv";
    const std::string before(reinterpret_cast<const char*>(data), size);
    mkdir(dir.c_str(), 0755);  // already there after the first input
    fuzz::write_bytes(path, before.data(), before.size());

    std::string err;
    BkCsvLogger logger;
    if (!logger.open(path, "ringscan", kFields, err)) {
        check_refused(path, before, err);
    } else {
        logger.log({"12", "34"}, "sample");
        logger.close();
        check_accepted(logger, before, fuzz::read_bytes(path));
    }
    std::remove(path.c_str());
    return 0;
}
