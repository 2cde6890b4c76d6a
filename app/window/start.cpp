#include "app/window/start.h"

#include <algorithm>
#include <cstring>

#include "app/console/options.h"
#include "app/log/kernel_prio.h"
#include "app/log/time/log_time.h"
#include "framework/option_words.h"

WindowStart g_window_start;

namespace {

// The options the window reads itself: the entries' first texts and whether it follows. Every
// other option of the console command (the source, the journal's boot and folder, the level
// rule, and any that join them) goes with each "Show log" as it was given.
constexpr const char* kEntryOptions[3] = {"-n", "--filter", "--level"};

// The console's output modes and listings, which the window cannot show.
constexpr const char* kRefused[] = {"--json", "--color", "--list-boots", "--selftest"};

// The refused option `arg` names in any of its spellings (--json, --json=...), or null.
const char* refused_of(const std::string& arg) {
    for (const char* name : kRefused)
        if (bk_names_option(arg, name)) return name;
    return nullptr;
}

int entry_of(const ConsoleOption& o) {
    for (int i = 0; i < 3; ++i)
        if (std::strcmp(o.name, kEntryOptions[i]) == 0) return i;
    return -1;
}

bool check_value(const ConsoleOption& o, const std::string& value, std::string& error) {
    Prio prio;
    if (std::strcmp(o.name, "--prio") == 0 && !prio_of(value, prio))
        return error = "ringscan: unknown prio source " + value, false;
    int64_t t = 0;  // a relative time is read again at each "Show log"
    bool timed = std::strcmp(o.name, "--since") == 0 || std::strcmp(o.name, "--until") == 0;
    if (timed && !read_time_arg(value, time_now(), t))
        return error = "ringscan: cannot read time " + value, false;
    return true;
}

void take(const ConsoleOption& o, const std::string* value, WindowStart& start) {
    int entry = entry_of(o);
    if (entry >= 0) start.entries[size_t(entry)] = *value;
    else if (std::strcmp(o.name, "--follow") == 0) start.follow = true;
    else if (value) start.source.insert(start.source.end(), {o.name, *value});
    else start.source.push_back(o.name);
    start.show_log = true;
}

}  // namespace

bool wants_window(const std::vector<std::string>& args) {
    return std::find(args.begin(), args.end(), "--window") != args.end();
}

bool read_window_start(const std::vector<std::string>& args, WindowStart& start,
                       std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--window") continue;
        if (const char* refused = refused_of(args[i]))
            return error = std::string("ringscan: ") + refused + " cannot be used with --window",
                   false;
        const ConsoleOption* o = console_option(args[i]);
        if (!o || (o->value && i + 1 >= args.size()))
            return error = "ringscan: unknown option " + args[i], false;
        const std::string* value = o->value ? &args[++i] : nullptr;
        if (value && !check_value(*o, *value, error)) return false;
        take(*o, value, start);
    }
    return true;
}
