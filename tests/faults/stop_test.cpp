// Stopping the console command's follow through the built binary: a stop signal early in the run
// and while a call blocks, a follow dmesg that ignores SIGTERM, commands started with the default
// signals, the follow dmesg ended however ringscan ends, a reader that has gone, and a follow
// dmesg that fails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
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

// Script text for a fake dmesg: `follow` runs for a call with --follow-new, the rest for others.
std::string on_follow(const std::string& follow) {
    return "case \" $* \" in *\" --follow-new \"*)\n" + follow + "\nexit ;; esac\n";
}

// A follow dmesg that writes its pid next to itself, as `follower_ended` reads it.
const char* const kNotePid = "echo $$ > \"$(dirname \"$0\")/follower.pid\"\n";

// True when the follow dmesg never started or has ended.
bool follower_ended(const faults::ScriptDmesg& dmesg) {
    if (!dmesg.has("follower.pid")) return true;
    std::string pid = dmesg.word_of("follower.pid");
    return faults::wait_until([&] { return support::process_ended(pid); }, 10);
}

bool make_fifo(const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }

// Reads `fd` until a line end arrived (true) or 10 seconds passed.
bool read_a_line(int fd, std::string& got) {
    return faults::wait_until(
        [&] {
            pollfd p = {fd, POLLIN, 0};
            char buf[4096];
            ssize_t n = poll(&p, 1, 0) > 0 ? read(fd, buf, sizeof buf) : 0;
            if (n > 0) got.append(buf, size_t(n));
            return got.find('\n') != std::string::npos;
        },
        10);
}

struct StopSignal {
    const char* name;
    int sig;
};
const StopSignal kStops[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};

// The stop lands while the backlog's dmesg still runs; a dmesg started after it must not keep
// ringscan waiting. Three tries each, since the old fault hung on a race.
TEST(FaultStop, AStopDuringTheBacklogEndsTheRunAtOnce) {
    for (const StopSignal& stop : kStops) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            SCOPED_TRACE(std::string(stop.name) + " try " + std::to_string(attempt));
            faults::ScriptDmesg dmesg(on_follow(std::string(kNotePid) + "exec sleep 600") +
                                      "echo 'old line'\n"
                                      ": > \"$(dirname \"$0\")/backlog.started\"\n"
                                      "while [ ! -e \"$(dirname \"$0\")/go\" ]; do sleep 0.01; "
                                      "done\n");
            faults::Background run;
            ASSERT_TRUE(run.start(support::ringscan_launch({"-f"}, dmesg.dir.path)));
            ASSERT_TRUE(faults::wait_until([&] { return dmesg.has("backlog.started"); }))
                << run.err();
            ASSERT_TRUE(run.catches(stop.sig));
            run.signal(stop.sig);
            support::write_file(dmesg.dir.file("go"), "");
            EXPECT_EQ(run.finish(10), 0) << run.err();
            EXPECT_TRUE(follower_ended(dmesg)) << "the follow dmesg still runs";
        }
    }
}

// The follow dmesg and all it started ignore SIGTERM: ringscan still ends, and so do they.
TEST(FaultStop, AFollowDmesgThatIgnoresTermIsEndedAllTheSame) {
    faults::ScriptDmesg dmesg(on_follow("trap '' TERM\n" + std::string(kNotePid) +
                                        "echo 'new line'\nwhile :; do sleep 1; done") +
                              "echo 'old line'");
    faults::Background run;
    ASSERT_TRUE(run.start(support::ringscan_launch({"-f", "--color", "never"}, dmesg.dir.path)));
    ASSERT_TRUE(faults::wait_until([&] { return run.out().find("new line") != std::string::npos; }))
        << run.out() << run.err();
    run.signal(SIGTERM);
    EXPECT_EQ(run.finish(10), 0) << run.err();
    EXPECT_TRUE(follower_ended(dmesg)) << "the follow dmesg still runs";
}

// The signals the C library keeps for itself (32 up to SIGRTMIN) that this test ignores, as
// /proc/self/status writes a set. No program can give those back to the default through the C
// library, so a command inherits them whatever its parent does (GNU make ignores them in the
// commands it runs).
std::string reserved_ignored() {
    unsigned long long ignored = 0;
    FILE* f = std::fopen("/proc/self/status", "re");
    char line[256];
    while (f && std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "SigIgn: %llx", &ignored) == 1) break;
    if (f) std::fclose(f);
    unsigned long long reserved = 0;
    for (int sig = 32; sig < SIGRTMIN; ++sig) reserved |= 1ULL << (sig - 1);
    char text[32];
    std::snprintf(text, sizeof text, "%016llx\n", ignored & reserved);
    return text;
}

