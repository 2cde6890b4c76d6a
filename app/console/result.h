// The outcome of one command and the built-in example data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/log/output/stdout_written.h"
#include "app/log/text.h"

// Everything a command has to say, built before anything is shown.
struct Result {
    std::string output;               // for standard output, written exactly as stored
    std::vector<std::string> errors;  // lines for standard error, each without its line end
    int32_t rc = 0;                   // exit status: 0 success, 2 option error
    // The severity rank (0 emerg to 7 debug) of each line of `output` in turn, as the engine
    // decided it; -1 for a line that is no log line (the summary). Lines past its end have none.
    std::vector<int8_t> ranks;
};

// Writes `output` to standard output and flushes it, then each error line plus "\n" to standard
// error and flushes that.
void print_result(const Result& r);

// The fixed example: a summary line, five coloured kernel lines (info to emerg), a closing line.
Result mock_result();
