/*
 * Writes journal boots as an aligned text table or as JSON Lines. The table takes two passes: the
 * header and all boots first become text cells, then the widest cell of each column sets the
 * padding for every row. The JSON form needs no widths, so it writes each boot as it comes.
 */
#include "app/log/output/boot_table.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

// One row's cells, in the header's order.
struct Cells {
    // cells_of and the header fill these by position, and widths_of and append_row share the same
    // column numbers, so a new column has to go into all four.
    std::string index, id, first, last, lines, errors;
};

std::string date_of(uint64_t usec) {
    JournalDate date;
    journal_date(usec, date);
    return std::string(date.text, date.len);
}

Cells cells_of(const BootRow& r) {
    return {std::to_string(r.index),    r.boot.id,
            date_of(r.boot.first_usec), date_of(r.boot.last_usec),
            std::to_string(r.lines),    std::to_string(r.errors)};
}

std::string padded(const std::string& s, size_t width, bool right) {
    // The sizes are unsigned: without the test, a width below the text's length would wrap to a
    // huge count.
    std::string pad(width > s.size() ? width - s.size() : 0, ' ');
    return right ? pad + s : s + pad;
}

// The widths of the columns: the widest cell or header of each.
std::vector<size_t> widths_of(const std::vector<Cells>& table) {
    std::vector<size_t> w(6, 0);
    for (const Cells& c : table) {
        const std::string* cell[] = {&c.index, &c.id, &c.first, &c.last, &c.lines, &c.errors};
        for (size_t i = 0; i < 6; ++i) w[i] = std::max(w[i], cell[i]->size());
    }
    return w;
}

void append_row(const Cells& c, const std::vector<size_t>& w, std::string& out) {
    out += padded(c.index, w[0], true) + " " + padded(c.id, w[1], false) + " " +
           padded(c.first, w[2], false) + " " + padded(c.last, w[3], false) + " " +
           padded(c.lines, w[4], true) + " " + padded(c.errors, w[5], true);
    out += "\n";
}

}  // namespace

void append_boot_table(const std::vector<BootRow>& rows, std::string& out) {
    // With the header as a row, "IDX" keeps its column at least three wide, so index -1 prints as
    // " -1"; without boots the header stands alone.
    std::vector<Cells> table = {{"IDX", "BOOT ID", "FIRST", "LAST", "LINES", "ERR+"}};
    for (const BootRow& r : rows) table.push_back(cells_of(r));
    std::vector<size_t> w = widths_of(table);
    for (const Cells& c : table) append_row(c, w, out);
}

void append_boot_json(const std::vector<BootRow>& rows, std::string& out) {
    for (const BootRow& r : rows) {
        // The ordered type keeps the keys as listed; nlohmann's default json would sort them by
        // name.
        nlohmann::ordered_json j = {{"index", r.index},
                                    {"boot_id", r.boot.id},
                                    {"first", date_of(r.boot.first_usec)},
                                    {"last", date_of(r.boot.last_usec)},
                                    {"lines", r.lines},
                                    {"errors", r.errors}};
        out += j.dump() + "\n";
    }
}