// ringscan's own blocked signal and ignored ones (the test's SIGPIPE) do not pass on to the
// commands it starts, for the backlog or the follow.
TEST(FaultStop, CommandsStartWithDefaultSignalsAndAnEmptyMask) {
    const std::string report = "grep -E '^Sig(Blk|Ign):' /proc/self/status";
    faults::ScriptDmesg dmesg(on_follow(report) + report);
    sigset_t blocked, before;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &blocked, &before);
    support::ProcessResult r = support::run_process(
        support::ringscan_launch({"-f", "-n", "-1", "--color", "never"}, dmesg.dir.path));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string none = "0000000000000000\n";
    const std::string ign = reserved_ignored();
    EXPECT_EQ(r.out, summary(2, 2) + "[debug] SigBlk:\t" + none + "[debug] SigIgn:\t" + ign +
                         "[debug] SigBlk:\t" + none + "[debug] SigIgn:\t" + ign);
}

// A call that waits for something that never comes gives way to each stop signal: status 0,
// nothing on standard error.
TEST(FaultStop, StopSignalsEndCallsThatBlock) {
    struct Blocking {
        const char* name;
        long call;  // the system call ringscan waits in when the signal comes
        std::function<Args(const support::TempDir&)> args;
        std::function<void(const support::TempDir&)> then;  // after the start
        bool output_unread;
    };
    const std::string line = "a line of the log that is long enough to fill pipes quickly\n";
    // clang-format off
    const std::vector<Blocking> cases = {
        {"opening a FIFO nobody writes", SYS_openat,
         [](const support::TempDir& d) {
             make_fifo(d.file("fifo"));
             return Args{"-f", "--file", d.file("fifo")};
         },
         [](const support::TempDir&) {}, false},
        {"reopening a followed file replaced by a FIFO", SYS_openat,
         [](const support::TempDir& d) {
             support::write_file(d.file("log"), "old line\n");
             return Args{"-f", "--file", d.file("log")};
         },
         [](const support::TempDir& d) {
             faults::wait_until([&] { return !faults::read_text(d.file("out")).empty(); });
             make_fifo(d.file("new"));
             std::rename(d.file("new").c_str(), d.file("log").c_str());
         }, false},
        {"writing to a pipe nobody reads", SYS_write,
         [&](const support::TempDir& d) {
             std::string big;
             while (big.size() < (4u << 20)) big += line;
             support::write_file(d.file("big"), big);
             return Args{"-f", "-n", "-1", "--file", d.file("big")};
         },
         [](const support::TempDir&) {}, true},
    };
    // clang-format on
    for (const StopSignal& stop : kStops) {
        for (const Blocking& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + stop.name);
            support::TempDir dir;
            int out[2];
            ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
            // Output goes to a file the test can look at, or to a pipe nobody reads.
            int out_fd = c.output_unread ? out[1]
                                         : open(dir.file("out").c_str(), O_WRONLY | O_CREAT, 0600);
            faults::Background run;
            ASSERT_TRUE(run.start(support::ringscan_launch(c.args(dir)), out_fd));
            close(out[1]);
            if (out_fd != out[1]) close(out_fd);
            c.then(dir);
            EXPECT_TRUE(faults::wait_until([&] { return run.waits_in() == c.call; }, 10))
                << "waits in " << run.waits_in();
            run.signal(stop.sig);
            EXPECT_EQ(run.finish(10), 0);
            EXPECT_EQ(run.err(), "");
            close(out[0]);
        }
    }
}

// A waiting follow whose reader goes (as `| head -1` does after its line), and one whose dmesg
// has a line once the reader went: the follow ends as a write to that reader ends a command
// (SIGPIPE), and takes its dmesg with it.
TEST(FaultStop, AReaderThatHasGoneEndsTheFollowAndItsDmesg) {
    support::TempDir dir;
    support::write_file(dir.file("log"), "old line\n");
    make_fifo(dir.file("fifo"));
    const int fifo_writer = open(dir.file("fifo").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fifo_writer, 0);
    struct Source {
        const char* name;
        Args args;
        std::string follow;
    };
    // clang-format off
    const std::vector<Source> sources = {
        {"a file", {"--file", dir.file("log")}, ""},
        {"a FIFO", {"--file", dir.file("fifo")}, ""},
        {"a waiting dmesg", {}, std::string(kNotePid) + "exec sleep 600"},
        {"a dmesg with a line after the reader went", {},
         std::string(kNotePid) + "while [ ! -e \"$(dirname \"$0\")/gone\" ]; do sleep 0.01; done\n"
             "echo 'new line'\nexec sleep 600"},
    };
    // clang-format on
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        faults::ScriptDmesg dmesg(on_follow(source.follow) + "echo 'old line'");
        Args args = source.args;
        args.insert(args.end(), {"-f", "-n", "0"});
        int out[2];
        ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
        faults::Background run;
        ASSERT_TRUE(run.start(support::ringscan_launch(args, dmesg.dir.path), out[1]));
        close(out[1]);
        std::string got;
        EXPECT_TRUE(read_a_line(out[0], got)) << got;
        close(out[0]);
        support::write_file(dmesg.dir.file("gone"), "");
        EXPECT_EQ(run.finish(10), 128 + SIGPIPE);
        EXPECT_EQ(run.err(), "");
        EXPECT_TRUE(follower_ended(dmesg)) << "the follow dmesg still runs";
    }
    close(fifo_writer);
}

