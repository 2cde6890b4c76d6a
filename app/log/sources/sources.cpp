/*
 * Picks the sources a query calls for and runs their backlog readers into one Selector bound to
 * the caller's log. read_log makes the choice: a file if the query names one, else the journal if
 * asked for, else the kernel chain until a source gives lines. read_backlog turns each choice into
 * a call and hands down the matching part of `kept`.
 */
#include "app/log/sources/sources.h"

#include "app/log/select.h"
#include "app/log/sources/backlogs.h"
#include "app/log/sources/kept.h"
#include "framework/platform.h"

bool read_backlog(LogSource source, const LogQuery& query, Selector& sel, KeptSource* kept,
                  std::string& error) {
    LogFile* file = kept ? &kept->file : nullptr;
    switch (source) {
    case LogSource::dmesg: read_dmesg_backlog(query, sel); return true;
    case LogSource::kern_log: read_kern_log_backlog(sel, file); return true;
    case LogSource::event_log: read_event_log_backlog(sel); return true;
    case LogSource::file:
    case LogSource::stream: return read_file_backlog(query, sel, file, error);
    case LogSource::journal:
        return read_journal_backlog(query, sel, kept ? &kept->journal : nullptr, error);
    }
    return true;
}

bool read_log(const LogQuery& query, KernelLog& log, KeptSource* kept, std::string& error) {
    Selector selector{query, log};
    bool ok = true;
    if (query.file) {
        ok = read_backlog(LogSource::file, query, selector, kept, error);
    } else if (query.journal) {
        ok = read_backlog(LogSource::journal, query, selector, kept, error);
    } else {
        for (LogSource source : kKernelChain) {
            // The result is dropped: a source that fails here counts as an empty one, and `ok`
            // stays true even when the whole chain gives nothing.
            read_backlog(source, query, selector, kept, error);
            if (log.read > 0) break;
        }
    }
    if (ok) selector.finish();
    return ok;
}

const char* no_log_message() {
    return bk_has_system_event_log()
               ? "ringscan: no log available (dmesg, /var/log/kern.log and the System event log "
                 "are all empty)"
               : "ringscan: no kernel log available (dmesg empty and no /var/log/kern.log)";
}
