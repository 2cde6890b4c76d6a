// The severity of a kernel-log line, derived from keywords in its text (never from the log's own
// metadata), so that dmesg output, the log file and the example data are classified alike.
#pragma once

#include <cstddef>
#include <string>

// Severity names by rank, 0 (most severe) to 7.
extern const char* const levels[8];
// ANSI colour code that starts a line of each rank.
extern const char* const level_colours[8];

// The rank of a null-terminated line, from keywords in its first 1023 bytes (case ignored).
int guess_level(const char* line);
// The same for `len` bytes of text without a zero byte inside.
int guess_level_n(const char* text, size_t len);
// The rank whose name is exactly `name`, or -1.
int level_rank(const std::string& name);

// Whether `len` bytes of text (no zero byte inside) have rank `min_level` or worse, the same
// answer as guess_level_n(text, len) <= min_level found faster. The text must stay readable for
// 16 bytes past its end.
bool severe_enough(const char* text, size_t len, int min_level);

// tolower of the default "C" locale, which the program never changes.
inline unsigned char ascii_lower(unsigned char c) {
    return static_cast<unsigned char>(unsigned(c - 'A') < 26u ? c + 32 : c);
}
