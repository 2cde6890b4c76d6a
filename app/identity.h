// ringscan as the framework is told it: the name that the --version line, the usage text and the
// log's app column show, and the fields of the CSV log.
#pragma once

#include "framework/service.h"

constexpr const char* kAppName = "ringscan";

// The name, the sampled fields (uptime_seconds, process_count) and the function that samples them.
const BkServiceApp& ringscan_service();
