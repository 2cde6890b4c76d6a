// The console command: one command line of the kernel-log tool, run without any window, with
// everything it has to say returned as a Result.
#pragma once

#include <string>
#include <vector>

#include "app/console/result.h"

// Window-only common options, refused by the console command.
extern const char* const gui_opts[4];

// Common console options met by the first pass; they only shape the verbose line.
struct ConsoleCommon {
    int verbosity = 0;
    double interval = 5.0;
};

struct FollowPlan;  // follow.h

// Runs the command for `args` (without a program name). With --follow and a `follow` plan, the
// source stays open in the plan after the backlog, for follow_run; without a plan, --follow shows
// only the backlog.
Result logic_run(const std::vector<std::string>& in, FollowPlan* follow = nullptr);

// First pass over `args`: refuses window-only and logging options, checks --interval, takes
// --verbose and --quiet, and leaves the remaining arguments in `args`. Returns false when it
// ended the command with an error in `r`.
bool console_precheck_logic(std::vector<std::string>& args, Result& r, ConsoleCommon& common);

// Appends the application's usage text to r.output.
void usage_lines(Result& r);
