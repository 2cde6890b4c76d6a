// The journal reader of a build without libsystemd: there is no journal to read.
#include "app/log/sources/journal_reader.h"

// This build never opens a journal, so there is none to close.
void JournalClose::operator()(Journal*) const {}

bool journal_available() { return false; }

const char* journal_unavailable_message() {
    return "ringscan: the systemd journal is not available on this system";
}

JournalPtr journal_open(const std::string*, std::vector<std::string>&, std::string& error) {
    error = journal_unavailable_message();
    return nullptr;
}

void journal_bound_pages(Journal&, bool) {}

bool journal_boots(Journal&, std::vector<JournalBoot>&, std::string& error) {
    error = journal_unavailable_message();
    return false;
}

bool journal_running_boot(std::string&) { return false; }

bool journal_select_boot(Journal&, const std::string&, std::string& error) {
    error = journal_unavailable_message();
    return false;
}

bool journal_seek_time(Journal&, int64_t, std::string& error) {
    error = journal_unavailable_message();
    return false;
}

int journal_next(Journal&, bool, JournalEntry&, std::string& error) {
    error = journal_unavailable_message();
    return -1;
}

bool journal_wait(Journal&, int, int, bool&, std::string& error) {
    error = journal_unavailable_message();
    return false;
}
