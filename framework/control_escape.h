// Text from outside (log lines, the first line of a file) written so that it cannot drive a
// terminal: every byte a terminal would act on instead of showing is written as "\xHH".
#pragma once

#include <cstddef>
#include <string>

// Appends text[0, n) to `out` with each of these written as \xHH (lower-case hex), byte by byte:
// every C0 control byte but TAB (line ends included), DEL, each C1 control U+0080 to U+009F (its
// two UTF-8 bytes), each byte 0x80 to 0x9F that is not part of a well-formed UTF-8 sequence, and
// the bidirectional controls U+202A to U+202E and U+2066 to U+2069 (their three bytes). Other
// valid UTF-8 and every other byte stay as they are.
void bk_append_escaped_controls(std::string& out, const char* text, size_t n);

// `text` as bk_append_escaped_controls writes it.
std::string bk_escaped_controls(const std::string& text);
