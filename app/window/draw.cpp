// draw_all: the one full redraw of the window, drawn into its back buffer and then shown on it.
#include "app/window/layout.h"
#include "app/window/state.h"
#include "app/window/place.h"
#include "widgets/button.h"
#include "widgets/entry.h"
#include "widgets/label.h"
#include "widgets/text_view.h"
#include "widgets/xf_retained.h"

namespace {

// Points every widget of the form at the drawable it draws into.
void aim_form(Drawable d) {
    for (GtkWidget* w : form_widgets()) w->window = d;
}

void clear_box(const FormBox& box) {
    xf::frame_clear(g_display, box.left, box.top, box.width, box.height);
}

void draw_form() {
    const WindowForm& f = g_form;
    for (GtkLabel* l : f.row_labels) l->draw();
    for (GtkEntry* e : f.entries) e->draw();
    for (GtkButton* b : f.buttons) b->draw();
    // The two label areas are cleared on their own so that a shorter text leaves nothing behind.
    clear_box(current_layout().status);
    update_status_place();
    f.status->draw();
    f.view->draw();
    clear_box(current_layout().summary);
    f.summary->draw();
}

}  // namespace

void draw_all() {
    do {
        Pixmap frame = xf::frame_begin(g_display, g_window);
        if (!frame) return;
        aim_form(frame);
        draw_form();
        aim_form(g_window);
    } while (!xf::frame_show(g_display, g_window));
}
