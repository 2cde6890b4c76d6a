#include "app/console/options.h"

namespace {

constexpr size_t kHelpColumn = 14;  // where the help texts of the usage lines start

// The option as its usage line and synopsis name it: "--follow, -f", "--file PATH".
std::string spelled(const ConsoleOption& o, bool with_short) {
    std::string s = o.name;
    if (with_short && o.short_name) s += std::string(", ") + o.short_name;
    if (o.value) s += std::string(" ") + o.value;
    return s;
}

std::string usage_line(const ConsoleOption& o) {
    std::string left = spelled(o, true);
    return "  " + left +
           std::string(left.size() < kHelpColumn ? kHelpColumn - left.size() : 1, ' ') + o.help +
           "\n";
}

std::string synopsis_part(const ConsoleOption& o) {
    switch (o.synopsis) {
    case Synopsis::alone: return " [" + spelled(o, false) + "]";
    case Synopsis::opens_group: return " [" + spelled(o, false);
    case Synopsis::in_group: return " | " + spelled(o, false);
    case Synopsis::closes_group: return " | " + spelled(o, false) + "]";
    case Synopsis::none: break;
    }
    return "";
}

}  // namespace

// clang-format off
const std::vector<ConsoleOption>& console_options() {
    static const std::vector<ConsoleOption> rows = {
    {"-n", nullptr, "N", "show last N lines (default 20)", Synopsis::alone, true, false},
    {"--filter", nullptr, "WORD", "only lines containing WORD (case-insensitive)",
     Synopsis::alone, true, true},
    {"--grep", nullptr, "RE", "only lines matching the regular expression RE (any of several)",
     Synopsis::alone, true, true},
    {"--exclude", nullptr, "RE", "leave out lines matching RE", Synopsis::alone, true, true},
    {"--level", nullptr, "LEVEL",
     "only this severity or worse: emerg alert crit err warn notice info debug", Synopsis::alone,
     true, true},
    {"--file", nullptr, "PATH", "read PATH instead of the kernel log (- for standard input)",
     Synopsis::opens_group, true, true},
    {"--journal", nullptr, nullptr, "read the kernel lines of the systemd journal",
     Synopsis::in_group, true, true},
    {"--journal-dir", nullptr, "DIR", "read the journal files in DIR", Synopsis::none, true, true},
    {"--boot", nullptr, "ID", "one boot from the journal: 0 this one, -1 the one before, or a boot ID",
     Synopsis::closes_group, true, true},
    {"--list-boots", nullptr, nullptr, "list the journal's boots with their line and error counts",
     Synopsis::none, true, true},
    {"--since", nullptr, "TIME", "only lines at or after TIME (2026-12-22 10:00, -2h, today, yesterday)",
     Synopsis::alone, true, true},
    {"--until", nullptr, "TIME", "only lines at or before TIME", Synopsis::alone, true, true},
    {"--follow", "-f", nullptr, "then print new lines as they arrive, until interrupted",
     Synopsis::alone, true, true},
    {"--color", nullptr, "WHEN", "always (default), never or auto; a non-empty NO_COLOR means never",
     Synopsis::alone, true, true},
    {"--json", nullptr, nullptr, "one JSON object per line instead of coloured text",
     Synopsis::alone, true, true},
    {"--prio", nullptr, "FROM", "where levels come from: keywords (default), kernel or both",
     Synopsis::alone, true, true},
    // The window road with these options; main takes it, never the console command's parser.
    {"--window", nullptr, nullptr, "open the window with these options, even with application arguments",
     Synopsis::alone, false, true},
    // The road to the console command with its own words; main takes it, never the parser.
    {"--logic", nullptr, nullptr, nullptr, Synopsis::none, false, true},
    {"--selftest", nullptr, nullptr, "show last 5 lines and exit 0", Synopsis::none, true, true},
    // Answered before any parsing, with the common options' block after the usage text.
    {"--help", nullptr, nullptr, "show this help", Synopsis::none, false, false},
    };
    return rows;
}
// clang-format on

const ConsoleOption* console_option(const std::string& arg) {
    for (const ConsoleOption& o : console_options())
        if (o.command && (arg == o.name || (o.short_name && arg == o.short_name))) return &o;
    return nullptr;
}

std::string console_usage() {
    std::string synopsis = "Usage: ringscan", lines;
    for (const ConsoleOption& o : console_options()) {
        synopsis += synopsis_part(o);
        if (o.help) lines += usage_line(o);
    }
    return "ringscan - tail the kernel log with severity colors and a filter\n" + synopsis + "\n" +
           lines;
}

std::vector<std::string> passed_option_words() {
    std::vector<std::string> words;
    for (const ConsoleOption& o : console_options())
        if (o.passed) words.insert(words.end(), {o.name, std::string(o.name) + "="});
    return words;
}

const std::string& passed_options_help() {
    static const std::string help = [] {
        std::string s = "app options:";
        for (const ConsoleOption& o : console_options())
            if (o.passed) s += std::string(" ") + o.name;
        return s + " (common options come first; --logic ... is verbatim)";
    }();
    return help;
}
