// ringscan: the tail of the kernel log with severity colours, as a console command or a window.
// The common options are parsed first; what is left over picks the road.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "app/console/command.h"
#include "app/console/options.h"
#include "app/console/start.h"
#include "app/log/follow/follow.h"
#include "app/window/window.h"
#include "app/identity.h"
#include "app/console/result.h"
#include "app/window/start.h"
#include "framework/bk_xlib.h"
#include "framework/options.h"
#include "framework/platform.h"
#include "framework/service.h"

namespace {

// ringscanw.exe: always the window, and no console even where the system hands a window program
// the console of its parent.
#ifdef RINGSCAN_WINDOW_ONLY
constexpr bool kWindowOnly = true;
#else
constexpr bool kWindowOnly = false;
#endif

// Output that never reached standard output is a failure, as for any command-line tool; a write
// that a stop signal cut short is the stop, and a reader that has gone (SIGPIPE held off for a
// follow) ends the process as the write would have.
int console_status(int rc) {
    std::string err;
    if (stdout_written(err)) return rc;
    if (g_bk_stop) return 0;
    if (errno == EPIPE) bk_end_as_broken_pipe();
    std::fprintf(stderr, "ringscan: %s\n", err.c_str());
    return 1;
}

int unknown_logic() {
    Result r;
    r.errors.push_back("ringscan: unknown logic command");
    r.rc = 2;
    print_result(r);
    return r.rc;
}

int print_and_exit(const Result& r) {
    print_result(r);
    return console_status(r.rc);
}

// The console command's argument list; with --follow it goes on printing new lines after the
// backlog.
int run_console(const std::vector<std::string>& args) {
    FollowPlan follow;
    Result r = logic_run(args, &follow);
    int rc = print_and_exit(r);
    return follow.active && rc == 0 ? follow_run(follow) : rc;
}

// "--logic" and its word: the example data, the self-test, or a verbatim argument list.
int run_logic(const std::vector<const char*>& rest) {
    if (rest.size() < 3) return unknown_logic();
    std::string word = rest[2];
    if (word == "mock") return print_and_exit(mock_result());
    if (word == "selftest") return print_and_exit(logic_run({"--selftest"}));
    if (word == "run") return run_console({rest.begin() + 3, rest.end()});
    return unknown_logic();
}

// --window with application arguments: the window with those options, or the refusal.
int run_window(const std::vector<std::string>& args) {
    std::string error;
    if (!read_window_start(args, g_window_start, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    return gui_main();
}

}  // namespace

int main(int argc, char** argv) {
    bk_fill_standard_descriptors();
    XInitThreads();
    if (kWindowOnly) bk_leave_console();
    bk_console_utf8();  // before the first message, which may carry a name in UTF-8
    std::vector<const char*> args = with_native_help(argc, argv);
    int parsed = bk_options_parse(argc, args.data(), kAppName, RINGSCAN_VERSION,
                                  passed_options_help().c_str(), passed_option_words(),
                                  ringscan_service().fields, g_opts);
    if (parsed == 1) return console_status(0);
    if (parsed == 2) return 2;
    g_colour_default = colour_default_for(bk_console_colours(stdout));

    static std::vector<const char*> bk_rest;
    bk_rest.push_back(argc > 0 ? argv[0] : "ringscan");
    for (const std::string& arg : g_opts.rest) bk_rest.push_back(arg.c_str());

    if (kWindowOnly) return gui_main();
    if (wants_window(g_opts.rest) && g_opts.rest.front() != "--logic")
        return run_window(g_opts.rest);
    if (bk_rest.size() == 1) {
        if (choose_window_road()) return gui_main();
        return print_and_exit(logic_run({}));
    }
    if (std::string(bk_rest[1]) == "--logic") return run_logic(bk_rest);
    return run_console({bk_rest.begin() + 1, bk_rest.end()});
}
