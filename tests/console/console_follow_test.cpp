// --follow through the built binary: the backlog, then exactly the new lines that pass, in order,
// each arriving while the source is still open, from a file that grows, is truncated and is
// replaced, from standard input and from a fake `dmesg --follow-new`; the stop signals and the
// source's end; the errors; idle CPU.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/console/cli_cases.h"
#include "tests/console/live_run.h"
#include "tests/support/run_process.h"

namespace {

using namespace cli;

using support::ringscan_launch;

void append(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(support::append_file(path, bytes)) << path;
}

// Long enough for the follower to have read what came before; the test asserts no time.
void let_it_read() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Shell text for a fake follow dmesg that waits until the test has made the file `name` next to
// it.
std::string wait_for_file(const std::string& name) {
    return "while [ ! -e \"$(dirname \"$0\")/" + name + "\" ]; do sleep 0.02; done\n";
}

// One change to the source and what it must add to standard output.
struct Step {
    const char* name;
    std::function<void()> change;
    std::string shows;
};

// Runs the steps in order: each one's lines must arrive before the next change is made.
void expect_steps(live::LiveRun& run, std::string& want, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        step.change();
        want += step.shows;
        ASSERT_TRUE(run.wait_out(want)) << step.name << "\n" << run.out << "\n" << run.err;
    }
}

TEST(ConsoleFollow, FileGrowsIsTruncatedAndReplaced) {
    support::TempDir dir;
    const std::string log = dir.file("app.log");
    ASSERT_TRUE(support::write_file(log, "usb warn zero\nusb one\nusb error two\nother error\n"));
    live::LiveRun run;
    ASSERT_TRUE(run.start(ringscan_launch(
        {"--file", log, "--follow", "-n", "1", "--level", "warn", "--filter", "usb"})));
    std::string want = summary(1, 4, "usb") + shown("err", "usb error two\n");
    ASSERT_TRUE(run.wait_out(want)) << run.out << run.err;
    // clang-format off
    expect_steps(run, want, {
        {"appended lines", [&] { append(log, "usb warn three\nusb quiet\nno word error\n"); },
         shown("warn", "usb warn three\n")},
        {"a line in two writes", [&] {
             append(log, "usb cr");
             let_it_read();
             append(log, "it four\n");
         },
         shown("crit", "usb crit four\n")},
        {"truncated and rewritten shorter", [&] { support::write_file(log, "usb warn five\n"); },
         shown("warn", "usb warn five\n")},
        {"renamed away and created anew", [&] {
             std::rename(log.c_str(), (log + ".1").c_str());
             support::write_file(log, "usb alert six\n");
         },
         shown("alert", "usb alert six\n")},
        {"the new file grows", [&] { append(log, "skipped\nusb panic seven\n"); },
         shown("emerg", "usb panic seven\n")},
    });
    // clang-format on
    run.signal_it(SIGINT);
    EXPECT_EQ(run.finish(), 0);
    EXPECT_EQ(run.out, want);
    EXPECT_EQ(run.err, "");
}

