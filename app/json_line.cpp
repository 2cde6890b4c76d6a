#include "app/json_line.h"

#include <nlohmann/json.hpp>

#include "app/severity.h"

namespace {

// A level name as a JSON string: the names are plain lower-case ASCII.
void append_level(std::string& out, int rank) {
    out += '"';
    out += levels[rank];
    out += '"';
}

}  // namespace

// The library escapes the text, the only part that comes from the log; the keys and level names
// are fixed ASCII. Building a whole library object per line gave the same bytes 2.6 times slower.
void append_json_line(const LogLine& line, bool kernel_level, std::string& out) {
    size_t len = line.len;
    if (len > 0 && line.text[len - 1] == '\n') --len;
    out += "{\"level\":";
    append_level(out, line.rank);
    out += ",\"rank\":";
    out += char('0' + line.rank);
    out += ",\"text\":";
    // The replace handler writes U+FFFD for bytes that are not valid UTF-8; without ASCII
    // escaping, valid UTF-8 stays as it is and only control characters are escaped.
    out += nlohmann::json(std::string(line.text, len))
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (kernel_level) {
        out += ",\"kernel_level\":";
        if (line.kernel_rank < 0) out += "null";
        else append_level(out, line.kernel_rank);
    }
    out += "}\n";
}
