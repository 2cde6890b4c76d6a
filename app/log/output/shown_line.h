// One shown kernel line in the chosen output: coloured text, plain text or a JSON object. The
// console command writes its selection through these, and so does anything that prints lines
// as they arrive.
#pragma once

#include <string>
#include <vector>

#include "app/log/kernel_log.h"
#include "app/log/output/mode.h"

// Appends `line` as `mode` writes it, ending with a line end.
void append_shown_line(const LogLine& line, const OutputMode& mode, std::string& out);

// Appends every line of `shown`, oldest first, after reserving the room they take.
void append_shown_lines(const std::vector<LogLine>& shown, const OutputMode& mode,
                        std::string& out);
