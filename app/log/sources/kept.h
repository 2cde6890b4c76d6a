// A source kept open after its backlog, to be followed: kern.log or --file's PATH as a file, or
// the journal.
#pragma once

#include "app/log/sources/file.h"
#include "app/log/sources/journal_source.h"

struct KeptSource {
    LogFile file;
    JournalSource journal;  // its `journal` is null unless the journal gave the backlog
};
