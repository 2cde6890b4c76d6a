// The printing side of --follow: the pieces read pass the level and word filters into a store
// without a tail limit, and each kept line is written and flushed on its own as soon as its read
// is done, so that a reader of a pipe sees it at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "app/log/follow/follow.h"
#include "app/log/sources/file.h"
#include "app/log/select.h"

struct FollowPrinter {
    const LogQuery& query;
    KernelLog kept;  // the lines kept since the last print
    // Reads go here; printed and dropped after every read, so never more than one read's lines.
    Selector selector{query, kept, SIZE_MAX};
    std::string text;          // one formatted line
    int status = 0;            // the exit status of a failure
    bool reader_gone = false;  // standard output's reader has gone (EPIPE, or seen while waiting)
    // For a follow run by a window: set, `stop` ends the follow as a stop signal does, and
    // `on_line` takes each kept line as formatted, in place of standard output.
    const std::atomic<bool>* stop = nullptr;
    std::function<void(const std::string& text, int rank)> on_line;
    explicit FollowPrinter(const FollowPlan& plan);
    FollowPrinter(const FollowPrinter&) = delete;
    FollowPrinter& operator=(const FollowPrinter&) = delete;
};

// A stop signal arrived, the printer's own stop was set, or a line later than the time window's
// end was read.
bool follow_stopped(const FollowPrinter& p);
// Standard output, whose reader's end the waits watch for; -1 (none) when lines go to on_line.
int follow_out_fd(const FollowPrinter& p);

// What one step of reading and printing came to.
enum class FollowStep { more, end, failed };

// Prints the lines kept since the last call (to on_line when it is set); false once a line later
// than the time window's end was read (status stays 0: the follow is over). On a failed write
// prints "ringscan: write error: ..." on standard error, sets p.status to 1 and returns false. A
// reader that has gone is only marked (reader_gone), and a write that a stop signal cut short is
// no failure (status stays 0).
bool print_kept(FollowPrinter& p);

// One read of `f` and the printing of what it kept: `end` at the end of input, `failed` after a
// read error (message printed, status 2) or a failed write.
FollowStep read_and_print(LogFile& f, FollowPrinter& p);

// `message` on standard error while the follow goes on.
void follow_note(const std::string& message);

// A failure of the follow: `message` on standard error, `status` into p.status; returns `failed`.
FollowStep follow_failed(FollowPrinter& p, int status, const std::string& message);

// Standard output's reader has gone: marks p (status 1), to be told by end_for_gone_reader once
// the follow's source is closed; returns `failed`.
FollowStep reader_gone(FollowPrinter& p);

// Ends the process as a write to the gone reader would have (bk_end_as_broken_pipe); where that
// returns, the write error is told: returns 1.
int end_for_gone_reader(FollowPrinter& p);

// Follows a regular file in place until a stop signal or a failure; returns the exit status.
int follow_file(LogFile& f, FollowPrinter& p);
