// --since and --until through the built binary: the same window on the same lines in each form a
// source dates them (dmesg's ISO dates and its seconds since boot, a file's RFC 3339 and syslog
// dates, standard input), lines without a time, the errors, JSON's "time" read back by Python,
// and the follow's end at --until.
#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "tests/console/cli_cases.h"
#include "tests/support/line_times.h"
#include "tests/support/run_process.h"

namespace {

using cli::Args;

// POSIX counts offsets westwards, so CET-1 is one hour ahead of UTC. Summer time runs from the
// last Sunday of March to the last Sunday of October, and the rule needs no time zone files.
constexpr const char* kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

// The zone is set for the started program alone, so the tests can change it without touching their
// own. The 20-second limit also bounds a follow that fails to end.
support::ProcessResult run(const Args& args, const std::string& path_prefix = "",
                           const std::string& stdin_text = "", const char* tz = "UTC") {
    support::Launch l = support::ringscan_launch(args, path_prefix);
    l.set_env = {{"TZ", tz}};
    l.stdin_text = stdin_text;
    l.timeout_seconds = 20;
    return support::run_process(l);
}

// The form of a line under --color never; text comes without its line end, which is added here.
std::string plain(const std::string& level, const std::string& text) {
    return "[" + level + "] " + text + "\n";
}

std::string summary(size_t shown, size_t total) {
    return "kernel log: " + std::to_string(shown) + " line(s) shown of " + std::to_string(total) +
           " total\n";
}

// Five lines a second apart, their dates made by `date_of(second)`, and a line without a date
// after the third.
std::string five_lines(std::string (*date_of)(int)) {
    std::string s;
    for (int i = 0; i < 5; ++i) {
        s += date_of(i) + " line " + std::to_string(i) + "\n";
        if (i == 2) s += "  continued\n";
    }
    return s;
}

// What a window from second 1 to second 3 of five_lines shows.
std::string window_shown(std::string (*date_of)(int)) {
    // The total is 4 and not 6, because lines outside the window are not counted. The level is
    // debug throughout, since the lines hold no keyword; even the <6> of with_priority does not
    // change it and stays in the text.
    return summary(4, 4) + plain("debug", date_of(1) + " line 1") +
           plain("debug", date_of(2) + " line 2") + plain("debug", "  continued") +
           plain("debug", date_of(3) + " line 3");
}

// 11:00 at +01:00 is 10:00 UTC. The quarter second puts second 3 at 10:00:03.25, still before an
// --until of 10:00:03.5. Like the makers below, it needs a single digit for s.
std::string iso_dot(int s) { return "2026-12-22T11:00:0" + std::to_string(s) + ".250+01:00"; }
std::string iso_comma(int s) { return "2026-12-22T10:00:0" + std::to_string(s) + ",000000+00:00"; }
std::string with_priority(int s) { return "<6>2026-12-22 10:00:0" + std::to_string(s) + "Z"; }
// Without an offset the date is read in the zone given by TZ.
std::string local_iso(int s) { return "2026-12-22T10:00:0" + std::to_string(s); }
std::string syslog_date(int s) { return "Dec 22 10:00:0" + std::to_string(s) + " host kernel:"; }
// Second 1 becomes the stamp 101.000000, counted from boot.
std::string dmesg_stamp(int s) { return "[    " + std::to_string(s + 100) + ".000000]"; }

// The year a syslog date of December 22nd is read in today: the latest that is not ahead.
int syslog_year() {
    time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    // Months count from 0, so 11 is December. In July 2027 the date is read as 2026, and on
    // December 23rd 2027 as 2027. The hour is compared in UTC, which matches the zone the syslog
    // case runs in.
    bool before = tm.tm_mon < 11 || (tm.tm_mon == 11 && tm.tm_mday < 22) ||
                  (tm.tm_mon == 11 && tm.tm_mday == 22 && tm.tm_hour < 10);
    return tm.tm_year + 1900 - (before ? 1 : 0);
}

TEST(ConsoleTime, TheSameWindowInEachFormOfDate) {
    // The bounds mix a space with a T and a local time with a Z, which agree because TZ is UTC
    // here.
    const Args window = {"--since", "2026-12-22 10:00:01",
                         "--until", "2026-12-22T10:00:03.5Z",
                         "--color", "never"};
    const std::string year = std::to_string(syslog_year());
    // These bounds fall exactly on seconds 1 and 3, and both lines are expected, so the window
    // includes its ends.
    const Args syslog_window = {"--since", year + "-12-22 10:00:01",
                                "--until", year + "-12-22 10:00:03",
                                "--color", "never"};
    const struct {
        const char* name;
        std::string (*date_of)(int);
        const char* tz;
        const Args& args;
    } forms[] = {{"RFC 3339 with . and an offset", iso_dot, "UTC", window},
                 {"dmesg's ISO date", iso_comma, "UTC", window},
                 {"after a syslog priority", with_priority, "UTC", window},
                 {"local time", local_iso, "UTC", window},
                 {"syslog date", syslog_date, "UTC", syslog_window}};
    for (const auto& f : forms) {
        SCOPED_TRACE(f.name);
        support::TempDir dir;
        support::write_file(dir.file("log"), five_lines(f.date_of));
        Args args = f.args;
        args.insert(args.end(), {"--file", dir.file("log")});
        support::ProcessResult r = run(args, "", "", f.tz);
        EXPECT_EQ(r.out, window_shown(f.date_of));
        EXPECT_EQ(r.status, 0) << r.err;
        // The last argument is the file's path, so replacing it with "-" sends the same lines
        // through standard input under the same options.
        args.back() = "-";
        r = run(args, "", five_lines(f.date_of), f.tz);
        EXPECT_EQ(r.out, window_shown(f.date_of)) << "standard input";
    }
    {
        SCOPED_TRACE("dmesg --time-format=iso");
        support::FakeDmesg dmesg(support::FixtureText{five_lines(iso_comma)});
        support::ProcessResult r = run(window, dmesg.path());
        EXPECT_EQ(r.out, window_shown(iso_comma));
    }
    {
        SCOPED_TRACE("plain dmesg");
        support::FakeDmesg dmesg(support::FixtureText{five_lines(dmesg_stamp)});
        // The stamps count from boot, so the bounds are made from the boot time: 101000000
        // microseconds after it is second 1 and 103000000 is second 3.
        const int64_t boot = support::boot_usec();
        support::ProcessResult r = run({"--since", support::rfc3339_local(boot + 101000000),
                                        "--until", support::rfc3339_local(boot + 103000000),
                                        "--color", "never"},
                                       dmesg.path(), "", kBerlin);
        EXPECT_EQ(r.out, window_shown(dmesg_stamp));
    }
}

TEST(ConsoleTime, LinesBeforeTheFirstTimePassOnlyWithoutAWindow) {
    support::TempDir dir;
    // Seven lines in total, the first of which has no earlier date to take a time from. Any
    // --since or --until drops it, even one as early as 2000.
    support::write_file(dir.file("log"), "no date yet\n" + five_lines(iso_comma));
    // -n and --filter reduce what is shown but not the total, while a window reduces both. From
    // second 1 to second 4 there are four dated lines and the continued one, so the filter case
    // reports 1 of 5.
    const struct {
        Args args;
        std::string out;
    } cases[] = {
        {{"-n", "2"},
         summary(2, 7) + plain("debug", iso_comma(3) + " line 3") +
             plain("debug", iso_comma(4) + " line 4")},
        {{"--since", "2000-01-01", "-n", "1"},
         summary(1, 6) + plain("debug", iso_comma(4) + " line 4")},
        {{"--until", "2026-12-22T10:00:00Z"},
         summary(1, 1) + plain("debug", iso_comma(0) + " line 0")},
        {{"--since", "2026-12-22T10:00:05Z"}, summary(0, 0)},
        {{"--since", "2026-12-22T10:00:01Z", "--until", "2026-12-22T10:00:04Z", "--filter", "CONT"},
         "kernel log: 1 line(s) shown of 5 total (filter: CONT)\n" + plain("debug", "  continued")},
    };
    for (const auto& c : cases) {
        Args args = c.args;
        args.insert(args.end(), {"--color", "never", "--file", dir.file("log")});
        support::ProcessResult r = run(args);
        EXPECT_EQ(r.out, c.out) << args[0];
        EXPECT_EQ(r.status, 0);
    }
}

TEST(ConsoleTime, TimesThatCannotBeRead) {
    // A bad time ends the run with status 2, one line on stderr and nothing on stdout. The two
    // bounds are compared whichever comes first on the command line, and an option without its
    // value is reported as unknown.
    const struct {
        Args args;
        std::string err;
    } cases[] = {
        {{"--since", "tomorrow"}, "ringscan: cannot read time tomorrow\n"},
        {{"--until", "2026-12-32"}, "ringscan: cannot read time 2026-12-32\n"},
        {{"--since", "-2 h"}, "ringscan: cannot read time -2 h\n"},
        {{"--since", "-197984980d"}, "ringscan: cannot read time -197984980d\n"},
        {{"--since", ""}, "ringscan: cannot read time \n"},
        {{"--since", "today", "--until", "yesterday"}, "ringscan: --until is before --since\n"},
        {{"--until", "-1h", "--since", "now"}, "ringscan: --until is before --since\n"},
        {{"--since"}, "ringscan: unknown option --since\n"},
    };
    for (const auto& c : cases) {
        support::ProcessResult r = run(c.args);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err) << c.args[0];
        EXPECT_EQ(r.status, 2);
    }
    // The same day for both is accepted: --until has to be earlier than --since to be an error.
    EXPECT_EQ(run({"--since", "2026-12-22", "--until", "2026-12-22", "--file", "/dev/null"}).status,
              0);
}

