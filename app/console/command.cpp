#include "app/console/command.h"

#include <algorithm>
#include <cstdlib>

#include "app/log/follow/follow.h"
#include "app/log/kernel_log.h"
#include "app/log/sources/file.h"
#include "app/log/output/mode.h"
#include "app/log/output/shown_line.h"
#include "framework/option_words.h"

const char* const gui_opts[4] = {"--theme", "--geometry", "--fullscreen", "--screenshot"};

namespace {

// The console command's own version, kept apart from the program's (the build's) on purpose.
constexpr const char* kConsoleVersion = "0.1.0";

// The application options of one command.
struct AppOptions {
    bool selftest = false;
    int tail = 20;
    int min_level = 7;
    const std::string* filter = nullptr;  // points into the argument list
    bool colour_given = false;
    ColourWhen colour = ColourWhen::always;
    bool json = false;
    const std::string* file = nullptr;  // --file's PATH, in the argument list; null: kernel log
    Prio prio = Prio::keywords;
    bool follow = false;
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

}  // namespace

bool console_precheck_logic(std::vector<std::string>& args, Result& r, ConsoleCommon& common) {
    std::vector<std::string> remaining;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string value;
        bool has_value = false;
        if (const char* opt = gui_option_of(args[i]))
            return fail(r, fmt("ringscan: error: console-only app: GUI option %s is not supported",
                               opt));
        if (bk_option_with_value(args, i, "--logging", value, has_value)) {
            if (!has_value || value.empty())
                return fail(r, "ringscan: error: --logging needs a file");
            return fail(r,
                        "ringscan: error: --logging not supported by this app: tails/follows a "
                        "user-supplied file; output is the stream");
        }
        if (bk_option_with_value(args, i, "--interval", value, has_value)) {
            if (!has_value)
                return fail(r, "ringscan: error: --interval needs a value (seconds > 0)");
            if (!interval_value(value, common.interval))
                return fail(r, "ringscan: error: invalid --interval '" + value +
                                   "' (want seconds > 0)");
        } else if (args[i] == "--verbose") {
            common.verbosity = 1;
        } else if (args[i] == "--quiet") {
            common.verbosity = -1;
        } else {
            remaining.push_back(args[i]);
        }
    }
    args.swap(remaining);
    return true;
}

void usage_lines(Result& r) {
    r.output +=
        "ringscan - tail the kernel log with severity colors and a filter\n"
        "Usage: ringscan [-n N] [--filter WORD] [--level LEVEL] [--file PATH] [--follow] "
        "[--color WHEN] [--json] [--prio FROM]\n"
        "  -n N          show last N lines (default 20)\n"
        "  --filter WORD only lines containing WORD (case-insensitive)\n"
        "  --level LEVEL only this severity or worse: emerg alert crit err warn notice info debug\n"
        "  --file PATH   read PATH instead of the kernel log (- for standard input)\n"
        "  --follow, -f  then print new lines as they arrive, until interrupted\n"
        "  --color WHEN  always (default), never or auto; a non-empty NO_COLOR means never\n"
        "  --json        one JSON object per line instead of coloured text\n"
        "  --prio FROM   where levels come from: keywords (default), kernel or both\n"
        "  --selftest    show last 5 lines and exit 0\n"
        "  --help        show this help\n";
}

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

// The options that take the next argument as their value.
bool takes_value(const std::string& a) {
    return a == "--filter" || a == "--level" || a == "-n" || a == "--color" || a == "--file" ||
           a == "--prio";
}

// One option of takes_value with its value; false, with the error in `r`, for a bad value.
bool take_value(const std::string& option, const std::string& value, AppOptions& app, Result& r) {
    if (option == "--filter") {
        app.filter = &value;
    } else if (option == "--level") {
        app.min_level = level_rank(value);
        if (app.min_level < 0) return fail(r, "ringscan: unknown level " + value);
    } else if (option == "--color") {
        app.colour_given = true;
        if (!colour_when_of(value, app.colour))
            return fail(r, "ringscan: unknown color mode " + value);
    } else if (option == "--file") {
        app.file = &value;
    } else if (option == "--prio") {
        if (!prio_of(value, app.prio)) return fail(r, "ringscan: unknown prio source " + value);
    } else {
        app.tail = std::atoi(value.c_str());
    }
    return true;
}

