#include "framework/options.h"

#include <cstdio>
#include <cstdlib>

#include "framework/design.h"
#include "framework/option_words.h"
#include "framework/render_mode.h"
#include "framework/theme.h"

BkOptions g_opts;

namespace {

// Result of one rule: keep going, or end the parse with 1 or 2.
constexpr int kGoOn = -1;

struct Parse {
    std::vector<std::string> args;  // the whole command line, the program's name first
    size_t i;                       // index of the argument being examined
    const char* app;
    const char* version;
    const char* app_help;
    const std::vector<std::string>& app_options;
    const std::vector<std::string>& log_fields;
    BkOptions& out;
};

const char kCommonBlock[] =
    "common options:\n"
    "  --help                 show this help and exit 0 (no GUI)\n"
    "  --version              print app name + version and exit 0\n"
    "  --theme <name>         color theme (bare --theme lists themes, exit 0)\n"
    "  --theme=<name>         same; BRISK_THEME env fallback, CLI wins\n"
    "  --geometry WxH         window size, 200x150..7680x4320\n"
    "  --fullscreen           fullscreen window\n"
    "  --screenshot FILE.png  capture own window after settle, then exit\n"
    "  --verbose / --quiet    log verbosity\n"
    "  --render-mode MODE     immediate|dirty|retained (default retained;\n"
    "                         BRISK_RENDER_MODE env fallback)\n"
    "  --prerender            retained + warm caches on first frame\n";

int report_error(const Parse& p, const std::string& message) {
    std::string usage = bk_options_usage(p.app, p.app_help, p.log_fields);
    std::fprintf(stderr, "error: %s\n%s", message.c_str(), usage.c_str());
    return 2;
}

// The value of the option `name` being examined: after "=" when the argument has one, else the
// next argument whatever it looks like. False when the bare option is the last argument.
bool take_value(Parse& p, const char* name, std::string& value) {
    bool has_value = false;
    bk_option_with_value(p.args, p.i, name, value, has_value);
    return has_value;
}

bool choose_theme(BkOptions& out, const std::string& name) {
    out.theme = bk_theme_find(name);
    if (out.theme) {
        bk_theme_active_ref() = out.theme;
        return true;
    }
    std::fprintf(stderr, "error: unknown theme '%s'\n%s", name.c_str(), bk_theme_list().c_str());
    return false;
}

int opt_theme(Parse& p) {
    const std::string& arg = p.args[p.i];
    std::string name;
    if (bk_begins_with(arg, "--theme=")) {
        name = arg.substr(8);
    } else if (p.i + 1 >= p.args.size() || bk_begins_with(p.args[p.i + 1], "--")) {
        std::fputs(bk_theme_list().c_str(), stdout);
        return 1;
    } else {
        name = p.args[++p.i];
    }
    return choose_theme(p.out, name) ? kGoOn : 2;
}

int opt_geometry(Parse& p) {
    std::string value;
    if (!take_value(p, "--geometry", value)) return report_error(p, "--geometry needs WxH");
    int w = 0, h = 0;
    char extra = 0;
    bool ok = std::sscanf(value.c_str(), "%dx%d%c", &w, &h, &extra) == 2 && w >= 200 && w <= 7680 &&
              h >= 150 && h <= 4320;
    if (!ok)
        return report_error(p, "invalid --geometry '" + value + "' (want WxH, 200x150..7680x4320)");
    p.out.width = w;
    p.out.height = h;
    return kGoOn;
}

int opt_screenshot(Parse& p) {
    std::string value;
    if (!take_value(p, "--screenshot", value) || value.empty())
        return report_error(p, "--screenshot needs a file");
    p.out.screenshot = value;
    return kGoOn;
}

int opt_logging(Parse& p) {
    if (p.log_fields.empty()) return report_error(p, "--logging not supported by this app");
    std::string value;
    if (!take_value(p, "--logging", value) || value.empty())
        return report_error(p, "--logging needs a file");
    p.out.logging = value;
    return kGoOn;
}

int opt_interval(Parse& p) {
    if (p.log_fields.empty())
        return report_error(p, "--interval not supported by this app (logging is N/A, see README)");
    std::string value;
    if (!take_value(p, "--interval", value)) return report_error(p, "--interval needs seconds");
    bool whole = false;
    p.out.interval = bk_leading_number(value, whole);
    if (!whole || !(p.out.interval > 0.0))
        return report_error(p, "invalid --interval '" + value + "' (must be a number > 0)");
    return kGoOn;
}

int opt_render_mode(Parse& p) {
    std::string value;
    if (!take_value(p, "--render-mode", value) || value.empty())
        return report_error(p, "--render-mode needs immediate|dirty|retained");
    if (value != "immediate" && value != "dirty" && value != "retained" && value != "prerender")
        return report_error(p, "invalid --render-mode '" + value +
                                   "' (want immediate|dirty|retained)");
    p.out.render_mode = value;
    return kGoOn;
}

bool is_app_option(const Parse& p, const std::string& arg) {
    for (const std::string& o : p.app_options) {
        if (o == arg) return true;
        if (!o.empty() && o.back() == '=' && bk_begins_with(arg, o)) return true;
    }
    return false;
}

int opt_other(Parse& p) {
    const std::string& arg = p.args[p.i];
    if (bk_begins_with(arg, "--") && !is_app_option(p, arg))
        return report_error(p, "unknown option " + arg);
    p.out.rest.push_back(arg);
    return kGoOn;
}

// One argument through the rules in their fixed order; the first that matches applies.
int parse_one(Parse& p) {
    const std::string& arg = p.args[p.i];
    auto is = [&arg](const char* word) { return arg == word; };
    if (is("--help") || is("-h")) {
        std::fputs(bk_options_usage(p.app, p.app_help, p.log_fields).c_str(), stdout);
        return 1;
    }
    if (is("--version")) {
        std::printf("%s %s\n", p.app, p.version);
        return 1;
    }
    if (bk_names_option(arg, "--theme")) return opt_theme(p);
    if (bk_names_option(arg, "--geometry")) return opt_geometry(p);
    if (is("--fullscreen")) return p.out.fullscreen = true, kGoOn;
    if (bk_names_option(arg, "--screenshot")) return opt_screenshot(p);
    if (is("--verbose")) return p.out.verbosity = 1, kGoOn;
    if (is("--quiet")) return p.out.verbosity = -1, kGoOn;
    if (bk_names_option(arg, "--logging")) return opt_logging(p);
    if (bk_names_option(arg, "--interval")) return opt_interval(p);
    if (is("--prerender")) return p.out.prerender = true, kGoOn;
    if (bk_names_option(arg, "--render-mode")) return opt_render_mode(p);
    return opt_other(p);
}

// A command-line choice overrides the BRISK_RENDER_MODE default read on first use.
void settle_render_mode(const BkOptions& out) {
    if (out.prerender) xf::render_mode_state() = xf::kRenderRetained;
    else if (!out.render_mode.empty())
        xf::render_mode_state() = xf::render_mode_from_word(out.render_mode.c_str());
}

int finish(BkOptions& out) {
    if (!out.theme) {
        const char* env = std::getenv("BRISK_THEME");
        if (env && *env && !choose_theme(out, env)) return 2;
    }
    settle_render_mode(out);
    bk_apply_design(out.theme);
    return 0;
}

}  // namespace

