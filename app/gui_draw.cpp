// draw_all: the one full redraw of the window, drawn into its back buffer and then shown on it.
#include "app/gui_state.h"
#include "widgets/button.h"
#include "widgets/entry.h"
#include "widgets/label.h"
#include "widgets/text_view.h"
#include "widgets/xf_retained.h"

namespace {

// Points every widget of the form at the drawable it draws into.
void aim_form(Drawable d) {
    GtkWidget* all[] = {g_lines_label,  g_filter_label,    g_level_label, g_lines_entry,
                        g_filter_entry, g_level_entry,     g_show_button, g_selftest_button,
                        g_mock_button,  g_status_label,    g_view,        g_summary_label};
    for (GtkWidget* w : all) w->window = d;
}

void draw_form() {
    for (GtkLabel* l : {g_lines_label, g_filter_label, g_level_label}) l->draw();
    for (GtkEntry* e : {g_lines_entry, g_filter_entry, g_level_entry}) e->draw();
    for (GtkButton* b : {g_show_button, g_selftest_button, g_mock_button}) b->draw();
    // The two label areas are cleared on their own so that a shorter text leaves nothing behind.
    xf::frame_clear(g_display, 20, 174, 720, 22);
    g_status_label->draw();
    g_view->draw();
    xf::frame_clear(g_display, 20, 520, 720, 22);
    g_summary_label->draw();
}

}  // namespace

void draw_all() {
    Pixmap frame = xf::frame_begin(g_display, g_window);
    if (!frame) return;
    aim_form(frame);
    draw_form();
    aim_form(g_window);
    xf::frame_show(g_display, g_window);
}
