/*
 * Turns the newest events of the Windows System log into one-line entries for the selector. The
 * output of wevtutil is collected whole, decoded to UTF-8 when it looks like UTF-16, and split
 * into events by a line walk that remembers the current event and whether its description has
 * begun. The events are then reversed, because the selector keeps the last lines it is given and
 * those must be the newest. Each event's Level goes beside its line as kernel_rank, not in the
 * text.
 */
#include "app/log/sources/event_log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "app/log/pieces.h"
#include "app/log/select.h"
#include "app/log/sources/backlogs.h"
#include "framework/platform.h"

namespace {

std::string trimmed(const std::string& s) {
    // The CR of a CR LF line end goes with the blanks; an all-blank string is caught first, as
    // substr from npos would throw.
    size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// "Event[N]:" starts an event.
bool starts_event(const std::string& line) {
    if (line.compare(0, 6, "Event[") != 0) return false;
    // At least one digit is needed: in "Event[12]:" the bracket and the first non-digit are both
    // at 8, while "Event[]:" has its bracket at 6 and fails.
    size_t close = line.find("]:");
    return close != std::string::npos && close > 6 &&
           line.find_first_not_of("0123456789", 6) == close;
}

// "  Name: value" of an event's header; false for another name.
bool field(const std::string& line, const char* name, std::string& value) {
    // The colon is part of the key, so a longer name with the same start does not match; on false
    // `value` is untouched, so names can be tried in turn.
    std::string t = trimmed(line), key = std::string(name) + ":";
    if (t.compare(0, key.size(), key) != 0) return false;
    value = trimmed(t.substr(key.size()));
    return true;
}

void add_description(LogEvent& e, const std::string& text) {
    std::string t = trimmed(text);
    if (t.empty()) return;
    if (!e.description.empty()) e.description += ' ';
    e.description += t;
}

void append_utf8(std::string& out, unsigned c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += {char(0xc0 | c >> 6), char(0x80 | (c & 0x3f))};
    } else if (c < 0x10000) {
        out += {char(0xe0 | c >> 12), char(0x80 | (c >> 6 & 0x3f)), char(0x80 | (c & 0x3f))};
    } else {
        out += {char(0xf0 | c >> 18), char(0x80 | (c >> 12 & 0x3f)), char(0x80 | (c >> 6 & 0x3f)),
                char(0x80 | (c & 0x3f))};
    }
}

unsigned unit_at(const std::string& s, size_t i) {
    return unsigned(uint8_t(s[i])) | unsigned(uint8_t(s[i + 1])) << 8;
}

// UTF-16LE to UTF-8, for a wevtutil that writes its wide text into the pipe as it is.
std::string utf8_of_utf16(const std::string& in) {
    std::string out;
    size_t i = in.size() >= 2 && unit_at(in, 0) == 0xfeff ? 2 : 0;
    for (; i + 1 < in.size(); i += 2) {
        unsigned c = unit_at(in, i);
        // A high surrogate that ends the input gets 0 here, which fails the pair test.
        unsigned low = i + 3 < in.size() ? unit_at(in, i + 2) : 0;
        if (c >= 0xd800 && c < 0xdc00 && low >= 0xdc00 && low < 0xe000) {
            // For example d83d de00 gives 0x10000 + (0x3d << 10) + 0x200 = 0x1f600.
            c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
            i += 2;
        }
        append_utf8(out, c);
    }
    return out;
}

bool looks_utf16(const std::string& s) {
    // Either a byte order mark, or two first characters whose high bytes are zero, as ASCII text
    // has in UTF-16LE.
    return (s.size() >= 2 && s[0] == '\xff' && s[1] == '\xfe') ||
           (s.size() >= 4 && s[1] == '\0' && s[3] == '\0' && s[0] != '\0');
}

}  // namespace

std::vector<LogEvent> parse_wevtutil_text(const std::string& text) {
    const std::string utf8 = looks_utf16(text) ? utf8_of_utf16(text) : text;
    std::vector<LogEvent> events;
    bool in_description = false;
    for (size_t at = 0; at < utf8.size();) {
        // A last line without a newline ends at the text's size; `at` then lands one past it and
        // the loop stops.
        size_t end = std::min(utf8.find('\n', at), utf8.size());
        std::string line = utf8.substr(at, end - at), value;
        at = end + 1;
        if (starts_event(line)) {
            events.emplace_back();
            in_description = false;
        } else if (events.empty()) {
            continue;  // anything before the first event
        } else if (in_description) {
            // Only the next event's header ends a description, so a line such as "Level: x" inside
            // it stays text.
            add_description(events.back(), line);
        } else if (field(line, "Description", value)) {
            in_description = true;
            add_description(events.back(), value);
        } else {
            LogEvent& e = events.back();
            if (!field(line, "Date", e.date) && !field(line, "Source", e.source) &&
                !field(line, "Event ID", e.id))
                field(line, "Level", e.level);
        }
    }
    return events;
}

std::string event_line(const LogEvent& e) {
    std::string line = e.date + " " + e.source + "[" + e.id + "]:";
    if (!e.description.empty()) line += " " + e.description;
    return line + "\n";
}

int event_level_rank(const std::string& level) {
    static const struct {
        const char* name;
        int rank;
    } table[] = {{"Critical", 2}, {"Error", 3}, {"Warning", 4}, {"Information", 6}, {"Verbose", 7}};
    for (const auto& row : table)
        if (level == row.name) return row.rank;
    // An unknown or empty Level gives -1, which Selector::severe takes as no kernel level, leaving
    // the line to its keywords.
    return -1;
}

std::vector<LogEvent> read_system_events() {
    if (!bk_has_system_event_log()) return {};
    std::FILE* p = bk_open_command("wevtutil", {"qe", "System", "/rd:true", "/c:20000", "/f:text"});
    if (!p) return {};
    std::string text;
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    bk_close_command(p);
    std::vector<LogEvent> events = parse_wevtutil_text(text);
    std::reverse(events.begin(), events.end());  // /rd:true gives the newest first
    return events;
}

// One line an event, oldest first; an event's Level is its priority.
void read_event_log_backlog(Selector& sel) {
    sel.prefix = LinePrefix::none;    // the lines are made here and carry no prefix
    sel.clock.form = TimeForm::text;  // each line starts with its event's Date
    PieceReader reader;
    for (const LogEvent& e : read_system_events()) {
        std::string line = event_line(e);
        // Each line ends in "\n", so all its pieces reach the selector within this take.
        sel.kernel_rank = int8_t(event_level_rank(e.level));
        reader.take(line.data(), line.size(), sel);
    }
    reader.end_input(sel);
}
