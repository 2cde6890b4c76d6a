/*
 * Reads a log file or standard input through its PieceReader into a Selector. log_file_read_more
 * does each read: it lends the Selector the state kept in the LogFile and takes it back
 * afterwards, so the place in the text outlasts any one Selector. read_file_backlog runs the whole
 * course of setting up, opening and reading; with `kept` the file stays open for later reads,
 * otherwise it is closed and its last piece handed over.
 */
#include "app/log/sources/file.h"

#include <cerrno>
#include <cstring>

#include "app/log/sources/backlogs.h"
#include "framework/platform.h"

namespace {

constexpr uint64_t kStreamBacklogMax = 1 << 20;  // a full pipe of the largest usual size

std::string failure(const char* what, const std::string& path, int err) {
    return std::string("ringscan: cannot ") + what + " " + path + ": " + std::strerror(err);
}

// The cut's state goes into `sel` before f is read through it, and back after.
void lend_state(const LogFile& f, Selector& sel) {
    sel.prefix = f.prefix;
    sel.line_start = f.line_start;
    sel.kernel_rank = f.kernel_rank;
    sel.message_rank = f.message_rank;
    sel.clock.line = f.line_time;
    sel.clock.new_line = f.new_line;
}

void keep_state(LogFile& f, const Selector& sel) {
    f.line_start = sel.line_start;
    f.kernel_rank = sel.kernel_rank;
    f.message_rank = sel.message_rank;
    f.line_time = sel.clock.line;
    f.new_line = sel.clock.new_line;
}

}  // namespace

LinePrefix file_line_prefix(Prio prio) {
    return prio == Prio::keywords ? LinePrefix::none : LinePrefix::syslog;
}

bool log_file_open(LogFile& f, std::string& error) {
    f.offset = 0;
    f.sizeless = false;
    f.fd = f.path == "-" ? 0 : bk_open_read(f.path);
    // Standard input, descriptor 0, never counts as regular here, even when it is redirected from
    // a file; log_file_read_backlog asks again for that case.
    f.regular = f.fd > 0 && bk_fd_state(f.fd).regular;
    if (f.fd >= 0) return true;
    error = failure("open", f.path, errno);
    return false;
}

long log_file_read_more(LogFile& f, Selector& sel, std::string& error) {
    lend_state(f, sel);
    long got = f.reader.read_more(f.fd, sel);
    keep_state(f, sel);
    // Only the first read that brings bytes decides this, so the test has to come before offset
    // grows.
    if (got > 0 && f.regular && f.offset == 0) f.sizeless = bk_fd_state(f.fd).size == 0;
    if (got > 0) f.offset += uint64_t(got);
    if (got < 0 && errno == EINTR) return 0;  // a stop signal: nothing more is read
    if (got < 0) error = failure("read", f.path, errno ? errno : EIO);
    return got;
}

void log_file_end_content(LogFile& f, Selector& sel) {
    lend_state(f, sel);
    f.reader.end_input(sel);
    // Back to the values of a fresh LogFile, so that a line read later does not inherit the level
    // of the content that ended.
    f.line_start = true;
    f.kernel_rank = -1;
    f.message_rank = -1;
    f.new_line = true;
}

bool log_file_read_to_end(LogFile& f, Selector& sel, std::string& error) {
    for (;;) {
        long got = log_file_read_more(f, sel, error);
        if (got <= 0) return got == 0;
    }
}

bool log_file_read_backlog(LogFile& f, Selector& sel, std::string& error) {
    if (f.regular) return log_file_read_to_end(f, sel, error);
    // Standard input redirected from a file has a real end, so it is read whole, without the 1 MiB
    // limit, and its last piece is handed over at once.
    if (bk_fd_state(f.fd).regular) {
        f.ended = true;
        if (!log_file_read_to_end(f, sel, error)) return false;
        log_file_end_content(f, sel);
        return true;
    }
    // The limit is checked before each read, so the last one may pass it: at offset 1048575 one
    // more read is still made.
    while (f.offset < kStreamBacklogMax && bk_input_ready(f.fd)) {
        long got = log_file_read_more(f, sel, error);
        if (got < 0) return false;
        if (got > 0) continue;
        f.ended = true;
        log_file_end_content(f, sel);
        break;
    }
    return true;
}

void log_file_close(LogFile& f) {
    // With fd at -1 afterwards, a second call closes nothing.
    if (f.fd > 0) bk_close_fd(f.fd);
    f.fd = -1;
}

bool read_file_backlog(const LogQuery& query, Selector& sel, LogFile* kept, std::string& error) {
    LogFile read_whole_file;
    LogFile& f = kept ? *kept : read_whole_file;
    f.path = *query.file;
    f.prefix = file_line_prefix(query.prio);
    // NUL bytes are no part of a file's lines: the hole that a truncation leaves before a
    // writer's next line disappears. The kernel's own log keeps them.
    f.reader.drop_zeros = true;
    if (!log_file_open(f, error)) return false;
    if (kept) {
        bool ok = log_file_read_backlog(f, sel, error);
        // After a failure the caller gets `kept` back closed; after success it is the caller's to
        // close.
        if (!ok) log_file_close(f);
        return ok;
    }
    bool ok = log_file_read_to_end(f, sel, error);
    log_file_close(f);
    if (!ok) return false;
    // This needs no open descriptor: the unfinished piece is already in f.reader.
    log_file_end_content(f, sel);
    return true;
}
