#include "framework/csv_logger.h"

#include "framework/platform.h"

#include <cerrno>
#include <cstring>
#include <ctime>

BkCsvLogger g_logger;

namespace {

// The first line of an existing file without its line end; false when the file cannot be read
// or is empty.
bool read_first_line(const std::string& path, std::string& line) {
    std::FILE* in = std::fopen(path.c_str(), "r");
    if (!in) return false;
    char buf[4096];
    const bool got = std::fgets(buf, sizeof buf, in) != nullptr;
    std::fclose(in);
    if (!got) return false;
    line = buf;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return true;
}

std::string utc_timestamp() {
    std::tm parts{};
    char buf[32] = "";
    if (bk_utc_time(std::time(nullptr), parts))
        std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return buf;
}

}  // namespace

std::string BkCsvLogger::header() const {
    std::string line = "timestamp,app,event";
    for (const std::string& field : fields) line += "," + field;
    return line;
}

bool BkCsvLogger::open(const std::string& path, const std::string& app_name,
                       const std::vector<std::string>& field_names, std::string& err) {
    app = app_name;
    fields = field_names;
    bk_make_parent_dirs(path);
    std::string first;
    const bool has_header = read_first_line(path, first);
    if (has_header && first != header()) {
        err = "logging file " + path + " exists with different header '" + first +
              "', expected '" + header() + "'; refusing to append/truncate";
        return false;
    }
    fp = std::fopen(path.c_str(), "a");
    if (!fp) {
        err = "cannot open logging file " + path + ": " + std::strerror(errno);
        return false;
    }
    closed = false;
    if (!has_header) {
        std::fprintf(fp, "%s\n", header().c_str());
        std::fflush(fp);
    }
    return true;
}

void BkCsvLogger::log(const std::vector<std::string>& values, const char* event) {
    if (!fp) return;
    std::string row = utc_timestamp() + "," + app + "," + event;
    for (size_t i = 0; i < fields.size(); ++i) {
        row += ",";
        if (i < values.size()) row += values[i];
    }
    std::fprintf(fp, "%s\n", row.c_str());
    std::fflush(fp);
}

void BkCsvLogger::close() {
    if (!fp || closed) return;
    log({}, "shutdown");
    std::fclose(fp);
    fp = nullptr;
    closed = true;
}
