// The console command on arbitrary argument lists (NUL-separated in the input) over one fixed fake
// kernel log: whatever the arguments, the result is an option error with empty output or a
// success whose text has the documented shape.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/console/command.h"
#include "app/log/kernel_log.h"
#include "tests/fuzz/fuzz_support.h"

using namespace std::string_literals;

namespace {

// Mixed severities, a colour escape, a NUL byte, a CR, a line of 5000 bytes (three pieces) and a
// last line without its line end.
std::string fixed_log() {
    std::string log =
        "[    1.234567] info: EXT4-fs (sda1): mounted filesystem with ordered data mode\n"
        "[    2.345678] notice: audit: backlog limit exceeded\n"
        "[    3.456789] warning: CPU0: temperature above threshold\n"
        "[    4.567890] ata1.00: error: device failed to respond\n"
        "[    5.678901] Kernel panic - not syncing: VFS: unable to mount root fs\n"
        "[    6.000000] usb 1-1: new high-speed USB device \x1b[31mred\x1b[0m\n"
        "[    7.000000] nul\0byte then CRITICAL hidden\r\n"s;
    log += "[    8.000000] " + std::string(5000, 'a') + " alert\n";
    log += "[    9.000000] last line without end";
    return log;
}

bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A kernel line: its colour code and "[", after the reset code that may end the line before; or,
// without colour, "[" and a level name.
bool kernel_line(const std::string& line) {
    for (const char* reset : {"", "\x1b[0m"})
        for (const char* c : level_colours)
            if (starts_with(line, (std::string(reset) + c + "[").c_str())) return true;
    for (const char* level : levels)
        if (starts_with(line, ("[" + std::string(level) + "] ").c_str())) return true;
    return false;
}

// JSON Lines: every line one object with a level name, its rank and a text (and only the fields
// options add), or a row of the boot table; no raw ESC.
void check_json_lines(const std::string& out) {
    FUZZ_CHECK(out.find('\x1b') == std::string::npos);
    size_t pos = 0;
    for (size_t nl; (nl = out.find('\n', pos)) != std::string::npos; pos = nl + 1) {
        nlohmann::json j = nlohmann::json::parse(out.substr(pos, nl - pos), nullptr, false);
        FUZZ_CHECK(j.is_object());
        if (j.contains("boot_id")) {  // a row of the journal's boot table
            FUZZ_CHECK(j.size() == 6 && j["boot_id"].is_string() && j["lines"].is_number_integer());
            continue;
        }
        FUZZ_CHECK(j["text"].is_string() && j.contains("time"));
        for (const auto& field : j.items())  // the line's own fields and those options add
            FUZZ_CHECK(field.key() == "level" || field.key() == "rank" || field.key() == "text" ||
                       field.key() == "kernel_level" || field.key() == "matches" ||
                       field.key() == "time");
        FUZZ_CHECK(j["rank"].is_number_integer() && j["rank"] >= 0 && j["rank"] <= 7);
        FUZZ_CHECK(j["level"] == levels[j["rank"].get<int>()]);
    }
    FUZZ_CHECK(pos == out.size());
}

// After the summary every output line is a kernel line or the self-test line; the text ends with
// a line end or the reset code of the last kernel line.
void check_kernel_lines(const std::string& out) {
    size_t pos = out.find('\n') + 1;
    for (size_t nl; (nl = out.find('\n', pos)) != std::string::npos; pos = nl + 1) {
        std::string line = out.substr(pos, nl - pos);
        FUZZ_CHECK(kernel_line(line) || starts_with(line, "selftest: ok (") ||
                   starts_with(line, "\x1b[0mselftest: ok ("));
    }
    FUZZ_CHECK(pos == out.size() || out.compare(pos, std::string::npos, "\x1b[0m") == 0);
}

// A filter word with a line end splits the summary line; the line walk is for other lists.
bool summary_is_one_line(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a.find('\n') != std::string::npos) return false;
    return true;
}

void check_result(const Result& r, bool one_line_summary) {
    FUZZ_CHECK(r.rc == 0 || r.rc == 2);
    if (r.rc == 2) {
        FUZZ_CHECK(r.output.empty());
        FUZZ_CHECK(!r.errors.empty());
        return;
    }
    // JSON Lines, possibly none, with the self-test line on standard error.
    if (r.output.empty() || r.output[0] == '{') {
        check_json_lines(r.output);
        for (const std::string& e : r.errors)
            FUZZ_CHECK(starts_with(e, "ringscan: ") || starts_with(e, "selftest: ok ("));
        return;
    }
    for (const std::string& e : r.errors) FUZZ_CHECK(starts_with(e, "ringscan: "));
    bool log = starts_with(r.output, "kernel log: ");
    bool help = starts_with(r.output, "ringscan - tail") || r.output == "ringscan 0.1.0\n";
    // The journal's own answers: its boot table, or a journal without kernel lines.
    bool journal = starts_with(r.output, "IDX BOOT ID ") ||
                   r.output == "ringscan: no kernel lines in the journal\n";
    FUZZ_CHECK(log || help || journal || starts_with(r.output, "ringscan: no kernel log"));
    if (log && one_line_summary) check_kernel_lines(r.output);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        std::string log = fixed_log();
        fuzz::write_bytes(fuzz::fake_dmesg_log(), log.data(), log.size());
        fuzz::empty_stdin();
        return true;
    }();
    (void)ready;
    std::vector<std::string> args = fuzz::split_args(data, size, 24);
    check_result(logic_run(args), summary_is_one_line(args));
    return 0;
}
