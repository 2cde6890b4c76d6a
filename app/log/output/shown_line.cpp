#include "app/log/output/shown_line.h"

#include "app/log/output/json_line.h"
#include "app/log/severity.h"
#include "framework/control_escape.h"

namespace {

// text[0, n) with each span of `marks` (offsets into that text) in reverse video. Each part is
// escaped on its own: the spans start and end at character boundaries, so the parts escape as
// the whole would.
void append_marked(std::string& out, const char* text, size_t n,
                   const std::vector<MatchSpan>& marks) {
    size_t at = 0;
    for (const MatchSpan& m : marks) {
        bk_append_escaped_controls(out, text + at, m.first - at);
        out += "\x1b[7m";
        bk_append_escaped_controls(out, text + m.first, m.second - m.first);
        out += "\x1b[27m";
        at = m.second;
    }
    bk_append_escaped_controls(out, text + at, n - at);
}

// "[err] text", wrapped in the level's colour code and the reset code when colour is on, with
// the matches of `marks` in reverse video then.
void append_text_line(const LogLine& line, bool colour, const Regexes& marks, std::string& out) {
    if (colour) out += level_colours[line.rank];
    out += '[';
    out += levels[line.rank];
    out += "] ";
    // Log text must not drive the terminal; only its own line end stays a line end.
    const bool ends_line = line.len > 0 && line.text[line.len - 1] == '\n';
    const size_t n = ends_line ? line.len - 1 : line.len;
    if (colour && !marks.empty())
        append_marked(out, line.text, n, match_spans(marks, line.text, n));
    else bk_append_escaped_controls(out, line.text, n);
    if (ends_line) out += '\n';
    if (colour) out += "\x1b[0m";
    if (!ends_line) out += '\n';
}

}  // namespace

void append_shown_line(const LogLine& line, const OutputMode& mode, std::string& out) {
    if (mode.json) append_json_line(line, mode.kernel_level, mode.marks, out);
    else append_text_line(line, mode.colour, mode.marks, out);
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
