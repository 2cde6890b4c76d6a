// draw_all: the one full redraw of the window, drawn into its back buffer and then shown on it;
// draw_view_change: the view and the two label strips alone, after a change of the view.
#include <algorithm>
#include <string>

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

// The view and the labels that tell of it. The two label areas are cleared on their own so
// that a shorter text leaves nothing behind.
void draw_view_and_labels() {
    const WindowForm& f = g_form;
    clear_box(current_layout().status);
    update_status_place();
    f.status->draw();
    f.view->draw();
    clear_box(current_layout().summary);
    f.summary->draw();
}

// The status and summary texts in the back buffer.
struct DrawnLabels {
    std::string status, summary;
};
DrawnLabels g_drawn;

void draw_form() {
    const WindowForm& f = g_form;
    for (GtkLabel* l : f.row_labels) l->draw();
    for (GtkEntry* e : f.entries) e->draw();
    for (GtkButton* b : f.buttons) b->draw();
    draw_view_and_labels();
    g_drawn = {f.status->text, f.summary->text};
}

void show_box(const FormBox& b) {
    xf::frame_show_area(g_display, g_window, b.left, b.top, b.width + 1, b.height + 1);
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

namespace {

// A label drawn again, with its strip shown, only when its text changed since it was last drawn.
// The strip is cleared and shown to the window's right edge, where a long text runs on into the
// margin as it does in a full redraw.
void redraw_label(GtkLabel& label, std::string& drawn, const FormBox& box) {
    if (label.text == drawn) return;
    FormBox strip = box;
    strip.width = std::max(xf::retained_scene().width - box.left, box.width);
    clear_box(strip);
    label.draw();
    show_box(strip);
    drawn = label.text;
}

}  // namespace

void draw_view_change() {
    if (!xf::frame_kept(g_window)) return draw_all();
    aim_form(xf::retained_scene().pixmap);
    if (!g_view->box_kept()) {  // a new focus or size: the whole frame
        aim_form(g_window);
        return draw_all();
    }
    const FormLayout& at = current_layout();
    update_status_place();
    redraw_label(*g_status_label, g_drawn.status, at.status);
    g_view->draw();
    show_box(at.view);
    redraw_label(*g_summary_label, g_drawn.summary, at.summary);
    aim_form(g_window);
    XFlush(g_display);
}
