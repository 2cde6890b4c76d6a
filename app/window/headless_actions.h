// The window's actions, the parts that need no window: making console text displayable, picking
// the summary line, and turning the three entry texts into a console argument list.
#pragma once

#include <string>
#include <vector>

// A copy of `text` holding only tab, line feed, the bytes 0x20 to 0x7E and valid UTF-8 characters
// from U+00A0 on: colour escape sequences are dropped whole, every other control byte or C1
// control character becomes one "?", and every byte that is not part of valid UTF-8 one U+FFFD.
std::string sanitize_display(const std::string& text);

// The summary shown under the view: the last non-empty line of the sanitized text, at most 110
// characters; empty when the text has no such line.
std::string summary_of(const std::string& text);

// What "Show log" does with the entry texts: either the console arguments to run, or a refusal
// with its one error line and status text.
struct LogRequest {
    bool refused = false;
    std::vector<std::string> args;  // when not refused
    std::string error;              // when refused: the line for standard error and the view
    std::string status;             // when refused: the status label text
};

// Checks the raw (untrimmed) texts of the lines, filter and level entries, in that order.
LogRequest build_log_request(const std::string& lines, const std::string& filter,
                             const std::string& level);
