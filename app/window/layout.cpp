// The form's layout for the window's size: at 760x560 the boxes of kFormLayout; wider, the
// entries, the labels' strips and the view reach the right margin; taller, the view grows and the
// summary stays at the bottom; narrower than the buttons' row, the buttons share what is left.
#include "app/window/layout.h"

#include <algorithm>

#include "app/window/state.h"
#include "widgets/button.h"
#include "widgets/entry.h"
#include "widgets/label.h"
#include "widgets/text_view.h"

namespace {

constexpr int kBaseWidth = 760;
constexpr int kBaseHeight = 560;
constexpr int kMargin = 20;      // left and right of the form
constexpr int kButtonGap = 10;   // between two buttons
constexpr int kEntryText = 200;  // pixels of text an entry keeps at the smallest size
constexpr int kViewRows = 5;     // rows the view keeps at the smallest size

FormLayout g_layout = kFormLayout;

int buttons_right(const FormLayout& at) { return at.buttons.back().right(); }

// The buttons' widths scaled into `room` pixels, each keeping its share of today's row.
void share_buttons(FormLayout& at, int room) {
    const auto& base = kFormLayout.buttons;
    int all = 0;
    for (const FormBox& b : base) all += b.width;
    int left = base.front().left;
    for (size_t i = 0; i < base.size(); ++i) {
        at.buttons[i].left = left;
        at.buttons[i].width = base[i].width * room / all;
        left += at.buttons[i].width + kButtonGap;
    }
}

void place(GtkWidget& w, const FormBox& box) {
    w.x1 = box.left;
    w.y1 = box.top;
    w.x2 = box.right();
    w.y2 = box.bottom();
}

// Pixels of caption a button needs: its text and its padding on both sides.
int caption_need(const GtkButton& b) {
    SStyle style = widget_style(b);
    return style_text_width(style, b.text) + 2 * caption_padding(style);
}

}  // namespace

FormLayout form_layout_for(int width, int height) {
    FormLayout at = kFormLayout;
    int dx = width - kBaseWidth, dy = height - kBaseHeight;
    for (FormBox& e : at.entries) e.width += dx;
    at.status.width += dx;
    at.view.width += dx;
    at.view.height += dy;
    at.summary.width += dx;
    at.summary.top += dy;
    int room = width - kMargin - at.buttons.front().left;
    if (buttons_right(kFormLayout) > width - kMargin)
        share_buttons(at, room - kButtonGap * (int(at.buttons.size()) - 1));
    return at;
}

const FormLayout& current_layout() { return g_layout; }

bool fit_form_to(int width, int height) {
    FormLayout at = form_layout_for(width, height);
    if (at.view.width == g_layout.view.width && at.view.height == g_layout.view.height)
        return false;
    g_layout = at;
    WindowForm& f = g_form;
    for (size_t i = 0; i < f.entries.size(); ++i) place(*f.entries[i], at.entries[i]);
    for (size_t i = 0; i < f.buttons.size(); ++i) place(*f.buttons[i], at.buttons[i]);
    place(*f.status, at.status);
    // The view keeps its first row in view, or its newest rows when it showed its last one.
    bool at_end = f.view->at_end();
    place(*f.view, at.view);
    int last_top = std::max(int(f.view->rows().size()) - f.view->visible_rows(), 0);
    f.view->top_row = at_end ? last_top : std::min(f.view->top_row, last_top);
    place(*f.summary, at.summary);
    return true;
}

void min_window_size(int& width, int& height) {
    const FormBox& entry = kFormLayout.entries.front();
    int entry_need = kEntryText + 2 * entry_padding();
    width = kBaseWidth - (entry.width - entry_need);
    // The buttons, sharing the row, each keep their caption.
    int all = 0, gaps = kButtonGap * (int(kFormLayout.buttons.size()) - 1);
    for (const FormBox& b : kFormLayout.buttons) all += b.width;
    for (size_t i = 0; i < g_form.buttons.size(); ++i) {
        int need = caption_need(*g_form.buttons[i]);
        int room = (need * all + kFormLayout.buttons[i].width - 1) / kFormLayout.buttons[i].width;
        width = std::max(width, kFormLayout.buttons.front().left + room + gaps + kMargin);
    }
    const GtkTextView& v = *g_form.view;
    int view_need = kViewRows * v.row_height() + 2 * v.pad_px();
    height = kBaseHeight - (kFormLayout.view.height - view_need);
}
