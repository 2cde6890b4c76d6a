// The Windows System event log as log lines: wevtutil's text format read into events, each
// written as one line "DATE SOURCE[EVENT-ID]: DESCRIPTION" with its Level as a priority.
#pragma once

#include <string>
#include <vector>

// One event, its fields as wevtutil names them.
struct LogEvent {
    std::string date;         // "Date:"
    std::string source;       // "Source:"
    std::string id;           // "Event ID:"
    std::string level;        // "Level:", such as "Warning"
    std::string description;  // the lines after "Description:", joined with single spaces
};

// The events of `wevtutil qe ... /f:text` output, in the order it gives them. Lines end in LF or
// CR LF; UTF-16 output (with or without its byte order mark) is read as such.
std::vector<LogEvent> parse_wevtutil_text(const std::string& text);

// The event as one log line, "\n" included.
std::string event_line(const LogEvent& event);

// The rank of an event's Level: Critical is crit, Error err, Warning warn, Information info and
// Verbose debug; -1 for any other word (none, or another language's).
int event_level_rank(const std::string& level);

// The newest 20000 events of the System log, oldest first, from wevtutil found on PATH (Windows
// only); none when the log is empty or wevtutil cannot be run.
std::vector<LogEvent> read_system_events();