// copytruncate with a writer that does not append: the writer's next line lands after a hole of
// NUL bytes as long as the old content, and shows as if the hole were not there.
TEST(ConsoleFollow, ACopytruncateHoleDisappears) {
    support::TempDir dir;
    const std::string log = dir.file("app.log");
    std::string old;
    while (old.size() < 80000) old += "an old line of the log, not shown again\n";
    ASSERT_TRUE(support::write_file(log, old));
    int writer = open(log.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(lseek(writer, 0, SEEK_END), off_t(old.size()));
    live::LiveRun run;
    ASSERT_TRUE(run.start(ringscan_launch({"--file", log, "-f", "-n", "0"})));
    std::string want = summary(0, old.size() / 40);
    ASSERT_TRUE(run.wait_out(want)) << run.out << run.err;
    ASSERT_EQ(truncate(log.c_str(), 0), 0);
    let_it_read();
    const std::string line = "usb error after the rotation\n";
    ASSERT_EQ(write(writer, line.data(), line.size()), ssize_t(line.size()));
    close(writer);
    want += shown("err", line);
    EXPECT_TRUE(run.wait_out(want)) << run.out.substr(0, 600);
    let_it_read();
    run.signal_it(SIGTERM);
    EXPECT_EQ(run.finish(), 0);
    EXPECT_EQ(run.out, want);
}

// A file whose size says 0 while it holds bytes (procfs, sysfs) is read to its end once and then
// looked at on the timer, never taken for a truncated one and read again at once.
TEST(ConsoleFollow, AFileWithoutASizeIsReadOnce) {
    for (const char* path : {"/proc/loadavg", "/proc/version", "/sys/kernel/uevent_seqnum"}) {
        if (!exists(path)) continue;
        SCOPED_TRACE(path);
        live::LiveRun run;
        ASSERT_TRUE(run.start(ringscan_launch({"--file", path, "-f", "--color", "never"})));
        auto lines = [&] { return std::count(run.out.begin(), run.out.end(), '\n'); };
        ASSERT_TRUE(run.wait_for([&] { return lines() >= 2; }, 10)) << run.out << run.err;
        for (int i = 0; i < 3; ++i) let_it_read();
        run.signal_it(SIGTERM);
        EXPECT_EQ(run.finish(), 0);
        EXPECT_EQ(lines(), 2) << run.out.substr(0, 400);
        EXPECT_EQ(run.out.rfind(summary(1, 1), 0), 0u) << run.out.substr(0, 400);
        EXPECT_EQ(run.err, "");
    }
}

// The launch of ringscan as a user that the permission bits hold back: as nobody when the test
// runs as root (which reads every file), else as the test's own user.
support::Launch unprivileged_launch(const Args& args) {
    support::Launch launch = ringscan_launch(args);
    if (geteuid() != 0) return launch;
    launch.binary = "/usr/bin/setpriv";
    launch.args = {"--reuid=65534", "--regid=65534", "--clear-groups", RINGSCAN_BINARY};
    launch.args.insert(launch.args.end(), args.begin(), args.end());
    return launch;
}

// A followed path replaced by a file that cannot be read: said once on standard error, then the
// follow waits for it as before and loses no line once it becomes readable.
TEST(ConsoleFollow, AnUnreadableReplacementIsToldOfOnce) {
    if (geteuid() == 0 && !exists("/usr/bin/setpriv")) GTEST_SKIP() << "no setpriv here";
    support::TempDir dir;
    chmod(dir.path.c_str(), 0755);
    const std::string log = dir.file("app.log"), next = dir.file("app.log.new");
    ASSERT_TRUE(support::write_file(log, "old line\n"));
    chmod(log.c_str(), 0644);
    live::LiveRun run;
    ASSERT_TRUE(run.start(unprivileged_launch({"--file", log, "-f"})));
    std::string want = summary(1, 1) + shown("debug", "old line\n");
    ASSERT_TRUE(run.wait_out(want)) << run.out << run.err;
    ASSERT_TRUE(support::write_file(next, "usb error first of the new file\n"));
    chmod(next.c_str(), 0600);
    ASSERT_EQ(std::rename(next.c_str(), log.c_str()), 0);
    const std::string told = "ringscan: cannot open " + log +
                             ": Permission denied; waiting for it to become readable\n";
    ASSERT_TRUE(run.wait_for([&] { return run.err == told; }, 10)) << run.err;
    for (int i = 0; i < 4; ++i) let_it_read();  // several looks at it
    append(log, "usb warn second\n");
    // clang-format off
    expect_steps(run, want, {
        {"readable now", [&] { chmod(log.c_str(), 0644); },
         shown("err", "usb error first of the new file\n") + shown("warn", "usb warn second\n")},
        {"and it grows", [&] { append(log, "third\n"); }, shown("debug", "third\n")},
    });
    // clang-format on
    run.signal_it(SIGTERM);
    EXPECT_EQ(run.finish(), 0);
    EXPECT_EQ(run.out, want);
    EXPECT_EQ(run.err, told);
}

TEST(ConsoleFollow, StandardInputIsReadToItsEnd) {
    live::LiveRun run;
    ASSERT_TRUE(run.start(ringscan_launch({"--file", "-", "-f", "--filter", "usb"}),
                          "usb one\nnot shown\nusb warn two\n"));
    std::string want = summary(2, 3, "usb") + shown("debug", "usb one\n") +
                       shown("warn", "usb warn two\n");
    ASSERT_TRUE(run.wait_out(want)) << run.out << run.err;
    // clang-format off
    expect_steps(run, want, {
        {"one line", [&] { run.write_in("usb error three\n"); }, shown("err", "usb error three\n")},
        {"two lines, one passes", [&] { run.write_in("skip\nusb four\n"); },
         shown("debug", "usb four\n")},
        {"a line in two writes", [&] {
             run.write_in("usb fi");
             let_it_read();
             run.write_in("ve\n");
         },
         shown("debug", "usb five\n")},
    });
    // clang-format on
    run.write_in("usb last without its end");
    run.close_in();
    EXPECT_EQ(run.finish(), 0);
    EXPECT_EQ(run.out, want + shown("debug", "usb last without its end"));
    EXPECT_EQ(run.err, "");
}

// The fake follow dmesg prints each line only once the test has seen the one before arrive, and
// ends after the last: the follow ends with it.
TEST(ConsoleFollow, DmesgFollowNewUntilItEnds) {
    support::FakeDmesg dmesg(support::FixtureText{"[1] usb old\n[2] boot\n"},
                             "printf '[3] usb error new\\n'\n" + wait_for_file("go1") +
                                 "printf '[4] boot\\n[5] usb warn newer\\n'\n" +
                                 wait_for_file("go2") + "printf '[6] usb tail'\n");
    live::LiveRun run;
    ASSERT_TRUE(run.start(ringscan_launch({"-f", "--filter", "usb", "-n", "1"}, dmesg.path())));
    std::string want = summary(1, 2, "usb") + shown("debug", "[1] usb old\n");
    // clang-format off
    expect_steps(run, want, {
        {"the backlog and the first new line", [] {}, shown("err", "[3] usb error new\n")},
        {"two lines, one passes", [&] { support::write_file(dmesg.dir.file("go1"), ""); },
         shown("warn", "[5] usb warn newer\n")},
    });
    // clang-format on
    support::write_file(dmesg.dir.file("go2"), "");
    EXPECT_EQ(run.finish(), 0);
    EXPECT_EQ(run.out, want + shown("debug", "[6] usb tail"));
    EXPECT_EQ(run.err, "");
}

// No kernel log at all: the no-log message, then what the follow dmesg brings.
TEST(ConsoleFollow, EmptyKernelLogGoesOnWithNewLines) {
    if (exists("/var/log/kern.log")) GTEST_SKIP() << "/var/log/kern.log exists here";
    support::FakeDmesg dmesg(support::FixtureText{""}, "printf 'usb first warn\\n'\n");
    support::ProcessResult r = support::run_ringscan({"-f"}, dmesg.path());
    EXPECT_EQ(r.out, "ringscan: no kernel log available (dmesg empty and no /var/log/kern.log)\n" +
                         shown("warn", "usb first warn\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// --prio kernel: the follow dmesg is asked for --decode too and its prefix is taken off; a
// followed file's syslog "<N>" gives the level and stays in the text.
TEST(ConsoleFollow, PrioGivesFollowedLinesTheKernelsLevel) {
    support::FakeDmesg dmesg(support::FixtureText{"old\n"},
                             support::FixtureText{"kern  :info  : old\n"},
                             "case \" $* \" in *\" --decode \"*) "
                             "printf 'kern  :warn  : quiet new\\n' ;; "
                             "*) printf 'quiet new\\n' ;; esac\n");
    support::ProcessResult r = support::run_ringscan({"-f", "--prio", "kernel", "--level", "warn"},
                                                     dmesg.path());
    EXPECT_EQ(r.out, summary(0, 1) + shown("warn", "quiet new\n"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);

    support::TempDir dir;
    const std::string log = dir.file("syslog");
    ASSERT_TRUE(support::write_file(log, "<6>old\n"));
    live::LiveRun run;
    ASSERT_TRUE(
        run.start(ringscan_launch({"--file", log, "-f", "--prio", "kernel", "--level", "warn"})));
    std::string want = summary(0, 1);
    ASSERT_TRUE(run.wait_out(want)) << run.out << run.err;
    // clang-format off
    expect_steps(run, want, {
        {"a warning by its priority", [&] { append(log, "<6>quiet\n<4>quiet too\n"); },
         shown("warn", "<4>quiet too\n")},
    });
    // clang-format on
    run.signal_it(SIGINT);
    EXPECT_EQ(run.finish(), 0);
    EXPECT_EQ(run.out, want);
}

bool eventually(const std::function<bool()>& ready) {
    for (int i = 0; i < 250 && !ready(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return ready();
}

struct StopCase {
    const char* name;
    int signal;
};

// Each source waiting for more, and each stop signal: status 0, the output as far as it went, and
// the follow dmesg ended with ringscan.
TEST(ConsoleFollow, StopSignalsEndEachSourceWithStatusZero) {
    support::TempDir dir;
    const std::string log = dir.file("app.log");
    ASSERT_TRUE(support::write_file(log, "file line\n"));
    support::FakeDmesg dmesg(support::FixtureText{"kernel line\n"},
                             "echo $$ > \"$(dirname \"$0\")/follower.pid\"\n"
                             "printf 'new kernel line\\n'\nexec sleep 600\n");
    const std::string follower = dmesg.dir.file("follower.pid");
    struct Source {
        const char* name;
        Args args;
        std::string input;
        std::string out;
    };
    // clang-format off
    const std::vector<Source> sources = {
        {"file", {"--file", log, "-f"}, "", summary(1, 1) + shown("debug", "file line\n")},
        {"standard input", {"--file", "-", "-f"}, "stdin line\n",
         summary(1, 1) + shown("debug", "stdin line\n")},
        {"dmesg", {"--follow"}, "",
         summary(1, 1) + shown("debug", "kernel line\n") + shown("debug", "new kernel line\n")},
    };
    // clang-format on
    for (const StopCase& stop :
         {StopCase{"SIGINT", SIGINT}, StopCase{"SIGTERM", SIGTERM}, StopCase{"SIGHUP", SIGHUP}}) {
        for (const Source& source : sources) {
            SCOPED_TRACE(std::string(source.name) + ", " + stop.name);
            std::remove(follower.c_str());
            live::LiveRun run;
            ASSERT_TRUE(run.start(ringscan_launch(source.args, dmesg.path()), source.input));
            ASSERT_TRUE(run.wait_out(source.out)) << run.out << run.err;
            run.signal_it(stop.signal);
            EXPECT_EQ(run.finish(), 0);
            EXPECT_EQ(run.out, source.out);
            EXPECT_EQ(run.err, "");
            if (!exists(follower)) continue;
            std::ifstream in(follower);
            std::string pid;
            in >> pid;
            EXPECT_TRUE(eventually([&] { return support::process_ended(pid); }))
                << "dmesg still runs";
        }
    }
}

TEST(ConsoleFollow, OptionErrors) {
    support::TempDir dir;
    const std::string missing = dir.file("missing.log");
    support::FakeDmesg dmesg(mixed_path());
    // clang-format off
    run_table({
        {"with --selftest", {"--follow", "--selftest"}, "",
         "ringscan: --follow cannot be combined with --selftest\n", 2},
        {"-f with --selftest", {"--selftest", "--file", missing, "-f"}, "",
         "ringscan: --follow cannot be combined with --selftest\n", 2},
        {"a path that cannot be opened", {"-f", "--file", missing}, "",
         "ringscan: cannot open " + missing + ": No such file or directory\n", 2},
        {"a path that cannot be read", {"--logic", "run", "--file", dir.path, "--follow"}, "",
         "ringscan: cannot read " + dir.path + ": Is a directory\n", 2},
        {"an option error first", {"-f", "--level", "loud"}, "", "ringscan: unknown level loud\n",
         2},
        {"--follow with =", {"--follow=yes"}, "", "ringscan: unknown option --follow=yes\n", 2},
        {"-f with a value", {"-f=1"}, "", "ringscan: unknown option -f=1\n", 2},
    }, dmesg.path());
    // clang-format on
}

// Each new line is one more JSON object, as the backlog's are.
TEST(ConsoleFollow, JsonLinesGoOnAsTheyArrive) {
    support::TempDir dir;
    const std::string log = dir.file("app.log");
    ASSERT_TRUE(support::write_file(log, "usb old warn\n"));
    live::LiveRun run;
    ASSERT_TRUE(run.start(ringscan_launch({"--file", log, "-f", "--json", "--filter", "usb"})));
    // clang-format off
    const std::vector<std::pair<std::string, std::string>> lines = {
        {"usb old warn", "warn"}, {"usb new error \x1b[1m", "err"}, {"usb newer", "debug"}};
    // clang-format on
    ASSERT_TRUE(run.wait_for([&] { return run.out.find('\n') != std::string::npos; }, 10));
    append(log, "no word\n" + lines[1].first + "\n");
    append(log, lines[2].first + "\n");
    ASSERT_TRUE(
        run.wait_for([&] { return std::count(run.out.begin(), run.out.end(), '\n') == 3; }, 10))
        << run.out;
    run.signal_it(SIGTERM);
    EXPECT_EQ(run.finish(), 0);
    std::istringstream out(run.out);
    std::string object;
    for (const auto& line : lines) {
        ASSERT_TRUE(std::getline(out, object));
        nlohmann::json j = nlohmann::json::parse(object);
        EXPECT_EQ(j.at("text"), line.first);
        EXPECT_EQ(j.at("level"), line.second);
    }
    EXPECT_FALSE(std::getline(out, object)) << object;
    EXPECT_EQ(run.err, "");
}

// Standard output on a full disk: the backlog's summary fails at once; with --json an empty
// backlog writes nothing, so the first followed line is what fails.
TEST(ConsoleFollow, FailedStandardOutputEndsWithStatusOne) {
    support::TempDir dir;
    const std::string log = dir.file("app.log");
    ASSERT_TRUE(support::write_file(log, ""));
    struct WriteCase {
        const char* name;
        Args args;
        std::string append;
    };
    // clang-format off
    const std::vector<WriteCase> cases = {{"summary line", {"--file", log, "-f"}, ""},
                                          {"followed line", {"--file", log, "-f", "--json"},
                                           "a new line\n"}};
    // clang-format on
    for (const WriteCase& c : cases) {
        support::Launch launch = ringscan_launch({"-c", "exec \"$0\" \"$@\" >/dev/full"});
        launch.binary = "/bin/sh";
        launch.args.push_back(RINGSCAN_BINARY);
        launch.args.insert(launch.args.end(), c.args.begin(), c.args.end());
        live::LiveRun run;
        ASSERT_TRUE(run.start(launch));
        if (!c.append.empty()) {
            let_it_read();
            append(log, c.append);
        }
        EXPECT_EQ(run.finish(), 1) << c.name;
        EXPECT_EQ(run.err, "ringscan: write error: No space left on device\n") << c.name;
    }
}

// Waiting on a file, on standard input and on the follow dmesg, each uses under 10 ms of CPU in
// 5 idle seconds.
TEST(ConsoleFollow, IdleFollowUsesNextToNoCpu) {
    support::TempDir dir;
    const std::string log = dir.file("app.log");
    ASSERT_TRUE(support::write_file(log, "file line\n"));
    support::FakeDmesg dmesg(support::FixtureText{"kernel line\n"}, "exec sleep 600\n");
    const std::vector<Args> sources = {{"--file", log, "-f"}, {"--file", "-", "-f"}, {"-f"}};
    std::vector<live::LiveRun> runs(sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        ASSERT_TRUE(runs[i].start(ringscan_launch(sources[i], dmesg.path()), "stdin line\n"));
        ASSERT_TRUE(runs[i].wait_for([&] { return !runs[i].out.empty(); }, 10)) << runs[i].err;
    }
    let_it_read();
    std::vector<long long> before;
    for (live::LiveRun& run : runs) before.push_back(run.cpu_ns());
    std::this_thread::sleep_for(std::chrono::seconds(5));
    for (size_t i = 0; i < runs.size(); ++i) {
        long long used = runs[i].cpu_ns() - before[i];
        ASSERT_GE(before[i], 0) << "no /proc/PID/schedstat";
        EXPECT_LT(used, 10'000'000)
            << sources[i][0] << " " << sources[i].back() << ": " << used << " ns";
        runs[i].signal_it(SIGTERM);
        EXPECT_EQ(runs[i].finish(), 0);
    }
}

}  // namespace
