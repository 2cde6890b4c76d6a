// /var/log/kern.log as a source, where syslog keeps the kernel's lines.
#include <cstdio>

#include "app/log/pieces.h"
#include "app/log/select.h"
#include "app/log/sources/backlogs.h"
#include "app/log/sources/file.h"
#include "framework/platform.h"

namespace {

constexpr const char* kKernLog = "/var/log/kern.log";

}  // namespace

// The file read whole; or read to its end and kept open in `kept` for following. A file that
// cannot be read leaves the log empty. Its lines carry no priority.
void read_kern_log_backlog(Selector& selector, LogFile* kept) {
    selector.prefix = LinePrefix::none;
    selector.clock.form = TimeForm::text;  // syslog's dates, or RFC 3339 ones
    if (!kept) {
        if (std::FILE* f = bk_open_file(kKernLog, "r")) {
            read_whole(fileno(f), selector);
            std::fclose(f);
        }
        return;
    }
    std::string error;
    kept->path = kKernLog;
    kept->prefix = LinePrefix::none;
    if (log_file_open(*kept, error) && !log_file_read_backlog(*kept, selector, error))
        log_file_close(*kept);
}
