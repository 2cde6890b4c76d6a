// The kernel lines of one boot of the systemd journal as a source of the kernel log: the boot
// named by an offset or an ID, its entries cut and selected as dmesg's lines are, then the new
// entries as they arrive; and the table of boots with their line and error counts.
#pragma once

#include <string>
#include <vector>

#include "app/log/lines.h"
#include "app/log/pieces.h"
#include "app/log/query.h"
#include "app/log/sources/journal_reader.h"

struct Selector;  // select.h

// How a read of the journal ended.
enum class JournalRead {
    ok,       // the boot's lines were read (perhaps none: a journal without boots)
    no_boot,  // the boot asked for is not in the journal
    failed,   // the journal could not be opened or read
};

// An open journal at one boot, with the reader that cuts its lines.
struct JournalSource {
    JournalPtr journal;
    JournalDate date;
    std::string lines;  // the lines of the entry being taken
    PieceReader reader;
};

// The index in `boots` (oldest first) of `spec`: 0 the newest, -1 the one before; 1 the oldest,
// 2 the next; or a 32-hex-digit boot ID. -1 when there is no such boot.
long find_boot(const std::vector<JournalBoot>& boots, const std::string& spec);

// Opens the journal of `q` (q.journal_dir, else the system's) at the start of the kernel entries
// of its boot q.boot; without one, the system's journal is at the running boot and a folder's at
// its newest; with q.since, at the first of them at or after it. `failed` with the message in
// `error`; warnings (skipped files) go to `warnings`.
JournalRead journal_start(JournalSource& s, const LogQuery& q, std::vector<std::string>& warnings,
                          std::string& error);

// Every entry the journal has now, after those taken before, into `sel`, cut into pieces; false
// with the message in `error`.
bool journal_take(JournalSource& s, Selector& sel, std::string& error);

// journal_start and journal_take into `sel`, the journal left open in `s`; the warnings go to
// the log's errors.
JournalRead read_journal(JournalSource& s, const LogQuery& q, Selector& sel, std::string& error);

// One row of the table of boots.
struct BootRow {
    long index = 0;  // as --boot takes it: 0 the newest, -1 the one before
    JournalBoot boot;
    size_t lines = 0;   // kernel lines, as the console counts them
    size_t errors = 0;  // of them, those at err or worse by the level rule of q.prio
};

// Every boot of the journal of `q`, oldest first, counted; false with the message in `error`.
// Warnings go to `warnings`.
bool journal_boot_rows(const LogQuery& q, std::vector<BootRow>& rows,
                       std::vector<std::string>& warnings, std::string& error);
