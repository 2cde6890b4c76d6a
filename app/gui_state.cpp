#include "app/gui_state.h"

#include "app/gui.h"

const BkTheme* g_theme = nullptr;

Display* g_display = nullptr;
Window g_window = 0;
GC g_gc = nullptr;
SStyle_Manager* g_styles = nullptr;
GtkLabel* g_lines_label = nullptr;
GtkLabel* g_filter_label = nullptr;
GtkLabel* g_level_label = nullptr;
GtkEntry* g_lines_entry = nullptr;
GtkEntry* g_filter_entry = nullptr;
GtkEntry* g_level_entry = nullptr;
GtkButton* g_show_button = nullptr;
GtkButton* g_selftest_button = nullptr;
GtkButton* g_mock_button = nullptr;
GtkLabel* g_status_label = nullptr;
GtkTextView* g_view = nullptr;
GtkLabel* g_summary_label = nullptr;
GtkEntry* g_focused_entry = nullptr;
