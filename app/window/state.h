// The window's process-wide state: set once by gui_main, used by the event loop, draw_all and the
// actions. The widgets are allocated once and live until the process ends.
#pragma once

#include <array>

#include "framework/bk_xlib.h"

struct SStyle_Manager;
struct GtkWidget;
struct GtkLabel;
struct GtkEntry;
struct GtkButton;
struct GtkTextView;

// The form in one record, in the order of app/window/layout.h: the three rows (a label and an entry
// each: lines, filter, level), the three buttons (show log, self-test, example data), then the
// status label, the view and the summary label.
constexpr int kFormRows = 3;
constexpr int kFormButtons = 3;

struct WindowForm {
    std::array<GtkLabel*, kFormRows> row_labels{};
    std::array<GtkEntry*, kFormRows> entries{};
    std::array<GtkButton*, kFormButtons> buttons{};
    GtkLabel* status = nullptr;
    GtkTextView* view = nullptr;
    GtkLabel* summary = nullptr;
    GtkEntry* focused_entry = nullptr;  // has the keys; null until an entry is clicked or tabbed to
};

extern WindowForm g_form;

// Every widget of the form in drawing order: labels, entries, buttons, status, view, summary.
std::array<GtkWidget*, 12> form_widgets();

extern Display* g_display;
extern Window g_window;
extern GC g_gc;
extern SStyle_Manager* g_styles;

// The widgets under the names the window's code is read by, each a reference into g_form.
extern GtkLabel*& g_lines_label;
extern GtkLabel*& g_filter_label;
extern GtkLabel*& g_level_label;
extern GtkEntry*& g_lines_entry;
extern GtkEntry*& g_filter_entry;
extern GtkEntry*& g_level_entry;
extern GtkButton*& g_show_button;
extern GtkButton*& g_selftest_button;
extern GtkButton*& g_mock_button;
extern GtkLabel*& g_status_label;
extern GtkTextView*& g_view;
extern GtkLabel*& g_summary_label;
extern GtkEntry*& g_focused_entry;

// Redraws the whole window into its back buffer and shows that on the window.
void draw_all();
// After a change of the view alone (a scroll, a followed line): the view and the status and
// summary labels drawn again into the back buffer and shown, the rest of the frame as it was;
// draw_all when the back buffer or the view's kept box cannot serve.
void draw_view_change();
