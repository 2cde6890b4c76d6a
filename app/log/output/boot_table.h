// The table of the journal's boots as the console prints it: aligned text columns under a header,
// or one JSON object a boot.
#pragma once

#include <string>
#include <vector>

#include "app/log/sources/journal_source.h"

// "IDX BOOT ID FIRST LAST LINES ERR+" with each column as wide as its widest cell, the index and
// the counts aligned right, one row a boot; the times as the kernel lines' dates.
void append_boot_table(const std::vector<BootRow>& rows, std::string& out);

// {"index":-1,"boot_id":"...","first":"...","last":"...","lines":N,"errors":N} and "\n" a boot.
void append_boot_json(const std::vector<BootRow>& rows, std::string& out);