// Started with SIGHUP ignored, as nohup starts a command, the follow keeps it ignored; the other
// stop signals still end it.
TEST(FaultStop, ASighupIgnoredAtStartStaysIgnored) {
    support::TempDir dir;
    support::write_file(dir.file("log"), "old line\n");
    support::Launch launch = support::ringscan_launch({"--file", dir.file("log"), "-f"});
    launch.args.insert(launch.args.begin(),
                       {"-c", "trap '' HUP\nexec \"$0\" \"$@\"", launch.binary});
    launch.binary = "/bin/sh";
    faults::Background run;
    ASSERT_TRUE(run.start(launch));
    ASSERT_TRUE(faults::wait_until([&] { return run.catches(SIGTERM); })) << run.err();
    EXPECT_FALSE(run.catches(SIGHUP));
    run.signal(SIGHUP);
    EXPECT_TRUE(run.running());
    run.signal(SIGTERM);
    EXPECT_EQ(run.finish(10), 0);
}

// Even an end that ringscan cannot catch takes the follow dmesg with it.
TEST(FaultStop, SigkillLeavesNoFollowDmesgBehind) {
    faults::ScriptDmesg dmesg(on_follow(std::string(kNotePid) + "exec sleep 600") +
                              "echo 'old line'");
    faults::Background run;
    ASSERT_TRUE(run.start(support::ringscan_launch({"-f"}, dmesg.dir.path)));
    ASSERT_TRUE(faults::wait_until([&] { return dmesg.has("follower.pid"); })) << run.err();
    run.signal(SIGKILL);
    EXPECT_EQ(run.finish(10), 128 + SIGKILL);
    EXPECT_TRUE(follower_ended(dmesg)) << "the follow dmesg still runs";
}

bool kern_log_exists() {
    struct stat st;
    return stat("/var/log/kern.log", &st) == 0;
}

// A dmesg that cannot follow: the backlog as always, then the reason on standard error and
// status 1; where the kernel buffer was refused the backlog's hint comes again.
TEST(FaultStop, AFollowThatCannotFollowSaysSo) {
    const std::string hint = "; reading the kernel log may need root or CAP_SYSLOG\n";
    struct Refusal {
        const char* name;
        std::string script;
        std::string out;
        std::string err;
    };
    // clang-format off
    const std::vector<Refusal> cases = {
        {"--follow-new unknown",
         on_follow("echo \"dmesg: unrecognized option '--follow-new'\" >&2; exit 1") +
             "echo 'old line'",
         summary(1, 1) + shown("debug", "old line\n"),
         "ringscan: cannot follow the kernel log: dmesg failed with status 1\n"},
        {"a refused buffer",
         "echo 'dmesg: read kernel buffer failed: Operation not permitted' >&2; exit 1",
         "ringscan: no kernel log available (dmesg empty and no /var/log/kern.log)\n",
         "ringscan: dmesg failed with status 1" + hint +
             "ringscan: cannot follow the kernel log: dmesg failed with status 1" + hint},
        {"a follow dmesg killed", on_follow("kill -9 $$") + "echo 'old line'",
         summary(1, 1) + shown("debug", "old line\n"),
         "ringscan: cannot follow the kernel log: dmesg failed with status 137\n"},
    };
    // clang-format on
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.out.rfind("ringscan: no kernel log", 0) == 0 && kern_log_exists()) continue;
        faults::ScriptDmesg dmesg(c.script);
        support::ProcessResult r = support::run_process(
            support::ringscan_launch({"-f"}, dmesg.dir.path));
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, 1);
    }
    // No dmesg on PATH at all: the backlog is empty without a failure; the follow, as a shell
    // would say, fails with 127.
    if (kern_log_exists()) return;
    support::Launch none = support::ringscan_launch({"-f"});
    none.set_env = {{"PATH", "/nonexistent"}};
    support::ProcessResult r = support::run_process(none);
    EXPECT_EQ(r.out, "ringscan: no kernel log available (dmesg empty and no /var/log/kern.log)\n");
    EXPECT_EQ(r.err, "ringscan: cannot follow the kernel log: dmesg failed with status 127\n");
    EXPECT_EQ(r.status, 1);
}

}  // namespace
