#include "app/log/output/shown_line.h"

#include <algorithm>
#include <cstring>

#include "app/log/output/json_line.h"
#include "app/log/severity.h"

namespace {

size_t esc_count(const LogLine& line) {
    return size_t(std::count(line.text, line.text + line.len, '\x1b'));
}

// Log text must not drive the terminal: each ESC byte is written as the four characters \x1b.
void append_escaped(std::string& out, const char* s, size_t n) {
    while (n > 0) {
        const void* esc = std::memchr(s, 0x1b, n);
        if (!esc) {
            out.append(s, n);
            return;
        }
        size_t k = size_t(static_cast<const char*>(esc) - s);
        out.append(s, k);
        out += "\\x1b";
        s += k + 1;
        n -= k + 1;
    }
}

// "[err] text", wrapped in the level's colour code and the reset code when colour is on.
void append_text_line(const LogLine& line, bool colour, std::string& out) {
    if (colour) out += level_colours[line.rank];
    out += '[';
    out += levels[line.rank];
    out += "] ";
    append_escaped(out, line.text, line.len);
    if (colour) out += "\x1b[0m";
    if (line.len == 0 || line.text[line.len - 1] != '\n') out += '\n';
}

}  // namespace

void append_shown_line(const LogLine& line, const OutputMode& mode, std::string& out) {
    if (mode.json) append_json_line(line, mode.kernel_level, out);
    else append_text_line(line, mode.colour, out);
}

void append_shown_lines(const std::vector<LogLine>& shown, const OutputMode& mode,
                        std::string& out) {
    size_t size = out.size();
    // The JSON escapes of control bytes take up to six times their size; text grows by ESCs only.
    for (const LogLine& line : shown)
        size += 64 + (mode.json ? line.len + line.len / 2 : line.len + 3 * esc_count(line));
    out.reserve(size);
    for (const LogLine& line : shown) append_shown_line(line, mode, out);
}
