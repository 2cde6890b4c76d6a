// Where log lines come from: one enum of sources, one dispatch that reads a source's backlog
// (here) and one that follows it (follow/follow.h). A new source is a row of LogSource, a file
// of its own beside the others with its backlog reader (backlogs.h), a case in each dispatch
// and, for the kernel log, a place in kKernelChain.
#pragma once

#include <array>
#include <string>

#include "app/log/lines.h"
#include "app/log/query.h"

struct KeptSource;  // kept.h
struct Selector;    // select.h

enum class LogSource {
    dmesg,      // the dmesg command's output (the kernel's ring buffer)
    kern_log,   // /var/log/kern.log, as syslog writes it
    event_log,  // the Windows System event log, through wevtutil
    file,       // --file's PATH: a regular file, followed in place
    stream,     // standard input or another stream, read to its end
    journal,    // the kernel messages of one boot in the systemd journal (Linux)
};

// The kernel log's sources in the order they are tried: the first that gives lines is the log.
constexpr std::array<LogSource, 4> kKernelChain = {LogSource::dmesg, LogSource::kern_log,
                                                   LogSource::journal, LogSource::event_log};

// Reads the backlog of one source into `sel`. With `kept`, a source that is followed in place
// (kern.log, --file's PATH, the journal) stays open there. False, with the open or read error in
// `error`, when a source the query names alone cannot be read.
bool read_backlog(LogSource source, const LogQuery& query, Selector& sel, KeptSource* kept,
                  std::string& error);

// Reads and selects the log `query` names into `log`: --file's PATH, the journal, or else the
// first source of kKernelChain that gives lines (a kernel log that cannot be read is empty). With
// `kept`, as read_backlog keeps it. False with the error in `error`.
bool read_log(const LogQuery& query, KernelLog& log, KeptSource* kept, std::string& error);

// What the console says when every source of the kernel log was empty; it names the sources
// tried.
const char* no_log_message();