bool parse_app_options(const std::vector<std::string>& args, AppOptions& app, Result& r) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--selftest") {
            app.selftest = true;
        } else if (a == "--json") {
            app.json = true;
        } else if (a == "--follow" || a == "-f") {
            app.follow = true;
        } else if (takes_value(a) && i + 1 < args.size()) {
            if (!take_value(a, args[++i], app, r)) return false;
        } else {
            return fail(r, "ringscan: unknown option " + a);
        }
    }
    return true;
}

OutputMode output_mode_of(const AppOptions& app) {
    OutputMode mode;
    mode.json = app.json;
    mode.kernel_level = app.prio != Prio::keywords;
    mode.colour = !app.json && colour_wanted(app.colour_given ? &app.colour : nullptr);
    return mode;
}

// A line of its own besides the shown lines: on standard output, or on standard error when
// standard output holds nothing but JSON objects.
void say(const OutputMode& mode, const std::string& line, Result& r) {
    if (mode.json) r.errors.push_back(line);
    else r.output += line + "\n";
}

// The kernel log or --file's PATH; with `follow`, its backlog, the source kept open in the plan.
bool read_source(const AppOptions& app, const LogSelection& sel, KernelLog& log, FollowPlan* follow,
                 std::string& error) {
    if (follow) return follow_read_backlog(*follow, app.file, sel, log, error);
    if (app.file) return read_log_file(*app.file, sel, log, error);
    read_kernel_log(sel, log);
    return true;
}

// The selected lines of the source; false with the error in `r`.
bool read_selection(const AppOptions& app, const LogSelection& sel, KernelLog& log,
                    FollowPlan* follow, Result& r) {
    std::string error;
    bool ok = read_source(app, sel, log, follow, error);
    r.errors.insert(r.errors.end(), log.errors.begin(), log.errors.end());
    return ok || fail(r, error);
}

// What the followed lines must pass and how they are written: as for the backlog.
void plan_follow(const AppOptions& app, const OutputMode& mode, FollowPlan& follow) {
    follow.min_level = app.min_level;
    follow.prio = app.prio;
    follow.has_filter = app.filter != nullptr;
    if (app.filter) follow.filter = *app.filter;
    follow.mode = mode;
}

void run_selection(const AppOptions& app, FollowPlan* follow, Result& r) {
    LogSelection sel;
    sel.tail = size_t(app.selftest ? 5 : app.tail);  // a negative count shows every kept line
    sel.min_level = app.min_level;
    sel.filter = app.filter;
    sel.prio = app.prio;
    KernelLog log;
    if (!read_selection(app, sel, log, follow, r)) return;
    const OutputMode mode = output_mode_of(app);
    if (follow) plan_follow(app, mode, *follow);
    if (log.total == 0 && !app.file) {
        say(mode, no_log_message(), r);
        if (app.selftest) say(mode, "selftest: ok (no log, graceful message)", r);
        return;
    }
    if (!mode.json) {
        r.output += fmt("kernel log: %zu line(s) shown of %zu total", log.shown.size(), log.total);
        if (app.filter) r.output += " (filter: " + *app.filter + ")\n";
        else r.output += "\n";
    }
    append_shown_lines(log.shown, mode, r.output);
    if (app.selftest) say(mode, fmt("selftest: ok (%zu kernel lines read)", log.total), r);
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
    if (app.follow && app.selftest) {
        fail(r, "ringscan: --follow cannot be combined with --selftest");
        return r;
    }
    run_selection(app, app.follow ? follow : nullptr, r);
    return r;
}
