/*
 * Keeps the status words apart from the label's full text, so each update builds words plus place
 * afresh instead of adding a second place. status_after_action copies the label as it stands, so
 * the action's text must already be there, without a place. Until then set_status_words writes the
 * label directly.
 */
#include "app/window/place.h"

#include <algorithm>

#include "app/window/state.h"
#include "app/log/text.h"
#include "widgets/label.h"
#include "widgets/text_view.h"

namespace {

struct StatusPlace {
    bool shown = false;  // an action has run: the place follows the words
    std::string words;
};

StatusPlace g_place;

int counted_rows(const GtkTextView& v) {
    // Rows "a", "b" and an empty third from "a\nb\n" count as 2; a lone empty row still counts as
    // 1.
    int n = static_cast<int>(v.rows().size());
    bool trailing_empty = n > 1 && v.rows().back().second == 0 && !v.text.empty() &&
                          v.text.back() == '\n';
    return trailing_empty ? n - 1 : n;
}

}  // namespace

void status_after_action() {
    g_place.shown = true;
    g_place.words = g_status_label->text;
}

void set_status_words(const std::string& words) {
    g_place.words = words;
    if (!g_place.shown) g_status_label->text = words;
}

std::string view_place() {
    const GtkTextView& v = *g_view;
    int n = counted_rows(v);
    // With 12 rows, top_row 5 and 10 visible this gives 6 and 12; without rows both are 0.
    int first = std::min(v.top_row + 1, n), last = std::min(v.top_row + v.visible_rows(), n);
    return fmt("(rows %d-%d of %d)", first, last, n);
}

void update_status_place() {
    if (!g_place.shown) return;
    std::string text = g_place.words + " " + view_place();
    if (text == g_status_label->text) return;
    g_status_label->text = text;
    g_status_label->sel_start = g_status_label->sel_end = -1;
}
