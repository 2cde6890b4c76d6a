// The common option parser: argument vectors against result, parsed fields and printed texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framework/design.h"
#include "framework/options.h"
#include "framework/render_mode.h"
#include "framework/theme.h"

namespace {

const char kAppHelp[] =
    "app options: --filter --level --logic --selftest (common options come first; --logic ... is "
    "verbatim)";
const std::vector<std::string> kAppOptions = {"--filter", "--filter=", "--level",    "--level=",
                                              "--logic",  "--logic=",  "--selftest", "--selftest="};
const std::vector<std::string> kFields = {"uptime_seconds", "process_count"};

const char kCommon[] =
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

const std::string kUsage =
    std::string("usage: ringscan [common options] [app options]\n") + kAppHelp + "\n" + kCommon +
    "  --logging FILE.csv     CSV log (append; header timestamp,app,event,uptime_seconds,"
    "process_count)\n"
    "  --interval SECONDS     logging sample interval (default 5, must be > 0)\n";

const char kThemeList[] =
    "Available themes (--theme <name> or BRISK_THEME=<name>):\n"
    "  github-dark          GitHub Primer dark; most-installed VS Code color theme family. (dark)\n"
    "  one-dark             Atom One Dark blue-grey dark theme. (dark)\n"
    "  dracula              Dark purple-grey with candy-bright pink, purple, green and "
    "cyan. (dark)\n"
    "  monokai              Sublime-era olive-black with hot pink, lime and orange. (dark)\n"
    "  tokyo-night          Deep blue-black city-night palette with neon blue and violet. (dark)\n"
    "  catppuccin-mocha     Soothing pastel dark flavour of Catppuccin. (dark)\n"
    "  nord                 Arctic north-bluish polar-night and frost palette. (dark)\n"
    "  solarized-dark       CIELAB-designed low-contrast teal-on-navy classic. (dark)\n"
    "  gruvbox-dark         Warm retro-groove browns, cream, mustard and orange. (dark)\n"
    "  github-light         GitHub Primer light; familiar white and blue-grey. (light)\n"
    "  catppuccin-latte     Pastel light flavour of Catppuccin. (light)\n"
    "  solarized-light      Ink-on-cream Solarized counterpart sharing the accent set. (light)\n";

// Every field of the record (and the state the parser sets) in one comparable line.
std::string summary(const BkOptions& o) {
    std::string s = std::string("theme=") + (o.theme ? o.theme->name : "-");
    s += " geo=" + std::to_string(o.width) + "x" + std::to_string(o.height);
    s += " fs=" + std::to_string(o.fullscreen) + " shot=" + o.screenshot;
    s += " verb=" + std::to_string(o.verbosity) + " log=" + o.logging;
    char iv[32];
    std::snprintf(iv, sizeof iv, "%g", o.interval);
    s += std::string(" int=") + iv + " rm=" + o.render_mode + " pre=" + std::to_string(o.prerender);
    s += " rest=[";
    for (size_t i = 0; i < o.rest.size(); ++i) s += (i ? "," : "") + o.rest[i];
    s += "] mode=" + std::to_string(xf::render_mode_state());
    s += " active=" + std::string(bk_theme_active_ref() ? bk_theme_active_ref()->name : "-");
    s += " design=" + std::to_string(xf::design_ref().enabled);
    return s;
}

// Defaults; mode 9 marks a render mode the parser left alone.
const std::string kDefault =
    "theme=- geo=0x0 fs=0 shot= verb=0 log= int=5 rm= pre=0 rest=[] mode=9 active=- design=0";

struct Case {
    std::vector<const char*> args;
    const char* brisk_theme;  // null: unset
    int result;
    std::string out;
    std::string err;
    std::string fields;  // empty: the defaults
};

struct Outcome {
    int result;
    std::string out, err, fields;
};

Outcome run_parse(std::vector<const char*> args, const std::vector<std::string>& fields) {
    args.insert(args.begin(), "ringscan");
    BkOptions o;
    xf::render_mode_state() = 9;
    bk_theme_active_ref() = nullptr;
    xf::design_ref() = xf::Design{};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int r = bk_options_parse(int(args.size()), args.data(), "ringscan", "1.0.0", kAppHelp,
                             kAppOptions, fields, o);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    return {r, out, err, summary(o)};
}

std::string err(const std::string& message) { return "error: " + message + "\n" + kUsage; }
std::string bad_theme(const std::string& name) {
    return "error: unknown theme '" + name + "'\n" + kThemeList;
}
const char kNord[] = "theme=nord active=nord design=1";

const char kBadGeo[] = "' (want WxH, 200x150..7680x4320)";
const char kBadInt[] = "' (must be a number > 0)";
const char kBadMode[] = "' (want immediate|dirty|retained)";

// clang-format off
const std::vector<Case> kCases = {
    {{}, nullptr, 0, "", "", ""},
    {{"--help"}, nullptr, 1, kUsage, "", ""},
    {{"-h", "--bogus"}, nullptr, 1, kUsage, "", ""},
    {{"--bogus", "--help"}, nullptr, 2, "", err("unknown option --bogus"), ""},
    {{"--version"}, nullptr, 1, "ringscan 1.0.0\n", "", ""},
    // themes
    {{"--theme"}, nullptr, 1, kThemeList, "", ""},
    {{"--theme", "--fullscreen"}, nullptr, 1, kThemeList, "", ""},
    {{"--theme="}, nullptr, 2, "", bad_theme(""), ""},
    {{"--theme", "dark"}, nullptr, 2, "", bad_theme("dark"), ""},
    {{"--theme", "-x"}, nullptr, 2, "", bad_theme("-x"), ""},
    {{"--theme", "nord"}, "dracula", 0, "", "", kNord},
    {{"--theme=dracula", "--theme=nord"}, nullptr, 0, "", "", kNord},
    {{}, "nord", 0, "", "", kNord},
    {{}, "", 0, "", "", ""},
    {{}, "bogus", 2, "", bad_theme("bogus"), ""},
    {{"--logic", "mock"}, "bogus", 2, "", bad_theme("bogus"), "rest=[--logic,mock]"},
    {{"--version"}, "bogus", 1, "ringscan 1.0.0\n", "", ""},
    {{"--themex"}, nullptr, 2, "", err("unknown option --themex"), ""},
    // geometry
    {{"--geometry", "800x600"}, nullptr, 0, "", "", "geo=800x600"},
    {{"--geometry=7680x4320"}, nullptr, 0, "", "", "geo=7680x4320"},
    {{"--geometry=200x150", "--geometry", "1024x768"}, nullptr, 0, "", "", "geo=1024x768"},
    {{"--geometry", "199x600"}, nullptr, 2, "", err(std::string("invalid --geometry '199x600") +
                                                    kBadGeo), ""},
    {{"--geometry=800x4321"}, nullptr, 2, "", err(std::string("invalid --geometry '800x4321") +
                                                  kBadGeo), ""},
    {{"--geometry=800x600x"}, nullptr, 2, "", err(std::string("invalid --geometry '800x600x") +
                                                  kBadGeo), ""},
    {{"--geometry=800X600"}, nullptr, 2, "", err(std::string("invalid --geometry '800X600") +
                                                 kBadGeo), ""},
    {{"--geometry=800"}, nullptr, 2, "", err(std::string("invalid --geometry '800") + kBadGeo),
     ""},
    {{"--geometry", "--fullscreen"}, nullptr, 2, "",
     err(std::string("invalid --geometry '--fullscreen") + kBadGeo), ""},
    {{"--geometry"}, nullptr, 2, "", err("--geometry needs WxH"), ""},
    // screenshot, verbosity, fullscreen
    {{"--screenshot", "a.png", "--fullscreen"}, nullptr, 0, "", "", "fs=1 shot=a.png"},
    {{"--screenshot", "--verbose"}, nullptr, 0, "", "", "shot=--verbose"},
    {{"--screenshot="}, nullptr, 2, "", err("--screenshot needs a file"), ""},
    {{"--screenshot"}, nullptr, 2, "", err("--screenshot needs a file"), ""},
    {{"--verbose", "--quiet"}, nullptr, 0, "", "", "verb=-1"},
    {{"--quiet", "--verbose"}, nullptr, 0, "", "", "verb=1"},
    // logging and interval
    {{"--logging", "x.csv", "--interval=0.5"}, nullptr, 0, "", "", "log=x.csv int=0.5"},
    {{"--logging="}, nullptr, 2, "", err("--logging needs a file"), ""},
    {{"--logging"}, nullptr, 2, "", err("--logging needs a file"), ""},
    {{"--interval"}, nullptr, 2, "", err("--interval needs seconds"), ""},
    {{"--interval", "0"}, nullptr, 2, "", err(std::string("invalid --interval '0") + kBadInt),
     "int=0"},
    {{"--interval=-1"}, nullptr, 2, "", err(std::string("invalid --interval '-1") + kBadInt),
     "int=-1"},
    {{"--interval=5s"}, nullptr, 2, "", err(std::string("invalid --interval '5s") + kBadInt),
     "int=5"},
    {{"--interval="}, nullptr, 2, "", err(std::string("invalid --interval '") + kBadInt),
     "int=0"},
    // render mode
    {{"--render-mode", "immediate"}, nullptr, 0, "", "", "rm=immediate pre=0 rest=[] mode=0"},
    {{"--render-mode=dirty"}, nullptr, 0, "", "", "rm=dirty pre=0 rest=[] mode=1"},
    {{"--render-mode=retained"}, nullptr, 0, "", "", "rm=retained pre=0 rest=[] mode=2"},
    {{"--render-mode=prerender"}, nullptr, 0, "", "", "rm=prerender pre=0 rest=[] mode=2"},
    {{"--prerender"}, nullptr, 0, "", "", "rm= pre=1 rest=[] mode=2"},
    {{"--render-mode", "immediate", "--prerender"}, nullptr, 0, "", "",
     "rm=immediate pre=1 rest=[] mode=2"},
    {{"--render-mode", "fast"}, nullptr, 2, "", err(std::string("invalid --render-mode 'fast") +
                                                    kBadMode), ""},
    {{"--render-mode="}, nullptr, 2, "", err("--render-mode needs immediate|dirty|retained"), ""},
    {{"--render-mode"}, nullptr, 2, "", err("--render-mode needs immediate|dirty|retained"), ""},
    // application arguments
    {{"--logic", "--help", "x"}, nullptr, 0, "", "", "rest=[--logic,--help,x]"},
    {{"--theme", "nord", "--logic", "run", "-n", "3"}, nullptr, 0, "", "",
     "theme=nord active=nord design=1 rest=[--logic,run,-n,3]"},
    {{"-n", "5", "--filter=kern", "--level", "warn", "-", "mock"}, nullptr, 0, "", "",
     "rest=[-n,5,--filter=kern,--level,warn,-,mock]"},
    {{"--filterx"}, nullptr, 2, "", err("unknown option --filterx"), ""},
    {{"--"}, nullptr, 2, "", err("unknown option --"), ""},
};
// clang-format on

// The default field line with each "key=value" of the case's `fields` put in its place.
std::string expected_fields(const Case& c) {
    std::istringstream defaults(kDefault), overrides(c.fields);
    std::map<std::string, std::string> changed;
    std::string piece, line;
    while (overrides >> piece) changed[piece.substr(0, piece.find('='))] = piece;
    while (defaults >> piece) {
        auto it = changed.find(piece.substr(0, piece.find('=')));
        line += (line.empty() ? "" : " ") + (it == changed.end() ? piece : it->second);
    }
    return line;
}

}  // namespace