int bk_options_parse(int argc, const char* const* argv, const char* app, const char* version,
                     const char* app_help, const std::vector<std::string>& app_options,
                     const std::vector<std::string>& log_fields, BkOptions& out) {
    Parse p{std::vector<std::string>(argv, argv + argc),
            1,
            app,
            version,
            app_help,
            app_options,
            log_fields,
            out};
    for (; p.i < p.args.size(); ++p.i) {
        if (p.args[p.i] == "--logic") {
            out.rest.insert(out.rest.end(), p.args.begin() + long(p.i), p.args.end());
            break;
        }
        int r = parse_one(p);
        if (r != kGoOn) return r;
    }
    return finish(out);
}

std::string bk_options_usage(const char* app, const char* app_help,
                             const std::vector<std::string>& log_fields) {
    std::string text = std::string("usage: ") + app + " [common options] [app options]\n";
    if (app_help && *app_help) text += std::string(app_help) + "\n";
    text += kCommonBlock;
    if (log_fields.empty()) {
        text +=
            "  --logging/--interval   not supported by this app: one-shot file/content\n"
            "operation, no sampled state (see README)\n";
        return text;
    }
    text += "  --logging FILE.csv     CSV log (append; header timestamp,app,event";
    for (const std::string& f : log_fields) text += "," + f;
    text += ")\n  --interval SECONDS     logging sample interval (default 5, must be > 0)\n";
    return text;
}
