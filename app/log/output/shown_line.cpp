#include "app/log/output/shown_line.h"

#include "app/log/output/json_line.h"
#include "app/log/severity.h"
#include "framework/control_escape.h"

namespace {

// "[err] text", wrapped in the level's colour code and the reset code when colour is on.
void append_text_line(const LogLine& line, bool colour, std::string& out) {
    if (colour) out += level_colours[line.rank];
    out += '[';
    out += levels[line.rank];
    out += "] ";
    // Log text must not drive the terminal; only its own line end stays a line end.
    const bool ends_line = line.len > 0 && line.text[line.len - 1] == '\n';
    bk_append_escaped_controls(out, line.text, ends_line ? line.len - 1 : line.len);
    if (ends_line) out += '\n';
    if (colour) out += "\x1b[0m";
    if (!ends_line) out += '\n';
}

}  // namespace

void append_shown_line(const LogLine& line, const OutputMode& mode, std::string& out) {
    if (mode.json) append_json_line(line, mode.kernel_level, out);
    else append_text_line(line, mode.colour, out);
}

void append_shown_lines(const std::vector<LogLine>& shown, const OutputMode& mode,
                        std::string& out) {
    size_t size = out.size();
    // The JSON escapes of control bytes take up to six times their size; text grows only where a
    // control byte is escaped, which is rare enough to leave to the string's own growth.
    for (const LogLine& line : shown) size += 64 + (mode.json ? line.len + line.len / 2 : line.len);
    out.reserve(size);
    for (const LogLine& line : shown) append_shown_line(line, mode, out);
}