// Microseconds since the epoch as Python reads each object's "time" with
// datetime.fromisoformat; "None" for null.
std::vector<std::string> python_times(const std::string& json_lines) {
    support::Launch py;
    py.binary = "/usr/bin/env";
    // Dividing by a timedelta of one microsecond with // gives a whole number, so no digits are
    // lost to floating point. The epoch has a zone, and Python refuses to subtract it from a time
    // without one, so a "time" that lacks its offset makes the script fail.
    py.args = {"python3", "-c",
               "import sys, json, datetime\n"
               "epoch = datetime.datetime(1970, 1, 1, tzinfo=datetime.timezone.utc)\n"
               "for line in sys.stdin:\n"
               "    t = json.loads(line)['time']\n"
               "    print(None if t is None else\n"
               "          (datetime.datetime.fromisoformat(t) - epoch) //\n"
               "          datetime.timedelta(microseconds=1))\n"};
    py.stdin_text = json_lines;
    support::ProcessResult r = support::run_process(py);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // has to return one.
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> times;
    std::istringstream in(r.out);
    for (std::string t; std::getline(in, t);) times.push_back(t);
    return times;
}

TEST(ConsoleTime, JsonTimesReadBackByPythonAreTheLinesTimes) {
    const std::string log =
        "no time\n"
        "2026-12-22T10:00:02.123456+00:00 utc\n"
        "  continued\n"
        "<6>2026-12-22T11:00:03,5+01:00 with priority\n"
        "2026-07-01 12:00:00 local summer time\n"
        "2026-12-22T12:00:00 local winter time\n";
    // The continued line repeats the time of the line above it. ",5" is half a second, hence
    // 3500000 at the end. Noon local time is 10:00 UTC in July and 11:00 UTC in December, so the
    // last two need the zone's summer rule.
    const std::vector<std::string> want = {"None",
                                           "1797933602123456",
                                           "1797933602123456",
                                           "1797933603500000",
                                           std::to_string(1782900000LL * 1000000),
                                           std::to_string(1797937200LL * 1000000)};
    support::ProcessResult r = run({"--json", "--file", "-", "-n", "10"}, "", log, kBerlin);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(python_times(r.out), want) << r.out;
    // Times are written in the local zone with six decimals, whatever offset the line had:
    // 10:00:02 UTC comes out as 11:00:02+01:00.
    EXPECT_NE(r.out.find("\"time\":\"2026-12-22T11:00:02.123456+01:00\"}"), std::string::npos);
    EXPECT_NE(r.out.find("\"time\":\"2026-07-01T12:00:00.000000+02:00\"}"), std::string::npos);
}

