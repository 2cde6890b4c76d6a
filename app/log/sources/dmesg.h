// The dmesg command as a source: the argument lists it is tried with, for the backlog and for
// following the kernel buffer.
#pragma once

#include <string>
#include <vector>

#include "app/log/kernel_prio.h"

// The argument lists of dmesg in the order they are tried, each only when the one before could
// not start or failed: ISO times, then plain; `extra` (such as "--follow-new") goes after each.
std::vector<std::vector<std::string>> dmesg_alternatives(const std::vector<std::string>& extra);

// "dmesg failed with status N", with the hint that reading the kernel log may need root or
// CAP_SYSLOG when the kernel buffer may have been `refused`.
std::string dmesg_failure(int status, bool refused);

struct Selector;  // select.h

// Sets how `sel` reads the times of dmesg's lines: an ISO date, or plain dmesg's seconds since
// boot added to the boot time.
void set_dmesg_clock(Selector& sel);

// The dmesg option that puts each line's priority before it when `decode`, else none.
std::vector<std::string> dmesg_decode(bool decode);

// The priority prefix dmesg's lines carry under `prio`: the decoded one when the kernel's
// priority is wanted (dmesg is then asked for it), else none.
LinePrefix dmesg_line_prefix(Prio prio);
