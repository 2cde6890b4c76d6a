/*
 * Formats through a fixed stack buffer and trims by index, each returning a new string.
 */
#include "app/log/text.h"

#include <cstdarg>
#include <cstdio>

std::string fmt(const char* format, ...) {
    char buf[8192];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    if (n < 0) return std::string();
    // vsnprintf returns the length the whole text needs, so 9000 here means 8191 bytes were
    // written before the terminator.
    return std::string(buf, size_t(n) < sizeof buf ? size_t(n) : sizeof buf - 1);
}

std::string trim(const std::string& s) {
    const char* blanks = " \t\r\n";
    size_t begin = s.find_first_not_of(blanks);
    if (begin == std::string::npos) return std::string();
    size_t end = s.find_last_not_of(blanks);
    return s.substr(begin, end - begin + 1);
}
