/*
 * Holds the window's shared state, with the form reachable in two ways: g_form has the pointer
 * slots, and the named globals are references to those same slots. A widget stored through either
 * is therefore seen through both. The slots start null, and the references can be bound before any
 * widget exists.
 */
#include "app/window/state.h"

#include "app/window/window.h"
#include "framework/theme.h"
#include "widgets/button.h"
#include "widgets/entry.h"
#include "widgets/label.h"
#include "widgets/text_view.h"

// The one active theme is the framework's; the window reads it under its own name.
const BkTheme*& g_theme = bk_theme_active_ref();

WindowForm g_form;

Display* g_display = nullptr;
Window g_window = 0;
GC g_gc = nullptr;
SStyle_Manager* g_styles = nullptr;

GtkLabel*& g_lines_label = g_form.row_labels[0];
GtkLabel*& g_filter_label = g_form.row_labels[1];
GtkLabel*& g_level_label = g_form.row_labels[2];
GtkEntry*& g_lines_entry = g_form.entries[0];
GtkEntry*& g_filter_entry = g_form.entries[1];
GtkEntry*& g_level_entry = g_form.entries[2];
GtkButton*& g_show_button = g_form.buttons[0];
GtkButton*& g_selftest_button = g_form.buttons[1];
GtkButton*& g_mock_button = g_form.buttons[2];
GtkLabel*& g_status_label = g_form.status;
GtkTextView*& g_view = g_form.view;
GtkLabel*& g_summary_label = g_form.summary;
GtkEntry*& g_focused_entry = g_form.focused_entry;

// Copies the pointers as they are at the call: before the form is filled they are null, and a
// later change of a slot does not reach the array.
std::array<GtkWidget*, 12> form_widgets() {
    const WindowForm& f = g_form;
    return {f.row_labels[0], f.row_labels[1], f.row_labels[2], f.entries[0],
            f.entries[1],    f.entries[2],    f.buttons[0],    f.buttons[1],
            f.buttons[2],    f.status,        f.view,          f.summary};
}
