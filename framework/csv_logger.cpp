#include "framework/csv_logger.h"

#include "framework/control_escape.h"
#include "framework/platform.h"
#include "framework/platform_file.h"

#include <cerrno>
#include <cstring>
#include <ctime>

BkCsvLogger g_logger;

namespace {

// What opening needs to know about a file that is already there.
struct ExistingLog {
    bool has_line = false;   // a first line was read: the file is not empty
    std::string first_line;  // at most 4095 bytes, without its line end; NUL bytes are kept
    bool ends_open = false;  // the last byte is not a newline: the last row was cut short
};

ExistingLog inspect_existing(const std::string& path) {
    ExistingLog log;
    std::FILE* in = bk_open_file(path, "rb");
    if (!in) return log;
    int c = 0;
    while (log.first_line.size() < 4095 && (c = std::fgetc(in)) != EOF) {
        log.first_line += char(c);
        if (c == '\n') break;
    }
    log.has_line = !log.first_line.empty();
    if (log.has_line && std::fseek(in, -1, SEEK_END) == 0) log.ends_open = std::fgetc(in) != '\n';
    std::fclose(in);
    std::string& line = log.first_line;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return log;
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
    const ExistingLog existing = inspect_existing(path);
    if (existing.has_line && existing.first_line != header()) {
        // The file's line is quoted so that it can neither cut the message short nor drive the
        // terminal that shows it.
        err = "logging file " + path + " exists with different header '" +
              bk_escaped_controls(existing.first_line) + "', expected '" + header() +
              "'; refusing to append/truncate";
        return false;
    }
    fp = bk_open_append(path);
    if (!fp) {
        err = "cannot open logging file " + path + ": " +
              (bk_is_dangling_link(path) ? "a symbolic link to a missing file, not followed"
                                         : std::strerror(errno));
        return false;
    }
    if (!existing.has_line) {
        std::fprintf(fp, "%s\n", header().c_str());
    } else if (existing.ends_open) {
        std::fputc('\n', fp);  // new rows start on a line of their own
    }
    std::fflush(fp);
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
    if (!fp) return;
    log({}, "shutdown");
    std::fclose(fp);
    fp = nullptr;
}