TEST(ConsoleTime, AFollowEndsAtUntil) {
    // Three seconds ahead leaves time for the program to start before the bound is reached.
    const std::string soon = support::rfc3339_local(int64_t(std::time(nullptr) + 3) * 1000000);
    // The first line is dated now and lies within an --until of 2098; the second, dated 2099, lies
    // past it and must end the follow without being shown.
    const std::string later_line =
        "printf '%s now\\n' \"$(date -u +%Y-%m-%dT%H:%M:%S,000000+00:00)\"; "
        "printf '2099-01-01T00:00:00,000000+00:00 later\\n'; sleep 30\n";
    // The script is what the fake runs for the follow. Its sleep of 30 seconds outlasts the
    // 20-second limit in run(), so a case passes only if the program stops by itself and does not
    // wait for dmesg to end.
    const struct {
        const char* name;
        std::string script;
        Args args;
        std::string out_has;
    } cases[] = {
        {"--until in the past: after the backlog",
         "sleep 30\n",
         {"--until", "2026-12-22T10:00:03Z"},
         "line 3"},
        {"a later line arrives", later_line, {"--until", "2098-01-01"}, " now\n"},
        {"the time passes", "sleep 30\n", {"--until", soon}, "line 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::FakeDmesg dmesg(support::FixtureText{five_lines(iso_comma)}, c.script);
        Args args = c.args;
        args.insert(args.end(), {"--follow", "--color", "never"});
        support::ProcessResult r = run(args, dmesg.path());
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.out_has), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("later"), std::string::npos) << r.out;
    }
}

}  // namespace
