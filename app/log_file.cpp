#include "app/log_file.h"

#include <cerrno>
#include <cstring>

#include "framework/platform.h"

namespace {

std::string failure(const char* what, const std::string& path, int err) {
    return std::string("ringscan: cannot ") + what + " " + path + ": " + std::strerror(err);
}

}  // namespace

bool log_file_open(LogFile& f, std::string& error) {
    f.offset = 0;
    f.fd = f.path == "-" ? 0 : bk_open_read(f.path);
    if (f.fd >= 0) return true;
    error = failure("open", f.path, errno);
    return false;
}

long log_file_read_more(LogFile& f, Selector& sel, std::string& error) {
    long got = f.reader.read_more(f.fd, sel);
    if (got > 0) f.offset += uint64_t(got);
    if (got < 0) error = failure("read", f.path, errno ? errno : EIO);
    return got;
}

bool log_file_read_to_end(LogFile& f, Selector& sel, std::string& error) {
    for (;;) {
        long got = log_file_read_more(f, sel, error);
        if (got <= 0) return got == 0;
    }
}

void log_file_close(LogFile& f) {
    if (f.fd > 0) bk_close_fd(f.fd);
    f.fd = -1;
}

bool read_log_file(const std::string& path, const LogSelection& sel, KernelLog& log,
                   std::string& error) {
    LogFile f;
    f.path = path;
    if (!log_file_open(f, error)) return false;
    Selector selector{sel, log};
    // A syslog "<N>" before a line carries its priority; it stays part of the text.
    selector.prefix = sel.prio == Prio::keywords ? LinePrefix::none : LinePrefix::syslog;
    bool ok = log_file_read_to_end(f, selector, error);
    log_file_close(f);
    if (!ok) return false;
    f.reader.end_input(selector);
    selector.finish();
    return true;
}
