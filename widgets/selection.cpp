/*
 * Takes the highlight's colours from the theme active at the call, with fixed fallbacks, and fills
 * its rectangle.
 */
#include "widgets/selection.h"

#include "framework/theme.h"

Srgb selection_colour() {
    const BkTheme* t = bk_theme_active_ref();
    return t ? srgb_of(t->selection) : kSelectionBg;
}

Srgb selected_text_colour() {
    const BkTheme* t = bk_theme_active_ref();
    return t ? srgb_of(t->selection_fg) : kSelectionFg;
}

void fill_selection(const GtkWidget& w, Srgb colour, int x, int y, int width, int height) {
    // Checked before the casts below, which would turn a negative size into a huge one.
    if (width <= 0 || height <= 0) return;
    XSetForeground(w.display, w.gc, widget_pixel(w, colour));
    XFillRectangle(w.display, w.window, w.gc, x, y, unsigned(width), unsigned(height));
}
