/*
 * Moves newly read log lines to standard output, or to a callback when one is set, one read at a
 * time. read_and_print lets the selector filter a read into the printer's store; print_kept then
 * formats, delivers and empties it. Failures leave their exit status in the printer.
 */
#include "app/log/follow/print.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/log/output/shown_line.h"
#include "app/log/output/stdout_written.h"
#include "framework/platform.h"
#include "framework/service.h"

FollowPrinter::FollowPrinter(const FollowPlan& plan) : query(plan.query) {}

bool follow_stopped(const FollowPrinter& p) {
    return g_bk_stop || (p.stop && *p.stop) || p.selector.past_until;
}

int follow_out_fd(const FollowPrinter& p) { return p.on_line ? -1 : fileno(stdout); }

bool print_kept(FollowPrinter& p) {
    KeptLines& store = p.kept.store;
    // With a tail of SIZE_MAX no generation fills up, so the newer one holds the whole batch.
    std::vector<LogLine>& lines = store.lines[store.newer];
    std::string err;
    for (LogLine& line : lines) {
        decide_rank(line, p.query.prio);
        p.text.clear();
        append_shown_line(line, p.query.mode, p.text);
        if (p.on_line) {
            p.on_line(p.text, line.rank);
            continue;
        }
        std::fwrite(p.text.data(), 1, p.text.size(), stdout);
        if (!stdout_written(err)) {
            // Tests the failed write's errno, so no call may come in between.
            if (errno == EPIPE) reader_gone(p);
            else if (!g_bk_stop) follow_failed(p, 1, "ringscan: " + err);
            return false;
        }
    }
    // The lines point into the arena, so both are emptied together.
    lines.clear();
    store.arena[store.newer].clear();
    return !p.selector.past_until;
}

FollowStep read_and_print(LogFile& f, FollowPrinter& p) {
    std::string error;
    long got = log_file_read_more(f, p.selector, error);
    if (got < 0) return follow_failed(p, 2, error);
    if (got == 0) return FollowStep::end;
    // `failed` with status 0 means a stop or the time window's end.
    return print_kept(p) ? FollowStep::more : FollowStep::failed;
}

FollowStep reader_gone(FollowPrinter& p) {
    p.reader_gone = true;
    p.status = 1;
    return FollowStep::failed;
}

int end_for_gone_reader(FollowPrinter& p) {
    bk_end_as_broken_pipe();
    // Names EPIPE itself, as errno may have changed since the write.
    follow_failed(p, 1, std::string("ringscan: write error: ") + std::strerror(EPIPE));
    return p.status;
}

void follow_note(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
}

FollowStep follow_failed(FollowPrinter& p, int status, const std::string& message) {
    follow_note(message);
    p.status = status;
    return FollowStep::failed;
}
