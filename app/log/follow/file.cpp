// Following a regular file in place, as `tail -F` does: bytes appended are read as they arrive, a
// file that got shorter is read again from its start, and a new file at the path (log rotation)
// is opened and read from its start once the old one is read to its end. A file whose size is no
// size (procfs, sysfs) is never taken for a shorter one; it is looked at on the timer.
#include <cstdint>
#include <cstdio>

#include "app/log/follow/print.h"
#include "framework/platform.h"
#include "framework/service.h"

namespace {

constexpr int kNoticeSafetyMs = 1000;  // a look now and then even with change notices
constexpr int kPollMs = 250;           // without notices: four looks a second

// Reads and prints what the file holds beyond what was read; a stop signal ends it between
// reads, never within a line.
FollowStep read_new_bytes(LogFile& f, FollowPrinter& p) {
    for (;;) {
        if (follow_stopped(p)) return FollowStep::end;
        FollowStep step = read_and_print(f, p);
        if (step != FollowStep::more) return step;
    }
}

// The old content is over: its unfinished last piece is a line of its own.
bool end_content(LogFile& f, FollowPrinter& p) {
    log_file_end_content(f, p.selector);
    return print_kept(p);
}

bool replaced(const LogFile& f) {
    BkFileState now = bk_path_state(f.path), open = bk_fd_state(f.fd);
    return now.exists && (now.id != open.id || now.device != open.device);
}

// The path as the follow watches it: its change notices, and whether a new file there that could
// not be opened was told of.
struct PathWatch {
    BkFileWatch notices;
    bool told_unopened = false;
};

// Opens the new file at the path in place of the old one; false leaves the old one open, to be
// tried again on the next look. A new file that cannot be opened is told of once, not at every
// look; an open that a stop signal cut short (a FIFO without a writer) is no such file.
bool reopen(LogFile& f, PathWatch& watch) {
    LogFile fresh;
    std::string error;
    fresh.path = f.path;
    if (!log_file_open(fresh, error)) {
        if (g_bk_stop) return false;
        if (!watch.told_unopened) follow_note(error + "; waiting for it to become readable");
        watch.told_unopened = true;
        return false;
    }
    watch.told_unopened = false;
    log_file_close(f);
    f.fd = fresh.fd;
    f.offset = 0;
    f.sizeless = false;
    bk_watch_file(watch.notices, f.path);
    return true;
}

// What the look after reading to the end found.
enum class Settled { wait, reread, failed };

// After the file was read to its end: a shorter file is read again from its start, a replaced
// one is reopened; either way the old content's unfinished last piece is shown first.
Settled settle(LogFile& f, FollowPrinter& p, PathWatch& watch) {
    bool shorter = !f.sizeless && bk_fd_state(f.fd).size < f.offset;
    if (!shorter && !replaced(f)) return Settled::wait;
    if (!end_content(f, p)) return Settled::failed;
    if (shorter) {
        if (!bk_rewind(f.fd)) return Settled::wait;
        f.offset = 0;
        return Settled::reread;
    }
    return reopen(f, watch) ? Settled::reread : Settled::wait;
}

}  // namespace

int follow_file(LogFile& f, FollowPrinter& p) {
    PathWatch watch;
    // procfs and sysfs files change without a notice.
    const bool notices = bk_watch_start(watch.notices, f.path) && !f.sizeless;
    const int look_ms = notices ? kNoticeSafetyMs : kPollMs;
    for (;;) {
        if (read_new_bytes(f, p) == FollowStep::failed || follow_stopped(p)) break;
        Settled settled = settle(f, p, watch);
        if (settled == Settled::failed) break;
        if (settled == Settled::wait &&
            !bk_watch_wait(watch.notices, g_bk_wait[0], follow_out_fd(p), look_ms)) {
            reader_gone(p);
            break;
        }
    }
    bk_watch_stop(watch.notices);
    return p.status;
}
