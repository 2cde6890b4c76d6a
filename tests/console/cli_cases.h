// The console tests' common ground: a table case run through the built binary, the expected
// text of printed kernel lines and summaries, the fixture data/mixed.log line by line, and JSON
// Lines output parsed.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace cli {

using Args = std::vector<std::string>;

struct Case {
    const char* name;
    Args args;
    std::string out;
    std::string err;
    int status;
};

inline const char* colour_of(const std::string& level) {
    // clang-format off
    static const std::map<std::string, const char*> colours = {
        {"emerg", "\x1b[1;31m"}, {"alert", "\x1b[1;31m"}, {"crit", "\x1b[1;31m"},
        {"err", "\x1b[31m"},     {"warn", "\x1b[33m"},    {"notice", "\x1b[36m"},
        {"info", "\x1b[0m"},     {"debug", "\x1b[0m"}};
    // clang-format on
    return colours.at(level);
}

// One printed kernel line: colour, level, the text as stored, the reset code, and a line end of
// its own when the text has none.
inline std::string shown(const std::string& level, const std::string& text) {
    std::string s = colour_of(level) + ("[" + level + "] ") + text + "\x1b[0m";
    if (text.empty() || text.back() != '\n') s += "\n";
    return s;
}

inline std::string summary(size_t shown_count, size_t total) {
    return "kernel log: " + std::to_string(shown_count) + " line(s) shown of " +
           std::to_string(total) + " total\n";
}

inline std::string summary(size_t shown_count, size_t total, const std::string& filter) {
    std::string s = summary(shown_count, total);
    s.pop_back();
    return s + " (filter: " + filter + ")\n";
}

// The fixture data/mixed.log, line by line with the level its keywords give.
struct FixtureLine {
    const char* level;
    const char* text;
};
inline const FixtureLine kMixed[12] = {
    {"debug", "[    0.000000] Linux version 6.1.0-13-amd64 (debian-kernel@lists.debian.org)\n"},
    {"debug", "[    0.412345] usb 1-1: new high-speed USB device number 2 using xhci_hcd\n"},
    {"info", "[    1.100000] info: ACPI: Power Button [PWRF]\n"},
    {"notice", "[    1.200000] audit: notice backlog limit exceeded\n"},
    {"warn", "[    2.000000] USB 2-1: Warning: device not responding\n"},
    {"err", "[    2.500000] ata1.00: failed command: READ FPDMA QUEUED\n"},
    {"crit", "[    3.000000] thermal: Critical temperature reached\n"},
    {"alert", "[    3.500000] ALERT: usb 3-1 over-current condition\n"},
    {"emerg", "[    4.000000] Kernel panic - not syncing: Attempted to kill init\n"},
    {"debug", "[    4.500000] stderr redirected for usb-storage\n"},
    {"err", "[    5.000000] warn then error: both seen\n"},
    {"err", "[    5.500000] debugfs: mounted on /sys/kernel/debug\n"},
};

inline std::string mixed(std::initializer_list<int> rows) {
    std::string s;
    for (int r : rows) s += shown(kMixed[r].level, kMixed[r].text);
    return s;
}

inline std::string mixed_all() { return mixed({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}); }

inline std::string mixed_path() {
    return std::string(RINGSCAN_SOURCE_DIR) + "/tests/console/data/mixed.log";
}

inline void expect_case(const Case& c, const std::string& path_prefix) {
    support::ProcessResult r = support::run_ringscan(c.args, path_prefix);
    ASSERT_TRUE(r.failure.empty()) << r.failure;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name;
}

inline void run_table(const std::vector<Case>& cases, const std::string& path_prefix) {
    for (const Case& c : cases) expect_case(c, path_prefix);
}

// Every line of `out` as a parsed JSON value; a line that is no JSON fails the test.
inline std::vector<nlohmann::json> json_lines(const std::string& out) {
    std::vector<nlohmann::json> values;
    size_t pos = 0;
    for (size_t nl; (nl = out.find('\n', pos)) != std::string::npos; pos = nl + 1) {
        try {
            values.push_back(nlohmann::json::parse(out.substr(pos, nl - pos)));
        } catch (const nlohmann::json::exception& e) {
            ADD_FAILURE() << "not JSON: " << out.substr(pos, nl - pos) << " (" << e.what() << ")";
        }
    }
    EXPECT_EQ(pos, out.size()) << "output does not end with a line end";
    return values;
}

}  // namespace cli
