// How the console command starts dmesg and what the commands it starts get, through the built
// binary: dmesg looked up in PATH's absolute folders only, no descriptor but the standard three
// passed on, and standard descriptors that were closed at start taken by the null device.
#include <gtest/gtest.h>

#include <signal.h>

#include <set>
#include <string>
#include <vector>

#include "console/cli_cases.h"
#include "faults/background.h"
#include "faults/script_dmesg.h"
#include "support/run_process.h"

namespace {

using cli::Args;
using cli::shown;
using cli::summary;

// The built ringscan run by a shell that first does `prelude` (a `cd`, closing a descriptor);
// its environment is the test's with `env` set and DISPLAY removed.
support::Launch shell_run(const std::string& prelude, const Args& args,
                          const std::vector<std::pair<std::string, std::string>>& env = {}) {
    support::Launch launch;
    launch.binary = "/bin/sh";
    launch.args = {"-c", prelude + "\nexec \"$0\" \"$@\"", RINGSCAN_BINARY};
    launch.args.insert(launch.args.end(), args.begin(), args.end());
    launch.set_env = env;
    launch.unset_env = {"DISPLAY", "BRISK_THEME", "BRISK_RENDER_MODE", "BRISK_ROUNDED", "NO_COLOR"};
    return launch;
}

// Script text for a fake dmesg that prints `word` and the kind of call.
std::string announcing(const std::string& word) {
    return "case \" $* \" in *\" --follow-new \"*) echo '" + word +
           " follow'; exit ;; esac\n"
           "echo '" +
           word + " backlog'";
}

// PATH entries that name the current folder, empty or relative, each before an absolute folder
// with a good dmesg: the one in the current folder must never run, for the backlog or the
// follow. With PATH unset the system's default path is searched (this machine's dmesg).
TEST(FaultCommand, DmesgIsLookedUpInAbsoluteFoldersOnly) {
    faults::ScriptDmesg bad(announcing("bad")), good(announcing("good"));
    ASSERT_EQ(mkdir(bad.dir.file("rel").c_str(), 0755), 0);
    ASSERT_EQ(link(bad.dir.file("dmesg").c_str(), bad.dir.file("rel/dmesg").c_str()), 0);
    const std::string g = good.dir.path;
    const std::vector<std::string> paths = {":" + g,   "::" + g,   "." + std::string(":") + g,
                                            "./:" + g, "rel:" + g, "/nonexistent::" + g};
    const std::string backlog = summary(1, 1) + shown("debug", "good backlog\n");
    for (const std::string& path : paths) {
        SCOPED_TRACE("PATH=" + path);
        support::ProcessResult r = support::run_process(
            shell_run("cd '" + bad.dir.path + "'", {}, {{"PATH", path}}));
        EXPECT_EQ(r.out, backlog);
        EXPECT_EQ(r.status, 0) << r.err;
        r = support::run_process(shell_run("cd '" + bad.dir.path + "'", {"-f"}, {{"PATH", path}}));
        EXPECT_EQ(r.out, backlog + shown("debug", "good follow\n"));
        EXPECT_EQ(r.status, 0) << r.err;
    }
    support::Launch unset = shell_run("cd '" + bad.dir.path + "'\nunset PATH", {"-n", "1"});
    support::ProcessResult r = support::run_process(unset);
    EXPECT_EQ(r.out.find("bad"), std::string::npos) << r.out;
    EXPECT_EQ(r.status, 0) << r.err;
}

// The backlog's dmesg and the follow's see only standard input, output and error: none of
// ringscan's own descriptors (the stop signals' pipe, the null device it sets up for the child).
TEST(FaultCommand, CommandsGetOnlyTheStandardDescriptors) {
    faults::ScriptDmesg dmesg("exec ls -l /proc/self/fd");
    for (const Args& args : {Args{}, Args{"-f"}}) {
        Args all = args;
        all.insert(all.end(), {"-n", "-1", "--color", "never"});
        faults::Background run;
        support::Launch launch;
        launch.args = all;
        launch.unset_env = {"DISPLAY", "NO_COLOR"};
        launch.path_prefix = dmesg.dir.path;
        ASSERT_TRUE(run.start(launch));
        EXPECT_EQ(run.finish(10), 0) << run.err();
        SCOPED_TRACE(run.out());
        EXPECT_EQ(faults::listed_descriptors(run.out()), (std::set<int>{0, 1, 2}));
        // Each dmesg that ran listed its three.
        size_t arrows = 0;
        for (size_t at = run.out().find(" -> "); at != std::string::npos;
             at = run.out().find(" -> ", at + 1))
            ++arrows;
        EXPECT_EQ(arrows, args.empty() ? 4u : 8u);
    }
}

// A standard descriptor that was closed at start is the null device: standard input then reads
// as empty (as `cat` reads /dev/null), output to a closed standard output is dropped, and no
// file ringscan opens takes their place.
TEST(FaultCommand, ClosedStandardDescriptorsBecomeTheNullDevice) {
    support::TempDir dir;
    const std::string log = dir.file("app.log");
    ASSERT_TRUE(support::write_file(log, "a line\n"));
    // clang-format off
    const std::vector<cli::Case> cases = {
        {"0<&-", {"--file", "-"}, summary(0, 0), "", 0},
        {"0<&-", {"--file", "-", "--follow"}, summary(0, 0), "", 0},
        {"0<&- 2>&-", {"--file", "-", "--follow"}, summary(0, 0), "", 0},
    };
    // clang-format on
    for (const cli::Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.args.back());
        support::Launch launch = shell_run("exec " + std::string(c.name), c.args);
        launch.timeout_seconds = 10;
        support::ProcessResult r = support::run_process(launch);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, c.status);
    }
    // A closed standard output while a file is followed: the stop ends it as always.
    faults::Background run;
    ASSERT_TRUE(run.start(shell_run("exec 1>&-", {"--file", log, "-f"})));
    ASSERT_TRUE(faults::wait_until([&] { return run.catches(SIGTERM) || !run.running(); }));
    run.signal(SIGTERM);
    EXPECT_EQ(run.finish(10), 0);
    EXPECT_EQ(run.err(), "");
}

}  // namespace
