#include "app/window/focus.h"

#include <array>

#include "app/window/state.h"
#include "widgets/button.h"
#include "widgets/entry.h"
#include "widgets/text_view.h"

std::array<GtkWidget*, 7> focusables() {
    const WindowForm& f = g_form;
    return {f.entries[0], f.entries[1], f.entries[2], f.buttons[0],
            f.buttons[1], f.buttons[2], f.view};
}

namespace {

void show_focus_only(const GtkWidget* owner) {
    for (GtkWidget* w : focusables()) w->focused = w == owner;
}

bool is_button_or_view(const GtkWidget* w) {
    for (const GtkButton* b : g_form.buttons)
        if (w == b) return true;
    return w == g_form.view;
}

}  // namespace

void focus_entry(GtkEntry* entry) {
    g_focused_entry = entry;
    show_focus_only(entry);
    if (entry) entry->caret_on = true;
}

void focus_widget(GtkWidget* w) {
    for (GtkEntry* e : g_form.entries)
        if (w == e) return focus_entry(e);
    g_focused_entry = nullptr;
    show_focus_only(w);
    if (w == g_view) g_view->caret_on = true;
}

void focus_after_press(bool in_entry_range, const GtkWidget* taker) {
    if (in_entry_range) {
        show_focus_only(g_focused_entry);
    } else if (is_button_or_view(taker)) {
        g_focused_entry = nullptr;
        show_focus_only(taker);
    } else {
        // Elsewhere: a button's focus ends; an entry's edge outside its focus range took the press
        // but not the focus.
        const GtkWidget* keep = g_focused_entry;
        if (!keep) keep = g_view;
        show_focus_only(keep->focused ? keep : nullptr);
    }
}

unsigned focus_marks() {
    unsigned marks = 0, bit = 1;
    for (const GtkWidget* w : focusables()) {
        if (w->focused) marks |= bit;
        bit <<= 1;
    }
    return marks;
}
