// The window's process-wide state: set once by gui_main, used by the event loop, draw_all and the
// actions. The widgets are allocated once and live until the process ends.
#pragma once

#include "framework/bk_xlib.h"

struct SStyle_Manager;
struct GtkLabel;
struct GtkEntry;
struct GtkButton;
struct GtkTextView;

extern Display* g_display;
extern Window g_window;
extern GC g_gc;
extern SStyle_Manager* g_styles;
extern GtkLabel* g_lines_label;
extern GtkLabel* g_filter_label;
extern GtkLabel* g_level_label;
extern GtkEntry* g_lines_entry;
extern GtkEntry* g_filter_entry;
extern GtkEntry* g_level_entry;
extern GtkButton* g_show_button;
extern GtkButton* g_selftest_button;
extern GtkButton* g_mock_button;
extern GtkLabel* g_status_label;
extern GtkTextView* g_view;
extern GtkLabel* g_summary_label;
extern GtkEntry* g_focused_entry;  // gets the keys; null until an entry is clicked or tabbed to

// Redraws the whole window into its back buffer and shows that on the window.
void draw_all();