TEST(Options, TableOfArgumentVectors) {
    for (const Case& c : kCases) {
        std::string label;
        for (const char* a : c.args) label += std::string(a) + " ";
        SCOPED_TRACE("args: " + label + "BRISK_THEME=" + (c.brisk_theme ? c.brisk_theme : "-"));
        if (c.brisk_theme) setenv("BRISK_THEME", c.brisk_theme, 1);
        else unsetenv("BRISK_THEME");
        Outcome r = run_parse(c.args, kFields);
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.fields, expected_fields(c));
    }
    unsetenv("BRISK_THEME");
}

TEST(Options, AppWithoutSampledFieldsRefusesLogging) {
    const std::string usage = std::string("usage: tool [common options] [app options]\n") +
                              kCommon +
                              "  --logging/--interval   not supported by this app: one-shot "
                              "file/content\noperation, no sampled state (see README)\n";
    EXPECT_EQ(bk_options_usage("tool", nullptr, {}), usage);
    EXPECT_EQ(bk_options_usage("tool", "", {}), usage);
    unsetenv("BRISK_THEME");
    const std::vector<std::string> none;
    const std::string logging = "error: --logging not supported by this app\n";
    const std::string interval =
        "error: --interval not supported by this app (logging is N/A, see README)\n";
    Outcome r = run_parse({"--logging", "x.csv"}, none);
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(r.err, logging + bk_options_usage("ringscan", kAppHelp, none));
    r = run_parse({"--interval", "1"}, none);
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(r.err, interval + bk_options_usage("ringscan", kAppHelp, none));
}

