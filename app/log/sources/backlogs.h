// The backlog reader of each source, each defined in its source's file, for the dispatch in
// sources.cpp.
#pragma once

#include <string>

#include "app/log/query.h"

struct JournalSource;  // journal_source.h
struct LogFile;        // file.h
struct Selector;       // select.h

// dmesg with ISO times, else plain dmesg; a dmesg that printed nothing and failed adds a line
// to the log's errors (dmesg.cpp).
void read_dmesg_backlog(const LogQuery& query, Selector& sel);

// /var/log/kern.log read whole, or with `kept` read to its end and kept open there (kern_log.cpp).
void read_kern_log_backlog(Selector& sel, LogFile* kept);

// The newest events of the System event log, one line each (event_log.cpp).
void read_event_log_backlog(Selector& sel);

// --file's PATH read whole, or with `kept` its backlog, kept open there (file.cpp). False with
// the open or read error in `error`.
bool read_file_backlog(const LogQuery& query, Selector& sel, LogFile* kept, std::string& error);

// The kernel lines of the query's boot of the journal, or with `kept` the same kept open there to
// be followed (journal_source.cpp). Named alone by the query, a journal that cannot be read, or a
// boot it does not hold, is false with the message in `error`; in the kernel log's chain its
// message goes to the log's errors instead, and the journal is skipped where the build has none.
bool read_journal_backlog(const LogQuery& query, Selector& sel, JournalSource* kept,
                          std::string& error);
