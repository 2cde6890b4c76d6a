#include "app/log/sources/journal_source.h"

#include <cstdlib>
#include <cstring>

#include "app/log/select.h"
#include "app/log/sources/backlogs.h"

namespace {

constexpr int kErrRank = 3;
// A longer tail holds more than the bound on the journal's pages in lines of its own: its pages
// are left to the kernel, which reads a whole boot several times faster.
constexpr size_t kBoundedTail = 10000;

bool boot_id_form(const std::string& s) {
    return s.size() == 32 && std::strspn(s.c_str(), "0123456789abcdefABCDEF") == 32;
}

bool same_id(const std::string& a, const std::string& b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(uint8_t(a[i])) != ascii_lower(uint8_t(b[i]))) return false;
    return a.size() == b.size();
}

long find_id(const std::vector<JournalBoot>& boots, const std::string& id) {
    for (size_t i = 0; i < boots.size(); ++i)
        if (same_id(boots[i].id, id)) return long(i);
    return -1;
}

// "0", "-3", "+2" or "2" as a whole number; false for anything else.
bool offset_of(const std::string& s, long& out) {
    size_t digits = s[0] == '-' || s[0] == '+' ? 1 : 0;
    if (s.size() <= digits || s.size() > 10 ||
        std::strspn(s.c_str() + digits, "0123456789") != s.size() - digits)
        return false;
    out = std::strtol(s.c_str(), nullptr, 10);
    return true;
}

// Opens the journal and lists its boots.
JournalPtr open_boots(const LogQuery& q, std::vector<JournalBoot>& boots,
                      std::vector<std::string>& warnings, std::string& error) {
    JournalPtr j = journal_open(q.journal_dir ? &*q.journal_dir : nullptr, warnings, error);
    if (j && !journal_boots(*j, boots, error)) j.reset();
    return j;
}

// The entry's lines into the reader, each carrying the entry's priority as the kernel's level.
void take_entry(JournalSource& s, const JournalEntry& e, Selector& sel) {
    s.lines.clear();
    journal_entry_lines(e, s.date, s.lines);
    sel.kernel_rank = int8_t(e.priority);
    sel.clock.given = int64_t(e.realtime_usec);
    s.reader.take(s.lines.data(), s.lines.size(), sel);
}

// The lines and errors of the boot the source is at.
bool count_boot(JournalSource& s, Prio prio, BootRow& row, std::string& error) {
    LogQuery counting;
    counting.tail = 0;
    counting.min_level = kErrRank;
    counting.prio = prio;
    KernelLog log;
    Selector selector{counting, log};
    if (!journal_take(s, selector, error)) return false;
    row.lines = log.total;
    row.errors = log.kept;
    return true;
}

// In the kernel log's chain: this boot's kernel lines of the system's journal, where the build
// can read one. Why it could not be read goes to the log's errors. A journal that gives lines
// takes the place of the notes of the sources before it (a failed dmesg's) and stays open in
// `kept` to be followed; one that gives none is closed, and the notes stand.
bool read_chain_journal(const LogQuery& query, Selector& sel, JournalSource* kept) {
    if (!journal_available()) return true;
    std::vector<std::string> notes;
    notes.swap(sel.log.errors);
    JournalSource own;
    JournalSource& s = kept ? *kept : own;
    std::string error;
    if (read_journal(s, query, sel, error) != JournalRead::ok) sel.log.errors.push_back(error);
    if (sel.log.read > 0) return true;
    s.journal.reset();
    sel.log.errors.insert(sel.log.errors.begin(), notes.begin(), notes.end());
    return true;
}

// At the start of the kernel entries of q's boot.
JournalRead journal_start_boot(JournalSource& s, const LogQuery& q,
                               std::vector<std::string>& warnings, std::string& error) {
    std::vector<JournalBoot> boots;
    s.journal = open_boots(q, boots, warnings, error);
    if (!s.journal) return JournalRead::failed;
    std::string current;
    if (!q.boot && !q.journal_dir && journal_running_boot(current))
        return journal_select_boot(*s.journal, current, error) ? JournalRead::ok
                                                               : JournalRead::failed;
    if (boots.empty() && !q.boot)  // nothing yet: the first boot that comes
        return journal_select_boot(*s.journal, "", error) ? JournalRead::ok : JournalRead::failed;
    long at = find_boot(boots, q.boot ? *q.boot : "0");
    if (at < 0) {
        error = "ringscan: no boot ID in the journal";
        return JournalRead::no_boot;
    }
    if (!journal_select_boot(*s.journal, boots[size_t(at)].id, error)) return JournalRead::failed;
    return JournalRead::ok;
}

}  // namespace

long find_boot(const std::vector<JournalBoot>& boots, const std::string& spec) {
    if (boot_id_form(spec)) return find_id(boots, spec);
    long n = 0, count = long(boots.size());
    if (spec.empty() || !offset_of(spec, n)) return -1;
    long at = n > 0 ? n - 1 : count - 1 + n;
    return at >= 0 && at < count ? at : -1;
}

// At the boot's first entry at or after q.since, when there is one.
JournalRead journal_start(JournalSource& s, const LogQuery& q, std::vector<std::string>& warnings,
                          std::string& error) {
    JournalRead r = journal_start_boot(s, q, warnings, error);
    if (r == JournalRead::ok && q.since && !journal_seek_time(*s.journal, *q.since, error))
        r = JournalRead::failed;
    return r;
}

bool journal_take(JournalSource& s, Selector& sel, std::string& error) {
    if (!s.journal) return true;
    sel.prefix = LinePrefix::none;
    sel.clock.form = TimeForm::given;
    const bool with_priority = sel.query.prio != Prio::keywords;  // the keywords rule never asks
    journal_bound_pages(*s.journal, sel.query.tail <= kBoundedTail);
    JournalEntry e;
    int r;
    while ((r = journal_next(*s.journal, with_priority, e, error)) > 0) {
        take_entry(s, e, sel);
        if (sel.past_until) break;  // the entries come in time order: none after is inside
    }
    s.reader.end_input(sel);
    return r >= 0;
}

JournalRead read_journal(JournalSource& s, const LogQuery& q, Selector& sel, std::string& error) {
    JournalRead r = journal_start(s, q, sel.log.errors, error);
    if (r == JournalRead::ok && !journal_take(s, sel, error)) r = JournalRead::failed;
    return r;
}

bool read_journal_backlog(const LogQuery& query, Selector& sel, JournalSource* kept,
                          std::string& error) {
    if (!query.journal) return read_chain_journal(query, sel, kept);
    JournalSource own;
    return read_journal(kept ? *kept : own, query, sel, error) == JournalRead::ok;
}

bool journal_boot_rows(const LogQuery& q, std::vector<BootRow>& rows,
                       std::vector<std::string>& warnings, std::string& error) {
    std::vector<JournalBoot> boots;
    JournalSource s;
    s.journal = open_boots(q, boots, warnings, error);
    if (!s.journal) return false;
    for (size_t i = 0; i < boots.size(); ++i) {
        BootRow row;
        row.index = long(i) - long(boots.size()) + 1;
        row.boot = boots[i];
        if (!journal_select_boot(*s.journal, boots[i].id, error) ||
            !count_boot(s, q.prio, row, error))
            return false;
        rows.push_back(row);
    }
    return true;
}
