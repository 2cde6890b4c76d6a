// UTF-8 text as characters: decoding one character at a time (a byte that does not start a valid
// sequence counts as one U+FFFD of its own), the character boundaries that cursor moves, deletes
// and cuts keep to, encoding, and the 16-bit characters of Xlib's text calls.
#pragma once

#include <string>
#include <vector>

#include "framework/bk_xlib.h"

constexpr char32_t kBkReplacement = 0xFFFD;

// Length of the valid UTF-8 sequence at `pos` (1 to 4), or 0 when the byte there does not start
// one (a stray continuation byte, an overlong form, a surrogate, a value above U+10FFFF, a cut
// sequence). 0 at or past the end.
int bk_utf8_valid_length(const std::string& text, size_t pos);
// The same for the sequence that starts s[0, n).
int bk_utf8_valid_length(const char* s, size_t n);

// The character at `pos`, and `pos` moved past it: a whole sequence, or one bad byte as U+FFFD.
char32_t bk_utf8_decode(const std::string& text, size_t& pos);

// The next character boundary after `pos`, the text's length at most; the one before `pos`, 0 at
// least. Every bad byte is a character of its own.
int bk_utf8_next(const std::string& text, int pos);
int bk_utf8_prev(const std::string& text, int pos);

// Number of characters in `text`.
int bk_utf8_count(const std::string& text);

// The largest character boundary at or before `pos`.
int bk_utf8_floor(const std::string& text, int pos);

void bk_utf8_append(std::string& out, char32_t c);

// `text` with each bad byte replaced by U+FFFD, so that it is valid UTF-8.
std::string bk_utf8_repair(const std::string& text);

// Latin-1 bytes (the STRING selection type) as UTF-8.
std::string bk_latin1_to_utf8(const std::string& text);
// UTF-8 as Latin-1 bytes; a character beyond U+00FF becomes "?".
std::string bk_utf8_to_latin1(const std::string& text);

// The characters of `text` for XDrawString16 and XTextWidth16: byte 1 high, byte 2 low. A
// character beyond the 16-bit range becomes U+FFFF, which no font has, so the font's default
// glyph stands for it.
std::vector<XChar2b> bk_utf8_to_char2b(const std::string& text);
