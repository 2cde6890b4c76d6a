// Whether what was written to standard output arrived.
#pragma once

#include <string>

// Flushes standard output and tells whether everything written to it arrived; on a failure (a full
// disk, a closed descriptor) `err` gets "write error: " and the system's reason.
bool stdout_written(std::string& err);