// The render mode's first use reads BRISK_RENDER_MODE, so each case runs in a fresh process
// (the threadsafe death-test style re-executes this binary) and exits with the settled mode.
TEST(OptionsRenderMode, EnvironmentDefaultUnderCommandLineChoice) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct ModeCase {
        const char* env;  // null: unset
        const char* arg;  // null: no option
        int mode;
    };
    // clang-format off
    const ModeCase cases[] = {
        {nullptr, nullptr, 2},      {"immediate", nullptr, 0}, {"dirty", nullptr, 1},
        {"retained", nullptr, 2},   {"prerender", nullptr, 2}, {"fast", nullptr, 2},
        {"IMMEDIATE", nullptr, 2},  {"immediate", "--render-mode=dirty", 1},
        {"dirty", "--prerender", 2}, {nullptr, "--render-mode=immediate", 0},
    };
    // clang-format on
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(std::string(c.env ? c.env : "-") + " " + (c.arg ? c.arg : "-"));
        auto settle = [&c] {
            if (c.env) setenv("BRISK_RENDER_MODE", c.env, 1);
            else unsetenv("BRISK_RENDER_MODE");
            unsetenv("BRISK_THEME");
            std::vector<const char*> args = {"ringscan"};
            if (c.arg) args.push_back(c.arg);
            BkOptions o;
            int r = bk_options_parse(int(args.size()), args.data(), "ringscan", "1.0.0", kAppHelp,
                                     kAppOptions, kFields, o);
            std::_Exit(r == 0 ? xf::render_mode_state() : 99);
        };
        EXPECT_EXIT(settle(), testing::ExitedWithCode(c.mode), "");
    }
}
