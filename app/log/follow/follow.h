// --follow: once the backlog is shown, each new line of the source that passes the level and word
// filters is printed as it arrives, until a stop signal (SIGINT, SIGTERM, SIGHUP), the source's
// end, or standard output's reader going away.
// The console command reads the backlog into a plan; `main` prints it and runs the plan.
#pragma once

#include <string>
#include <vector>

#include "app/log/kernel_log.h"
#include "app/log/sources/kept.h"

// The source followed, open after its backlog, and the query that read it.
struct FollowPlan {
    bool active = false;  // set once the backlog was read for following
    LogSource from = LogSource::dmesg;
    KeptSource source;  // the open file or stream, with its unfinished last piece, or journal
    LogQuery query;
    bool dmesg_refused = false;  // the backlog's dmesg failed and printed nothing
};

// Reads the backlog of plan.query's log into `log` as the console command shows it, keeping the
// source open in `plan`, and catches the stop signals and SIGPIPE from here on. False with the
// open or read error in `error`; a stop signal during the open is no error, but leaves nothing
// to follow.
bool follow_read_backlog(FollowPlan& plan, KernelLog& log, std::string& error);

struct FollowPrinter;  // print.h

// The one dispatch of following: the new lines of plan.from, after its backlog, to `printer`;
// returns the exit status as follow_run does.
int follow_source(FollowPlan& plan, FollowPrinter& printer);

// Prints the new lines as they arrive; returns the exit status: 0 after a stop signal or the
// source's end, 1 when standard output failed or the follow dmesg failed ("ringscan: cannot
// follow the kernel log: dmesg failed with status N"), 2 when the source could not be read (each
// failure with its message on standard error). A reader of standard output that has gone ends
// the process by SIGPIPE once the follow dmesg has ended, as the write would have without it.
int follow_run(FollowPlan& plan);

// The dmesg argument lists that follow the kernel buffer, tried in turn as for the backlog, each
// asking for the lines' priority when `prio` wants the kernel's: the one place where a follow's
// dmesg options are chosen.
std::vector<std::vector<std::string>> follow_dmesg_alternatives(Prio prio);
