// The entry's selection as the clipboard keys use it: select all, the selected text, cut and
// paste.
#include <algorithm>

#include "framework/utf8.h"
#include "widgets/entry.h"
#include "widgets/text_field.h"

namespace {

int low_end(const GtkEntry& e) {
    return std::clamp(std::min(e.cursor, e.anchor), 0, text_length(e));
}
int high_end(const GtkEntry& e) {
    return std::clamp(std::max(e.cursor, e.anchor), 0, text_length(e));
}

// One line of printable characters: line breaks, tabs and other control characters as spaces.
std::string one_line(const std::string& text) {
    std::string out;
    for (size_t pos = 0; pos < text.size();) {
        char32_t c = bk_utf8_decode(text, pos);
        bk_utf8_append(out, is_control_char(c) ? U' ' : c);
    }
    return out;
}

}  // namespace

bool entry_has_selection(const GtkEntry& e) { return low_end(e) != high_end(e); }

void entry_select_all(GtkEntry& e) {
    e.anchor = 0;
    e.cursor = text_length(e);
    e.ensure_cursor_visible();
}

std::string entry_selected_text(const GtkEntry& e) {
    return e.text.substr(size_t(low_end(e)), size_t(high_end(e) - low_end(e)));
}

void entry_delete_selection(GtkEntry& e) {
    int lo = low_end(e), hi = high_end(e);
    e.text.erase(size_t(lo), size_t(hi - lo));
    e.cursor = e.anchor = lo;
}

bool entry_paste(GtkEntry& e, const std::string& text) {
    if (!e.editable || !e.enabled) return false;
    entry_delete_selection(e);
    entry_insert(e, one_line(text));
    e.anchor = e.cursor;
    e.ensure_cursor_visible();
    if (e.on_change) e.on_change();
    return true;
}
