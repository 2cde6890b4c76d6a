// Placing a card: the cached image is composed over the drawable's own pixels (read back), or, when
// the read-back fails, an opaque rendering over the backdrop colour is put in its place. On a
// depth-24 drawable the composite is kept on the server for reuse (xf_card_keep.cpp).
#include "framework/design.h"
#include "widgets/xf_card_internal.h"

namespace xf {

namespace card {

bool draw_opaque(Display* display, Drawable d, GC gc, const CardSpec& spec, int X0, int Y0) {
    int ow, oh;
    std::vector<uint32_t> opaque = render_card(spec, ow, oh);
    return put_words(display, d, gc, opaque, ow, oh, X0, Y0);
}

CardFrame& card_frame() {
    static CardFrame frame;
    return frame;
}

}  // namespace card

namespace {

// The drawable's root, size and depth: known for the frame, else asked of the server.
bool geometry(Display* display, Drawable d, Window& root, unsigned& w, unsigned& h,
              unsigned& depth) {
    const card::CardFrame& f = card::card_frame();
    if (d == f.drawable && display == f.display) {
        root = f.root, w = f.width, h = f.height, depth = f.depth;
        return true;
    }
    int x, y;
    unsigned border;
    return XGetGeometry(display, d, &root, &x, &y, &w, &h, &border, &depth);
}

bool truecolor_screen(Display* display) {
    int screen = BKXDefaultScreen(display);
    Visual* visual = BKXDefaultVisual(display, screen);
    return visual && visual->c_class == TrueColor && BKXDefaultDepth(display, screen) >= 24;
}

CardSpec card_spec(int w, int h, int radius, Srgb top, Srgb bottom, Srgb border, double alpha,
                   const Srgb* backdrop) {
    const Design& design = design_ref();
    CardSpec s;
    s.width = w;
    s.height = h;
    s.radius = std::min(radius, std::min(w, h) / 2);
    s.border_width = design.card_border;
    s.shadow_dy = design.card_shadow_offset;
    s.shadow_blur = design.card_shadow_blur;
    s.shadow_alpha = alpha * design.card_shadow_alpha;
    s.top = top;
    s.bottom = bottom;
    s.border = border;
    s.backdrop = backdrop ? *backdrop : design.bg;
    return s;
}

// Any other drawable: the visible part of the image is read back whole, composed and put back.
bool draw_read_back(Display* display, Drawable d, GC gc, const CardSpec& spec,
                    const CachedCard& card, int X0, int Y0, const CardRect& clip) {
    int cx0 = X0 + clip.x0, cy0 = Y0 + clip.y0;
    int cw = clip.x1 - clip.x0, ch = clip.y1 - clip.y0;
    XImage* back = XGetImage(display, d, cx0, cy0, cw, ch, AllPlanes, ZPixmap);
    if (!back)  // off the screen (the error handler let the BadMatch pass)
        return card::draw_opaque(display, d, gc, spec, X0, Y0);
    if (card::direct_format(back)) {
        card::compose_in_place(card, back, clip.x0, clip.y0);
        XPutImage(display, d, gc, back, 0, 0, cx0, cy0, cw, ch);
        XDestroyImage(back);
        return true;
    }
    std::vector<uint32_t> out(static_cast<size_t>(cw) * ch);
    card::compose_words(card, back, clip.x0, clip.y0, out);
    XDestroyImage(back);
    return card::put_words(display, d, gc, out, cw, ch, cx0, cy0);
}

}  // namespace

bool draw_card(Display* display, Drawable drawable, GC gc, int x1, int y1, int x2, int y2,
               int radius, Srgb top, Srgb bottom, Srgb border, double alpha, const Srgb* backdrop) {
    int w = x2 - x1, h = y2 - y1;
    if (h <= 2 || w <= 2 || !truecolor_screen(display)) return false;
    CardSpec spec = card_spec(w, h, radius, top, bottom, border, alpha, backdrop);
    CachedCard& card = card::cached_card(spec);
    Window root;
    unsigned dw, dh, depth;
    if (!geometry(display, drawable, root, dw, dh, depth)) return false;
    int X0 = x1 - card.margin, Y0 = y1 - card.margin;
    int cx0 = std::max(X0, 0), cy0 = std::max(Y0, 0);
    int cx1 = std::min(int(dw), X0 + card.width), cy1 = std::min(int(dh), Y0 + card.height);
    if (cx0 >= cx1 || cy0 >= cy1) return true;
    CardRect clip{cx0 - X0, cy0 - Y0, cx1 - X0, cy1 - Y0};
    // Transparent pixels are written back unchanged only where the pixel has no further bits.
    if (depth == 24 && BKXDefaultDepth(display, BKXDefaultScreen(display)) == 24)
        return card::draw_banded(display, drawable, gc, spec, card, root, X0, Y0, clip);
    return draw_read_back(display, drawable, gc, spec, card, X0, Y0, clip);
}

// After a frame whose gathered comparisons found a change, the next one compares card by card,
// so that drawing it again costs no more than drawing it once did.
void card_frame_begin(Display* display, Pixmap frame, Window root, int width, int height,
                      int depth) {
    card::CardFrame& f = card::card_frame();
    f.display = display;
    f.drawable = frame;
    f.root = root;
    f.width = unsigned(width), f.height = unsigned(height), f.depth = unsigned(depth);
    f.defer = !f.failed;
}

bool card_frame_end(Display* display) {
    card::CardFrame& f = card::card_frame();
    bool passed = card::frame_checks_passed(display);
    f.failed = !passed;
    f.drawable = 0;
    f.defer = false;
    return passed;
}

}  // namespace xf
