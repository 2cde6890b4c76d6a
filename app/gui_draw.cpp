// draw_all: the one full redraw of the window, ending in a capture of the retained back buffer.
#include "app/gui_state.h"
#include "widgets/button.h"
#include "widgets/entry.h"
#include "widgets/label.h"
#include "widgets/text_view.h"
#include "widgets/xf_retained.h"

void draw_all() {
    XClearWindow(g_display, g_window);
    for (GtkLabel* l : {g_lines_label, g_filter_label, g_level_label}) l->draw();
    for (GtkEntry* e : {g_lines_entry, g_filter_entry, g_level_entry}) e->draw();
    for (GtkButton* b : {g_show_button, g_selftest_button, g_mock_button}) b->draw();
    // The two label areas are cleared on their own so that a shorter text leaves nothing behind.
    XClearArea(g_display, g_window, 20, 174, 720, 22, False);
    g_status_label->draw();
    g_view->draw();
    XClearArea(g_display, g_window, 20, 520, 720, 22, False);
    g_summary_label->draw();
    XFlush(g_display);
    xf::retained_capture(g_display, g_window);
}
