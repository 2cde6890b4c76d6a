#include "app/console/command.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "app/console/options.h"
#include "app/log/follow/follow.h"
#include "app/log/kernel_log.h"
#include "app/log/match.h"
#include "app/log/output/boot_table.h"
#include "app/log/output/mode.h"
#include "app/log/output/shown_line.h"
#include "app/log/time/log_time.h"
#include "framework/option_words.h"

const char* const gui_opts[4] = {"--theme", "--geometry", "--fullscreen", "--screenshot"};

namespace {

// The console command's own version, kept apart from the program's (the build's) on purpose.
constexpr const char* kConsoleVersion = "0.1.0";

// The application options of one command: the query they make, and what the command does with it.
struct AppOptions {
    LogQuery query;
    bool selftest = false;
    bool follow = false;
    bool colour_given = false;
    ColourWhen colour = ColourWhen::always;
    bool json = false;
    bool list_boots = false;
};

bool fail(Result& r, const std::string& line) {
    r.errors.push_back(line);
    r.rc = 2;
    return false;
}

// Seconds as the console command takes them: the whole text a number above 0, infinity refused.
bool interval_value(const std::string& v, double& out) {
    bool whole = false;
    const double d = bk_leading_number(v, whole);
    if (!whole || d != d || d > 1e308 || !(d > 0)) return false;
    out = d;
    return true;
}

const char* gui_option_of(const std::string& arg) {
    for (const char* opt : gui_opts)
        if (bk_names_option(arg, opt)) return opt;
    return nullptr;
}

// The common option at args[i] that the console command answers itself (--logging, --interval,
// --verbose, --quiet): `taken` when it is one, false with the message in `r` when it is refused.
bool take_common(const std::vector<std::string>& args, size_t& i, ConsoleCommon& common,
                 bool& taken, Result& r) {
    std::string value;
    bool has_value = false;
    taken = true;
    if (bk_option_with_value(args, i, "--logging", value, has_value)) {
        if (!has_value || value.empty()) return fail(r, "ringscan: error: --logging needs a file");
        return fail(r,
                    "ringscan: error: --logging not supported by this app: tails/follows a "
                    "user-supplied file; output is the stream");
    }
    if (bk_option_with_value(args, i, "--interval", value, has_value)) {
        if (!has_value) return fail(r, "ringscan: error: --interval needs a value (seconds > 0)");
        if (!interval_value(value, common.interval))
            return fail(r,
                        "ringscan: error: invalid --interval '" + value + "' (want seconds > 0)");
    } else if (args[i] == "--verbose") {
        common.verbosity = 1;
    } else if (args[i] == "--quiet") {
        common.verbosity = -1;
    } else {
        taken = false;
    }
    return true;
}

}  // namespace

bool console_precheck_logic(std::vector<std::string>& args, Result& r, ConsoleCommon& common) {
    std::vector<std::string> remaining;
    for (size_t i = 0; i < args.size(); ++i) {
        if (const char* opt = gui_option_of(args[i]))
            return fail(r, fmt("ringscan: error: console-only app: GUI option %s is not supported",
                               opt));
        bool taken = false;
        if (!take_common(args, i, common, taken, r)) return false;
        if (!taken) remaining.push_back(args[i]);
    }
    args.swap(remaining);
    return true;
}

void usage_lines(Result& r) { r.output += console_usage(); }

