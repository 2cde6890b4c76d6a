// Journal files made by the tests: entries written in the journal export format and converted by
// systemd-journal-remote, which appends to a file that exists already; and journalctl run on the
// same files, the peer the reader's answers are checked against.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_process.h"

namespace support {

constexpr const char* kJournalRemote = "/lib/systemd/systemd-journal-remote";

// One entry as the export format carries it.
struct JournalRecord {
    std::string boot;  // 32 hex digits
    uint64_t realtime_usec = 0;
    std::string message;
    int priority = 6;  // -1: no PRIORITY field
    std::string transport = "kernel";
};

// A boot ID made of one repeated hex digit, such as "aaaa...a".
inline std::string boot_id(char digit) { return std::string(32, digit); }

// A field in text form where the value allows it, else in binary form (name, line end, 64-bit
// little-endian length, bytes).
inline void export_field(std::string& out, const std::string& name, const std::string& value) {
    bool text = true;
    for (unsigned char c : value)
        if (c < 0x20 || c >= 0x7f) text = false;
    if (text) {
        out += name + "=" + value + "\n";
        return;
    }
    out += name + "\n";
    uint64_t n = value.size();
    for (int i = 0; i < 8; ++i) out += char((n >> (8 * i)) & 0xff);
    out += value + "\n";
}

// The entries in the export format; `first_monotonic` numbers their monotonic times.
inline std::string export_text(const std::vector<JournalRecord>& records,
                               uint64_t first_monotonic = 1000) {
    std::string out;
    uint64_t mono = first_monotonic;
    for (const JournalRecord& r : records) {
        out += "__REALTIME_TIMESTAMP=" + std::to_string(r.realtime_usec) + "\n";
        out += "__MONOTONIC_TIMESTAMP=" + std::to_string(mono++) + "\n";
        out += "_BOOT_ID=" + r.boot + "\n_TRANSPORT=" + r.transport + "\n";
        if (r.priority >= 0) out += "PRIORITY=" + std::to_string(r.priority) + "\n";
        export_field(out, "MESSAGE", r.message);
        out += "\n";
    }
    return out;
}

// Converts export text into the journal file `path` (ending in ".journal"), appending when it
// exists. Empty on success, else what went wrong.
inline std::string write_journal_export(const std::string& path, const std::string& text) {
    Launch l;
    l.binary = kJournalRemote;
    l.args = {"-o", path, "-"};
    l.stdin_text = text;
    l.timeout_seconds = 600;
    ProcessResult r = run_process(l);
    if (!r.failure.empty()) return r.failure;
    return r.status == 0 ? std::string() : "systemd-journal-remote: " + r.err;
}

inline std::string write_journal(const std::string& path, const std::vector<JournalRecord>& records,
                                 uint64_t first_monotonic = 1000) {
    return write_journal_export(path, export_text(records, first_monotonic));
}

// The whole of a file, or nothing when it cannot be read.
inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// journalctl with these arguments, its time zone UTC.
inline ProcessResult run_journalctl(const std::vector<std::string>& args) {
    Launch l;
    l.binary = "/usr/bin/journalctl";
    l.args = args;
    l.set_env = {{"TZ", "UTC"}, {"SYSTEMD_PAGER", ""}, {"SYSTEMD_COLORS", "0"}};
    return run_process(l);
}

}  // namespace support
