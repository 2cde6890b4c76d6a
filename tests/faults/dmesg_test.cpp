// The console command against hostile kernel-log sources: a dmesg that writes 200 MB, one that
// writes binary noise, and ones that end at once. Each run ends with its known output and status.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "app/console/result.h"
#include "faults/script_dmesg.h"
#include "support/run_process.h"

namespace {

constexpr const char* kNoLog =
    "ringscan: no kernel log available (dmesg empty and no /var/log/kern.log)\n";

using faults::ScriptDmesg;

// How many pieces a 2048-byte fgets loop cuts the bytes into.
size_t piece_count(const std::string& bytes) {
    size_t pieces = 0;
    for (size_t pos = 0, run = 0; pos < bytes.size(); ++pos) {
        ++run;
        if (bytes[pos] == '\n' || run == 2047 || pos + 1 == bytes.size()) {
            ++pieces;
            run = 0;
        }
    }
    return pieces;
}

// Fixed pseudo-random bytes (all 256 values, NULs and ESCs included, few line ends).
std::string noise(size_t n) {
    std::string out(n, '\0');
    uint32_t x = 12345;
    for (char& c : out) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    return out;
}

TEST(FaultDmesg, TwoHundredMegabytesShowTheLastTwentyLines) {
    const std::string line = "[    1.000000] usb 1-1: error: device descriptor read failed\n";
    const size_t total_bytes = size_t{200} * 1024 * 1024;
    ScriptDmesg dmesg("yes '" + line.substr(0, line.size() - 1) + "' | head -c " +
                      std::to_string(total_bytes));
    support::ProcessResult r = support::run_ringscan({}, dmesg.dir.path);
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
    EXPECT_EQ(r.err, "");
    const size_t total = (total_bytes + line.size() - 1) / line.size();
    std::string summary = fmt("kernel log: 20 line(s) shown of %zu total\n", total);
    ASSERT_EQ(r.out.compare(0, summary.size(), summary), 0) << r.out.substr(0, 200);
    // When the 200 MB end inside a line, the last piece is the cut-off start of one.
    const size_t whole_lines = total_bytes % line.size() == 0 ? 20 : 19;
    std::string whole = "\x1b[31m[err] " + line + "\x1b[0m";
    size_t count = 0;
    for (size_t at = r.out.find(whole); at != std::string::npos; at = r.out.find(whole, at + 1))
        ++count;
    EXPECT_EQ(count, whole_lines);
}

TEST(FaultDmesg, BinaryNoiseIsCountedAndShownWithoutACrash) {
    support::TempDir data;
    const std::string bytes = noise(1 << 20);
    ASSERT_TRUE(support::write_file(data.file("noise"), bytes));
    ScriptDmesg dmesg("exec cat '" + data.file("noise") + "'");
    for (const char* tail : {"20", "-1", "0"}) {
        SCOPED_TRACE(tail);
        support::ProcessResult r = support::run_ringscan({"-n", tail}, dmesg.dir.path);
        ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
        EXPECT_EQ(r.err, "");
        size_t total = piece_count(bytes);
        size_t shown = std::string(tail) == "-1" ? total : std::stoul(tail);
        std::string summary = fmt("kernel log: %zu line(s) shown of %zu total\n", shown, total);
        EXPECT_EQ(r.out.compare(0, summary.size(), summary), 0) << r.out.substr(0, 200);
    }
}

bool kern_log_exists() {
    struct stat st;
    return stat("/var/log/kern.log", &st) == 0;
}

std::string dmesg_failed(int status) {
    return fmt(
        "ringscan: dmesg failed with status %d; reading the kernel log may need root or "
        "CAP_SYSLOG\n",
        status);
}

// A dmesg that ends at once is no log; when it also failed (as a refused kernel buffer makes
// it), its status is told on standard error. Message and status stay those of no log.
TEST(FaultDmesg, ADmesgThatEndsAtOnceMeansNoLog) {
    if (kern_log_exists()) GTEST_SKIP() << "this machine has /var/log/kern.log to fall back on";
    const struct {
        const char* body;
        std::string err;
    } cases[] = {
        {"exit 0", ""},
        {"exit 1", dmesg_failed(1)},
        {"echo 'dmesg: read kernel buffer failed: Operation not permitted' >&2; exit 1",
         dmesg_failed(1)},
        {"kill -9 $$", dmesg_failed(137)},  // the shell running the command line reports 128 + 9
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        ScriptDmesg dmesg(c.body);
        support::ProcessResult r = support::run_ringscan({"--selftest"}, dmesg.dir.path);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, std::string(kNoLog) + "selftest: ok (no log, graceful message)\n");
        EXPECT_EQ(r.err, c.err);
        r = support::run_ringscan({"-n", "3"}, dmesg.dir.path);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, kNoLog);
        EXPECT_EQ(r.err, c.err);
    }
}

// Only a dmesg that printed nothing is reported: lines before a failure are the log.
TEST(FaultDmesg, AFailedDmesgWithOutputIsTheLog) {
    ScriptDmesg dmesg("echo 'usb 1-1: error -71'; exit 1");
    support::ProcessResult r = support::run_ringscan({"--color", "never"}, dmesg.dir.path);
    EXPECT_EQ(r.status, 0);
    // Both command lines run, so the line comes twice.
    EXPECT_EQ(r.out,
              "kernel log: 2 line(s) shown of 2 total\n[err] usb 1-1: error -71\n"
              "[err] usb 1-1: error -71\n");
    EXPECT_EQ(r.err, "");
}

// With --json the failure comes first on standard error, then the no-log message.
TEST(FaultDmesg, AFailedDmesgUnderJson) {
    if (kern_log_exists()) GTEST_SKIP() << "this machine has /var/log/kern.log to fall back on";
    ScriptDmesg dmesg("exit 1");
    support::ProcessResult r = support::run_ringscan({"--json"}, dmesg.dir.path);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, dmesg_failed(1) + kNoLog);
}

}  // namespace
