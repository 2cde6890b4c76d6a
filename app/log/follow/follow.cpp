#include "app/log/follow/follow.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/log/follow/print.h"
#include "app/log/sources/dmesg.h"
#include "framework/platform.h"
#include "framework/service.h"

namespace {

// Reads a stream (standard input, a pipe, the follow dmesg) until its end or a stop signal.
int follow_stream(LogFile& f, FollowPrinter& p) {
    for (;;) {
        if (follow_stopped(p)) return 0;
        if (!bk_wait_input(f.fd, g_bk_wait[0], follow_out_fd(p))) {
            reader_gone(p);
            return p.status;
        }
        if (follow_stopped(p)) return 0;
        FollowStep step = read_and_print(f, p);
        if (step == FollowStep::failed) return p.status;
        if (step == FollowStep::end) break;
    }
    if (follow_stopped(p)) return 0;  // a stop cut the read short: no end of input
    log_file_end_content(f, p.selector);
    return print_kept(p) ? 0 : p.status;
}

// One dmesg that follows the kernel buffer, until its output ends or a stop signal; `exit`
// gets its exit status (-1 when it did not end by itself).
int follow_one_dmesg(const std::vector<std::string>& args, FollowPrinter& p, int& exit) {
    BkReader child;
    exit = 127;
    if (!bk_start_reader("dmesg", args, child)) return 0;
    LogFile f;
    f.path = "dmesg";
    f.fd = child.fd;
    f.prefix = dmesg_line_prefix(p.query.prio);
    set_dmesg_clock(p.selector);
    int status = follow_stream(f, p);
    exit = bk_end_reader(child, !follow_stopped(p) && status == 0);
    return status;
}

// With ISO times, else plain, as for the backlog: the second only when the first could not start
// or failed; when both failed, the follow did. None starts after a stop signal.
int follow_dmesg(FollowPrinter& p, bool refused) {
    int exit = 0;
    for (const std::vector<std::string>& args : follow_dmesg_alternatives(p.query.prio)) {
        if (follow_stopped(p)) return 0;
        int status = follow_one_dmesg(args, p, exit);
        if (status != 0 || follow_stopped(p) || exit == 0) return status;
    }
    follow_failed(p, 1, "ringscan: cannot follow the kernel log: " + dmesg_failure(exit, refused));
    return p.status;
}

// The journal's new kernel entries of its boot, each printed once as it is added, until a stop
// signal or standard output's reader going away.
int follow_journal(JournalSource& s, FollowPrinter& p) {
    std::string error;
    while (!follow_stopped(p)) {
        bool out_gone = false;
        if (!journal_wait(*s.journal, g_bk_wait[0], follow_out_fd(p), out_gone, error)) break;
        if (out_gone) {
            reader_gone(p);
            return p.status;
        }
        if (follow_stopped(p)) return 0;
        if (!journal_take(s, p.selector, error)) break;
        if (!print_kept(p)) return p.status;
    }
    if (follow_stopped(p)) return 0;
    follow_failed(p, 2, error);
    return p.status;
}

}  // namespace

std::vector<std::vector<std::string>> follow_dmesg_alternatives(Prio prio) {
    std::vector<std::string> extra = dmesg_decode(prio != Prio::keywords);
    extra.insert(extra.begin(), "--follow-new");
    return dmesg_alternatives(extra);
}

bool follow_read_backlog(FollowPlan& plan, KernelLog& log, std::string& error) {
    bk_catch_stop_signals();
    bk_survive_broken_pipe();  // a reader that has gone ends the follow dmesg first
    plan.active = read_log(plan.query, log, &plan.source, error);
    if (!plan.active && g_bk_stop) return true;  // the stop came during the open: no error
    const LogFile& file = plan.source.file;
    if (plan.query.file) plan.from = file.regular ? LogSource::file : LogSource::stream;
    else if (plan.query.journal || plan.source.journal.journal) plan.from = LogSource::journal;
    else plan.from = file.fd >= 0 ? LogSource::kern_log : LogSource::dmesg;
    plan.dmesg_refused = log.read == 0 && !log.errors.empty();
    return plan.active;
}

// The follow of each source, after its backlog. The System event log is not followed: as for an
// empty kernel log, new lines are looked for from dmesg.
int follow_source(FollowPlan& plan, FollowPrinter& printer) {
    switch (plan.from) {
    case LogSource::dmesg:
    case LogSource::event_log: return follow_dmesg(printer, plan.dmesg_refused);
    case LogSource::kern_log:
    case LogSource::file: return follow_file(plan.source.file, printer);
    case LogSource::stream:
        return plan.source.file.ended ? 0 : follow_stream(plan.source.file, printer);
    case LogSource::journal: return follow_journal(plan.source.journal, printer);
    }
    return 0;
}

namespace {

// The follow of a window that ends at `until`: a stop once that time has passed.
void stop_at(int64_t until) {
    std::thread([until] {
        for (int64_t left; (left = until - time_now()) >= 0;)
            std::this_thread::sleep_for(std::chrono::microseconds(left + 1));
        bk_request_stop();
    }).detach();
}

}  // namespace

int follow_run(FollowPlan& plan) {
    const std::optional<int64_t>& until = plan.query.until;
    if (until && *until < time_now()) {  // nothing new can be inside the window
        log_file_close(plan.source.file);
        return 0;
    }
    if (until) stop_at(*until);
    FollowPrinter printer(plan);
    int status = follow_source(plan, printer);
    log_file_close(plan.source.file);
    return printer.reader_gone ? end_for_gone_reader(printer) : status;
}