namespace {

bool is_help_word(const std::string& a) { return a == "--help" || a == "-h" || a == "--version"; }

void console_options_block(Result& r) {
    r.output +=
        "common console options:\n"
        "  --help                 show this help and exit 0\n"
        "  --version              print app name + version and exit 0\n"
        "  --logging FILE.csv     not supported by this app: tails/follows a user-supplied file; "
        "output is the stream\n"
        "  --interval SECONDS     validated (default 5, must be > 0); no logging to sample\n"
        "  --verbose / --quiet    common-option diagnostics\n";
}

// Answers the first help word among the remaining arguments.
void answer_help(const std::vector<std::string>& args, Result& r) {
    auto it = std::find_if(args.begin(), args.end(), is_help_word);
    if (it == args.end()) return;
    if (*it == "--version") {
        r.output += std::string("ringscan ") + kConsoleVersion + "\n";
        return;
    }
    usage_lines(r);
    console_options_block(r);
}

// A flag of the option table.
void take_flag(const std::string& option, AppOptions& app) {
    if (option == "--selftest") app.selftest = true;
    else if (option == "--json") app.json = true;
    else if (option == "--follow") app.follow = true;
    else if (option == "--journal") app.query.journal = true;
    else if (option == "--list-boots") app.list_boots = true;
}

// --grep's or --exclude's pattern, compiled into `into`; false, with the error in `r`, for one
// that does not compile.
bool take_pattern(const std::string& pattern, bool exclude, LineMatch& into, Result& r) {
    std::string error;
    std::shared_ptr<const Regex> re = regex_compile(pattern, error);
    if (!re) return fail(r, error);
    add_pattern(into, exclude, pattern, std::move(re));
    return true;
}

// An option of the table that takes a value, with its value; false, with the error in `r`, for
// a bad value.
bool take_value(const std::string& option, const std::string& value, AppOptions& app, Result& r) {
    LogQuery& q = app.query;
    if (option == "--filter") {
        q.filter = value;
    } else if (option == "--grep") {
        return take_pattern(value, false, q.match, r);
    } else if (option == "--exclude") {
        return take_pattern(value, true, q.match, r);
    } else if (option == "--level") {
        q.min_level = level_rank(value);
        if (q.min_level < 0) return fail(r, "ringscan: unknown level " + value);
    } else if (option == "--color") {
        app.colour_given = true;
        if (!colour_when_of(value, app.colour))
            return fail(r, "ringscan: unknown color mode " + value);
    } else if (option == "--file") {
        q.file = value;
    } else if (option == "--prio") {
        if (!prio_of(value, q.prio)) return fail(r, "ringscan: unknown prio source " + value);
    } else if (option == "--boot") {
        q.boot = value;
        q.journal = true;
    } else if (option == "--since" || option == "--until") {
        int64_t t = 0;
        if (!read_time_arg(value, time_now(), t))
            return fail(r, "ringscan: cannot read time " + value);
        (option == "--since" ? q.since : q.until) = t;
    } else if (option == "--journal-dir") {
        q.journal_dir = value;
        q.journal = true;
    } else {
        q.tail = size_t(std::atoi(value.c_str()));  // a negative count shows every kept line
    }
    return true;
}

OutputMode output_mode_of(const AppOptions& app) {
    OutputMode mode;
    mode.json = app.json;
    mode.kernel_level = app.query.prio != Prio::keywords;
    mode.colour = !app.json && colour_wanted(app.colour_given ? &app.colour : nullptr);
    if (mode.json || mode.colour) mode.marks = app.query.match.grep;
    return mode;
}

bool parse_app_options(const std::vector<std::string>& args, AppOptions& app, Result& r) {
    for (size_t i = 0; i < args.size(); ++i) {
        const ConsoleOption* o = console_option(args[i]);
        if (o && !o->value) {
            take_flag(o->name, app);
        } else if (o && i + 1 < args.size()) {
            if (!take_value(o->name, args[i + 1], app, r)) return false;
            ++i;
        } else {
            return fail(r, "ringscan: unknown option " + args[i]);
        }
    }
    if (app.query.since && app.query.until && *app.query.until < *app.query.since)
        return fail(r, "ringscan: --until is before --since");
    if (app.selftest) app.query.tail = 5;
    app.query.mode = output_mode_of(app);
    return true;
}

// Text on standard output that holds no log line: each of its lines has no rank.
void add_plain(const std::string& text, Result& r) {
    r.output += text;
    r.ranks.insert(r.ranks.end(), size_t(std::count(text.begin(), text.end(), '\n')), int8_t(-1));
}

// A line of its own besides the shown lines: on standard output, or on standard error when
// standard output holds nothing but JSON objects.
void say(const OutputMode& mode, const std::string& line, Result& r) {
    if (mode.json) r.errors.push_back(line);
    else add_plain(line + "\n", r);
}

// The selected lines of the query's log; with `follow`, its backlog, the source kept open in the
// plan. False with the error in `r`.
bool read_selection(const LogQuery& query, KernelLog& log, FollowPlan* follow, Result& r) {
    std::string error;
    bool ok = follow ? follow_read_backlog(*follow, log, error)
                     : read_log(query, log, nullptr, error);
    r.errors.insert(r.errors.end(), log.errors.begin(), log.errors.end());
    return ok || fail(r, error);
}

void run_selection(const AppOptions& app, FollowPlan* follow, Result& r) {
    const LogQuery& query = app.query;
    if (follow) follow->query = query;
    KernelLog log;
    if (!read_selection(query, log, follow, r)) return;
    const OutputMode& mode = query.mode;
    // The journal is read from --since on: a window after its last entry reads nothing.
    if (log.read == 0 && !query.file && !(query.journal && query.since)) {
        say(mode, query.journal ? "ringscan: no kernel lines in the journal" : no_log_message(), r);
        if (app.selftest) say(mode, "selftest: ok (no log, graceful message)", r);
        return;
    }
    if (!mode.json) {
        std::string summary = fmt("kernel log: %zu line(s) shown of %zu total", log.shown.size(),
                                  log.total);
        add_plain(query.filter ? summary + " (filter: " + *query.filter + ")\n" : summary + "\n",
                  r);
    }
    append_shown_lines(log.shown, mode, r.output);
    r.ranks.reserve(r.ranks.size() + log.shown.size());
    for (const LogLine& line : log.shown) r.ranks.push_back(line.rank);
    if (app.selftest) say(mode, fmt("selftest: ok (%zu kernel lines read)", log.total), r);
}

// --list-boots: the journal's boots with their counts, as a table or as JSON Lines.
void run_list_boots(const AppOptions& app, Result& r) {
    std::vector<BootRow> rows;
    std::string error;
    if (!journal_boot_rows(app.query, rows, r.errors, error)) {
        fail(r, error);
        return;
    }
    std::string text;
    if (app.json) append_boot_json(rows, text);
    else append_boot_table(rows, text);
    add_plain(text, r);
}

// Options that ask for two things at once; false with the error in `r`.
bool options_agree(const AppOptions& app, Result& r) {
    if (app.follow && app.selftest)
        return fail(r, "ringscan: --follow cannot be combined with --selftest");
    if (app.query.file && (app.query.journal || app.list_boots))
        return fail(r, "ringscan: --file cannot be combined with the journal's options");
    if (app.follow && app.list_boots)
        return fail(r, "ringscan: --follow cannot be combined with --list-boots");
    return true;
}

}  // namespace

Result logic_run(const std::vector<std::string>& in, FollowPlan* follow) {
    Result r;
    std::vector<std::string> args = in;
    bool help = std::any_of(args.begin(), args.end(), is_help_word);
    ConsoleCommon common;
    if (!console_precheck_logic(args, r, common)) return r;
    if (help) {
        answer_help(args, r);
        return r;
    }
    if (common.verbosity == 1)
        r.errors.push_back(fmt("ringscan: console options: logging=%s interval=%gs verbosity=1",
                               "off", common.interval));
    AppOptions app;
    if (!parse_app_options(args, app, r)) return r;
    if (!options_agree(app, r)) return r;
    if (app.list_boots) run_list_boots(app, r);
    else run_selection(app, app.follow ? follow : nullptr, r);
    return r;
}
