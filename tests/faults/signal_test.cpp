// The background service of the real binary under hard ends: SIGKILL in the middle of a logging
// run, and SIGTERM and SIGINT (alone and twice in a row) while a screenshot is still pending.
#include "support/xvfb.h"

#include <signal.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "faults/background.h"
#include "support/run_process.h"

namespace {

const char* const kHeader = "timestamp,app,event,uptime_seconds,process_count";

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

size_t count_lines(const std::string& path) { return lines_of(faults::read_text(path)).size(); }

size_t count_rows(const std::vector<std::string>& lines, const std::string& event) {
    return size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(",ringscan," + event + ",") != std::string::npos;
    }));
}

// Every line is whole: the header first and once, then rows of five columns stamped
// YYYY-MM-DDTHH:MM:SSZ, samples with both values, shutdown rows with none.
void expect_complete(const std::string& text) {
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "the last line is cut";
    std::vector<std::string> lines = lines_of(text);
    EXPECT_EQ(lines.front(), kHeader);
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        SCOPED_TRACE("line " + std::to_string(i) + ": " + l);
        ASSERT_EQ(std::count(l.begin(), l.end(), ','), 4);
        EXPECT_EQ(l.find(','), 20u);
        EXPECT_EQ(l[19], 'Z');
        bool sample = l.find(",ringscan,sample,") == 20;
        bool shutdown = l.substr(20) == ",ringscan,shutdown,,";
        EXPECT_TRUE(sample || shutdown);
        if (sample) {
            EXPECT_NE(l.back(), ',');
        }
    }
}

support::Launch window_run(const std::vector<std::string>& args) {
    support::Launch launch;
    launch.args = args;
    launch.unset_env = {"BRISK_THEME", "BRISK_RENDER_MODE", "BRISK_ROUNDED", "BRISK_NO_CACHE"};
    return launch;
}

using FaultSignals = support::XvfbTest;

TEST_F(FaultSignals, SigkillMidLoggingLeavesWholeLinesAndTheNextRunAppends) {
    support::TempDir dir;
    const std::string path = dir.file("logs/run.csv");
    const std::vector<std::string> args = {"--logging", path, "--interval", "0.05"};

    faults::Background first;
    ASSERT_TRUE(first.start(window_run(args)));
    ASSERT_TRUE(faults::wait_until([&] { return count_lines(path) >= 6; })) << first.err();
    first.signal(SIGKILL);
    EXPECT_EQ(first.finish(), 128 + SIGKILL);
    const std::string killed = faults::read_text(path);
    expect_complete(killed);
    EXPECT_EQ(count_rows(lines_of(killed), "shutdown"), 0u);

    faults::Background second;
    ASSERT_TRUE(second.start(window_run(args)));
    const size_t before = lines_of(killed).size();
    ASSERT_TRUE(faults::wait_until([&] { return count_lines(path) >= before + 3; }))
        << second.err();
    second.signal(SIGTERM);
    EXPECT_EQ(second.finish(), 0) << second.err();
    const std::string appended = faults::read_text(path);
    EXPECT_EQ(appended.compare(0, killed.size(), killed), 0) << "the first run's lines changed";
    expect_complete(appended);
    std::vector<std::string> lines = lines_of(appended);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kHeader), 1);
    EXPECT_EQ(count_rows(lines, "shutdown"), 1u);
    EXPECT_EQ(lines.back().substr(20), ",ringscan,shutdown,,");
}

struct StopCase {
    const char* name;
    std::vector<int> signals;
};

class FaultStopSignals : public support::XvfbTest,
                         public ::testing::WithParamInterface<StopCase> {};

// The service has written its first sample, so its handlers are in place; the screenshot is due
// two seconds after start. The signals arrive back to back.
TEST_P(FaultStopSignals, EndWithStatusZeroAndOneShutdownRow) {
    support::TempDir dir;
    const std::string log = dir.file("run.csv");
    faults::Background run;
    ASSERT_TRUE(run.start(window_run({"--screenshot", dir.file("shot.png"), "--logging", log})));
    ASSERT_TRUE(faults::wait_until([&] { return count_lines(log) >= 2; })) << run.err();
    for (int sig : GetParam().signals) run.signal(sig);
    EXPECT_EQ(run.finish(), 0) << run.err();
    const std::string text = faults::read_text(log);
    expect_complete(text);
    std::vector<std::string> lines = lines_of(text);
    EXPECT_EQ(count_rows(lines, "shutdown"), 1u);
    EXPECT_EQ(lines.back().substr(20), ",ringscan,shutdown,,");
    EXPECT_EQ(run.err().find("error:"), std::string::npos) << run.err();
}

INSTANTIATE_TEST_SUITE_P(Cases, FaultStopSignals,
                         ::testing::Values(StopCase{"term", {SIGTERM}}, StopCase{"int", {SIGINT}},
                                           StopCase{"term_twice", {SIGTERM, SIGTERM}},
                                           StopCase{"int_twice", {SIGINT, SIGINT}},
                                           StopCase{"int_then_term", {SIGINT, SIGTERM}}),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
