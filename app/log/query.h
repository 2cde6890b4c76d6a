// What one command asks of the log: which lines, from where, written how. The console's parser
// fills it once; the backlog, the follow and the printer read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/log/kernel_prio.h"
#include "app/log/match.h"
#include "app/log/output/mode.h"

struct LogQuery {
    // Which lines: the last `tail` of rank `min_level` or worse that contain `filter` (case
    // ignored) and pass `match`, each line's level coming from where `prio` says.
    size_t tail = 20;
    int min_level = 7;
    std::optional<std::string> filter;  // none or empty: no word filter
    Prio prio = Prio::keywords;
    LineMatch match;  // --grep's and --exclude's patterns
    // From where: --file's PATH ("-" for standard input), or none for the kernel log, whose
    // sources are tried in turn (sources/sources.h).
    std::optional<std::string> file;
    // The systemd journal: read alone (--journal, implied by the two below), from the files of
    // `journal_dir` instead of the system's, its boot `boot` ("0", "-1", "1", an ID) instead of
    // the running one.
    bool journal = false;
    std::optional<std::string> journal_dir;
    std::optional<std::string> boot;
    // When: only lines whose time is at or after `since` and at or before `until`, each as
    // microseconds since the epoch.
    std::optional<int64_t> since;
    std::optional<int64_t> until;
    // Written how.
    OutputMode mode;
    // Later parts of a query go here: lists of patterns.

    bool has_window() const { return since || until; }
    // Whether each line's time is read: for the window, or to be written in JSON.
    bool wants_time() const { return has_window() || mode.json; }
};
