// The outcome of one command, the built-in example data and two small string helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Everything a command has to say, built before anything is shown.
struct Result {
    std::string output;               // for standard output, written exactly as stored
    std::vector<std::string> errors;  // lines for standard error, each without its line end
    int32_t rc = 0;                   // exit status: 0 success, 2 option error
};

// Writes `output` to standard output and flushes it, then each error line plus "\n" to standard
// error and flushes that.
void print_result(const Result& r);

// Flushes standard output and tells whether everything written to it arrived; on a failure (a full
// disk, a closed descriptor) `err` gets "write error: " and the system's reason.
bool stdout_written(std::string& err);

// The fixed example: a summary line, five coloured kernel lines (info to emerg), a closing line.
Result mock_result();

// printf-style formatting into a string; results longer than 8191 bytes are cut to that length.
std::string fmt(const char* format, ...)
#if defined(__MINGW32__)
    __attribute__((format(gnu_printf, 1, 2)))  // MinGW's C++ runtime formats the C99 way
#elif defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// A copy of `s` without leading and trailing blanks, tabs, CRs and LFs.
std::string trim(const std::string& s);
