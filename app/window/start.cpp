#include "app/window/start.h"

#include <algorithm>

#include "app/log/kernel_prio.h"
#include "framework/option_words.h"

WindowStart g_window_start;

namespace {

enum class Use {
    entry,    // fills an entry
    source,   // passed on to each "Show log"
    follow,   // the window follows
    refused,  // the console's output or listing: the window cannot use it
    window,   // --window itself
};

struct WindowOption {
    const char* name;
    bool takes_value;
    Use use;
    int entry;  // for Use::entry: 0 lines, 1 filter, 2 level
};

// Every application option a --window run knows. New console options that choose the source or
// the lines (the journal's, the time range's, the pattern filters) join as `Use::source`; new
// output modes as `Use::refused`.
constexpr WindowOption kWindowOptions[] = {
    {"-n", true, Use::entry, 0},
    {"--filter", true, Use::entry, 1},
    {"--level", true, Use::entry, 2},
    {"--file", true, Use::source, 0},
    {"--prio", true, Use::source, 0},
    {"--follow", false, Use::follow, 0},
    {"-f", false, Use::follow, 0},
    {"--json", false, Use::refused, 0},
    {"--color", true, Use::refused, 0},
    {"--list-boots", false, Use::refused, 0},
    {"--selftest", false, Use::refused, 0},
    {"--window", false, Use::window, 0},
};

const WindowOption* option_of(const std::string& arg) {
    for (const WindowOption& o : kWindowOptions)
        if (arg == o.name) return &o;
    return nullptr;
}

// A refused option in any of its spellings (--json, --json=...).
const WindowOption* refused_of(const std::string& arg) {
    for (const WindowOption& o : kWindowOptions)
        if (o.use == Use::refused && bk_names_option(arg, o.name)) return &o;
    return nullptr;
}

bool check_value(const WindowOption& o, const std::string& value, std::string& error) {
    Prio prio;
    if (std::string(o.name) == "--prio" && !prio_of(value, prio))
        return error = "ringscan: unknown prio source " + value, false;
    return true;
}

void take(const WindowOption& o, const std::string* value, WindowStart& start) {
    switch (o.use) {
    case Use::entry: start.entries[size_t(o.entry)] = *value; break;
    case Use::source: start.source.insert(start.source.end(), {o.name, *value}); break;
    case Use::follow: start.follow = true; break;
    default: return;
    }
    start.show_log = true;
}

}  // namespace

bool wants_window(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--window") != args.end();
}

bool read_window_start(const std::vector<std::string>& args, WindowStart& start,
                       std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (const WindowOption* r = refused_of(args[i]))
            return error = std::string("ringscan: ") + r->name + " cannot be used with --window",
                   false;
        const WindowOption* o = option_of(args[i]);
        if (!o || (o->takes_value && i + 1 >= args.size()))
            return error = "ringscan: unknown option " + args[i], false;
        const std::string* value = o->takes_value ? &args[++i] : nullptr;
        if (value && !check_value(*o, *value, error)) return false;
        take(*o, value, start);
    }
    return true;
}
