#include "app/log/sources/dmesg.h"

#include "app/log/pieces.h"
#include "app/log/select.h"
#include "app/log/sources/backlogs.h"
#include "app/log/text.h"
#include "framework/platform.h"
#include "framework/service.h"

namespace {

// dmesg with ISO times, else plain dmesg: the second runs only when the first could not start
// or failed, as with the shell's "||", and neither runs twice; a stop signal ends the reading.
// With `decode` both are asked for each line's priority. Returns the exit status of the last one
// run (128 + the signal number when a signal ended it), or 0 when there is none to tell: a
// missing dmesg is no failure.
int read_dmesg(Selector& sel, bool decode) {
    int status = 0;
    for (const std::vector<std::string>& args : dmesg_alternatives(dmesg_decode(decode))) {
        BkReader child;
        if (g_bk_stop) break;
        if (!bk_start_reader("dmesg", args, child)) continue;
        bool ended = read_whole(child.fd, sel);
        status = bk_end_reader(child, ended);
        if (status == 0) break;
    }
    return status < 0 ? 0 : status;
}

}  // namespace

std::vector<std::string> dmesg_decode(bool decode) {
    return decode ? std::vector<std::string>{"--decode"} : std::vector<std::string>{};
}

LinePrefix dmesg_line_prefix(Prio prio) {
    return prio == Prio::keywords ? LinePrefix::none : LinePrefix::decoded;
}

std::vector<std::vector<std::string>> dmesg_alternatives(const std::vector<std::string>& extra) {
    std::vector<std::vector<std::string>> lists = {{"--time-format=iso"}, {}};
    for (std::vector<std::string>& args : lists)
        args.insert(args.end(), extra.begin(), extra.end());
    return lists;
}

// When the kernel's priority is wanted, dmesg is asked for it (--decode) and its prefix is taken
// off each line before the line is cut into pieces.
void read_dmesg_backlog(const LogQuery& query, Selector& sel) {
    const bool decode = query.prio != Prio::keywords;
    sel.prefix = dmesg_line_prefix(query.prio);
    set_dmesg_clock(sel);
    int status = read_dmesg(sel, decode);
    // dmesg's own reason was discarded; a refused kernel buffer must not pass for an empty one.
    if (sel.log.read == 0 && status != 0 && !g_bk_stop)
        sel.log.errors.push_back("ringscan: " + dmesg_failure(status, true));
}

// Plain dmesg stamps its lines with the seconds since boot, as dmesg itself reads them for its
// own --since: added to the boot time.
void set_dmesg_clock(Selector& sel) {
    sel.clock.form = TimeForm::dmesg;
    if (sel.timed) sel.clock.boot = system_boot_time();
}

std::string dmesg_failure(int status, bool refused) {
    return fmt("dmesg failed with status %d", status) +
           (refused ? "; reading the kernel log may need root or CAP_SYSLOG" : "");
}
