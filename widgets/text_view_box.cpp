// GtkTextView's box kept between draws: its background, outline or focus ring (a card with the
// design) cost more than the rows on it, and a scroll or an appended line changes only the rows.
#include "framework/theme.h"
#include "widgets/text_view.h"
#include "widgets/xf_draw.h"

namespace {

KeptBox box_key(const GtkTextView& v) {
    KeptBox k;
    k.drawable = v.window;
    k.x1 = v.x1, k.y1 = v.y1, k.x2 = v.x2, k.y2 = v.y2;
    k.focused = v.focused;
    k.enabled = v.enabled;
    k.design = xf::design_active();
    k.bg = widget_pixel(v, v.enabled ? v.bg : v.disabled_bg);
    k.focus = widget_pixel(v, v.focus_color);
    k.theme = bk_theme_active_ref();
    return k;
}

bool same_key(const KeptBox& a, const KeptBox& b) {
    return a.drawable == b.drawable && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 &&
           a.y2 == b.y2 && a.focused == b.focused && a.enabled == b.enabled &&
           a.design == b.design && a.bg == b.bg && a.focus == b.focus && a.theme == b.theme;
}

unsigned box_width(const KeptBox& k) { return unsigned(k.x2 - k.x1 + 1); }
unsigned box_height(const KeptBox& k) { return unsigned(k.y2 - k.y1 + 1); }

// A pixmap of the box's size, and its quiet GC, made anew when the size changed.
void fit_pixmap(GtkTextView& v, KeptBox& k, const KeptBox& old) {
    k.pixmap = old.pixmap;
    k.gc = old.gc;
    bool same_size = old.pixmap && box_width(old) == box_width(k) &&
                     box_height(old) == box_height(k);
    if (same_size) return;
    if (old.pixmap) XFreePixmap(v.display, old.pixmap);
    k.pixmap = XCreatePixmap(v.display, v.window, box_width(k), box_height(k),
                             unsigned(BKXDefaultDepth(v.display, v.screen)));
    if (!k.gc) {
        XGCValues values;
        values.graphics_exposures = False;
        k.gc = XCreateGC(v.display, k.pixmap, GCGraphicsExposures, &values);
    }
}

}  // namespace

bool GtkTextView::box_kept() const {
    return keep_box && kept_box.pixmap && same_key(kept_box, box_key(*this));
}

void draw_view_box(GtkTextView& v, const SStyle& style) {
    if (v.box_kept()) {
        const KeptBox& k = v.kept_box;
        XCopyArea(v.display, k.pixmap, v.window, k.gc, 0, 0, box_width(k), box_height(k), k.x1,
                  k.y1);
        return;
    }
    draw_field_box(v, style, v.enabled ? v.bg : v.disabled_bg, v.focus_color);
    if (!v.keep_box || v.x2 <= v.x1 || v.y2 <= v.y1) return;
    KeptBox k = box_key(v);
    fit_pixmap(v, k, v.kept_box);
    XCopyArea(v.display, v.window, k.pixmap, k.gc, k.x1, k.y1, box_width(k), box_height(k), 0, 0);
    v.kept_box = k;
}
