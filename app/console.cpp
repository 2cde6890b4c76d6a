#include "app/console.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/kernel_log.h"

const char* const gui_opts[4] = {"--theme", "--geometry", "--fullscreen", "--screenshot"};

namespace {

constexpr const char* kNoLog =
    "ringscan: no kernel log available (dmesg empty and no /var/log/kern.log)\n";

// The application options of one command.
struct AppOptions {
    bool selftest = false;
    int tail = 20;
    int min_level = 7;
    const std::string* filter = nullptr;  // points into the argument list
};

bool fail(Result& r, const std::string& line) {
    r.errors.push_back(line);
    r.rc = 2;
    return false;
}

bool begins_with(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

// True when `arg` is `name` or `name=...`; `value`/`has_value` get the text after '=' or, for
// the bare form, the next argument (consumed by advancing i).
bool option_with_value(const std::vector<std::string>& args, size_t& i, const std::string& name,
                       std::string& value, bool& has_value) {
    const std::string& arg = args[i];
    if (begins_with(arg, name + "=")) {
        value = arg.substr(name.size() + 1);
        has_value = true;
        return true;
    }
    if (arg != name) return false;
    has_value = i + 1 < args.size();
    if (has_value) value = args[++i];
    return true;
}

bool interval_value(const std::string& v, double& out) {
    const char* begin = v.c_str();
    char* end = nullptr;
    double d = std::strtod(begin, &end);
    if (end != begin + v.size() || d != d || d > 1e308 || !(d > 0)) return false;
    out = d;
    return true;
}

const char* gui_option_of(const std::string& arg) {
    for (const char* opt : gui_opts)
        if (arg == opt || begins_with(arg, std::string(opt) + "=")) return opt;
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
        if (option_with_value(args, i, "--logging", value, has_value)) {
            if (!has_value || value.empty())
                return fail(r, "ringscan: error: --logging needs a file");
            return fail(r, "ringscan: error: --logging not supported by this app: tails/follows a "
                           "user-supplied file; output is the stream");
        }
        if (option_with_value(args, i, "--interval", value, has_value)) {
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
        "Usage: ringscan [-n N] [--filter WORD] [--level LEVEL]\n"
        "  -n N          show last N lines (default 20)\n"
        "  --filter WORD only lines containing WORD (case-insensitive)\n"
        "  --level LEVEL only this severity or worse: emerg alert crit err warn notice info debug\n"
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
        r.output += "ringscan 0.1.0\n";
        return;
    }
    usage_lines(r);
    console_options_block(r);
}

bool parse_app_options(const std::vector<std::string>& args, AppOptions& app, Result& r) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool has_next = i + 1 < args.size();
        if (a == "--selftest") {
            app.selftest = true;
        } else if (a == "--filter" && has_next) {
            app.filter = &args[++i];
        } else if (a == "--level" && has_next) {
            app.min_level = level_rank(args[++i]);
            if (app.min_level < 0) return fail(r, "ringscan: unknown level " + args[i]);
        } else if (a == "-n" && has_next) {
            app.tail = std::atoi(args[++i].c_str());
        } else {
            return fail(r, "ringscan: unknown option " + a);
        }
    }
    return true;
}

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

void append_kernel_lines(const std::vector<LogLine>& shown, std::string& out) {
    size_t size = out.size();
    for (const LogLine& line : shown) size += 24 + line.len + 3 * esc_count(line);
    out.reserve(size);
    for (const LogLine& line : shown) {
        int rank = guess_level_n(line.text, line.len);
        out += level_colours[rank];
        out += '[';
        out += levels[rank];
        out += "] ";
        append_escaped(out, line.text, line.len);
        out += "\x1b[0m";
        if (line.len == 0 || line.text[line.len - 1] != '\n') out += '\n';
    }
}

void run_selection(const AppOptions& app, Result& r) {
    LogSelection sel;
    sel.tail = size_t(app.selftest ? 5 : app.tail);  // a negative count shows every kept line
    sel.min_level = app.min_level;
    sel.filter = app.filter;
    KernelLog log;
    read_kernel_log(sel, log);
    if (log.total == 0) {
        r.output += kNoLog;
        if (app.selftest) r.output += "selftest: ok (no log, graceful message)\n";
        return;
    }
    r.output += fmt("kernel log: %zu line(s) shown of %zu total", log.shown.size(), log.total);
    if (app.filter) r.output += " (filter: " + *app.filter + ")\n";
    else r.output += "\n";
    append_kernel_lines(log.shown, r.output);
    if (app.selftest) r.output += fmt("selftest: ok (%zu kernel lines read)\n", log.total);
}

}  // namespace

Result logic_run(const std::vector<std::string>& in) {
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
    run_selection(app, r);
    return r;
}
