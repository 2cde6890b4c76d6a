// GtkTextView's scroll indicator: a thin bar inside the box's right edge while the text has more
// rows than fit, its length the share of the rows in view and its place theirs.
#include <algorithm>
#include <cmath>

#include "widgets/text_view.h"

namespace {

constexpr int kBarWidth = 3;
constexpr int kBarGap = 3;  // between the bar and the box's right edge
constexpr int kMinLength = 6;

double luminance(Srgb c) {
    auto lin = [](int v) {
        double s = std::clamp(v, 0, 255) / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

}  // namespace

double colour_contrast(Srgb a, Srgb b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool scroll_indicator(const GtkTextView& v, IndicatorBox& bar) {
    int total = static_cast<int>(v.rows().size()), shown = v.visible_rows();
    int pad = v.pad_px(), track = (v.y2 - v.y1) - 2 * pad;
    if (total <= shown || track < kMinLength) return false;
    bar.width = kBarWidth;
    bar.height = std::max(track * shown / total, kMinLength);
    int last_top = total - shown, top = std::clamp(v.top_row, 0, last_top);
    bar.x = v.x2 - kBarGap - kBarWidth;
    bar.y = v.y1 + pad + static_cast<int>((long long)(track - bar.height) * top / last_top);
    return true;
}

Srgb indicator_colour(const GtkTextView& v) {
    Srgb back = v.enabled ? v.bg : v.disabled_bg;
    return colour_contrast(v.disabled_fg, back) >= 3.0 ? v.disabled_fg : v.caret_color;
}

void draw_scroll_indicator(GtkTextView& v) {
    IndicatorBox bar;
    if (!scroll_indicator(v, bar)) return;
    XSetForeground(v.display, v.gc, widget_pixel(v, indicator_colour(v)));
    XFillRectangle(v.display, v.window, v.gc, bar.x, bar.y, unsigned(bar.width),
                   unsigned(bar.height));
}
