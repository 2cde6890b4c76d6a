// A shown kernel line as one JSON object of JSON Lines.
#pragma once

#include <string>

#include "app/log/kernel_log.h"
#include "app/log/match.h"

// Appends {"level":NAME,"rank":N,"text":TEXT} and "\n"; TEXT is the line without its final line
// end, with every byte that is not valid UTF-8 as U+FFFD and every control character escaped.
// With `kernel_level` the object also carries the kernel's level name, or null; with patterns in
// `marks`, "matches": the [start, end) byte offsets of their matches in TEXT as written (its
// UTF-8 bytes, each U+FFFD three of them). Last comes "time": the line's local time as RFC 3339
// with microseconds and offset, or null where none was read.
void append_json_line(const LogLine& line, bool kernel_level, const Regexes& marks,
                      std::string& out);
