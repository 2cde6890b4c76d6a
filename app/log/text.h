// Two small string helpers shared by the engine, the console command and the window.
#pragma once

#include <string>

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
