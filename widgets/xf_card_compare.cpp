// Whether the screen around a card's opaque core is still what a kept composite was made over,
// answered on the server: the screen is XORed with the kept backdrop in a scratch pixmap, folded
// to a few pixels and those are read, about 1 KB however large the card. In a frame drawn off the
// screen the comparisons of all its cards are gathered into one fold, read once at its end.
#include "framework/x_server_copies.h"
#include "widgets/xf_card_internal.h"

namespace xf {
namespace card {

namespace {

// ORs rectangle r of the scratch pixmap into its top-left corner of at most kFold by kFold, by
// halves; r receives the rectangle that is left.
void fold(Display* display, Pixmap s, GC gc, CardRect& r) {
    for (int w = r.x1 - r.x0; w > kFold; w = r.x1 - r.x0) {
        int half = (w + 1) / 2;
        XCopyArea(display, s, s, gc, r.x0 + half, r.y0, w - half, r.y1 - r.y0, r.x0, r.y0);
        r.x1 = r.x0 + half;
    }
    for (int h = r.y1 - r.y0; h > kFold; h = r.y1 - r.y0) {
        int half = (h + 1) / 2;
        XCopyArea(display, s, s, gc, r.x0, r.y0 + half, r.x1 - r.x0, h - half, r.x0, r.y0);
        r.y1 = r.y0 + half;
    }
}

bool all_zero(XImage* img) {
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x)
            if (XGetPixel(img, x, y) & 0xFFFFFF) return false;
    return true;
}

// The parts of the box whose screen pixels the composite kept (box coordinates): the reads
// around the core, as compose_to_pixmap stores them.
std::vector<CardRect> kept_rects(const CachedCard& card, const CardRect& clip) {
    std::vector<CardRect> rects;
    for (const CardRect& r : band_reads(card, clip)) {
        CardRect b = meet(r, card.box);
        if (empty(b) || !empty(meet(r, card.core))) continue;
        rects.push_back(CardRect{b.x0 - card.box.x0, b.y0 - card.box.y0, b.x1 - card.box.x0,
                                 b.y1 - card.box.y0});
    }
    return rects;
}

// Copies the screen under each kept rectangle XORed with the kept backdrop into the scratch
// pixmap. When `watch`, also the clip's corners nowhere (GXnoop): their copy events tell whether a
// read-back of the whole visible image would have worked (always, in a frame off the screen).
void xor_into_scratch(Display* display, Drawable d, GC gc, const CachedCard& card,
                      const CardComposite& c, const std::vector<CardRect>& rects, int X0, int Y0,
                      bool watch) {
    const int sx = X0 + card.box.x0, sy = Y0 + card.box.y0, bh = card.box.y1 - card.box.y0;
    for (const CardRect& at : rects) {
        int w = at.x1 - at.x0, h = at.y1 - at.y0;
        XSetFunction(display, gc, GXcopy);
        bk_set_copy_events(display, gc, false);
        XCopyArea(display, c.backdrop_pixmap, c.scratch, gc, at.x0, at.y0, w, h, at.x0, at.y0);
        XSetFunction(display, gc, GXxor);
        bk_set_copy_events(display, gc, watch);
        XCopyArea(display, d, c.scratch, gc, sx + at.x0, sy + at.y0, w, h, at.x0, at.y0);
    }
    if (!watch) return;
    XSetFunction(display, gc, GXnoop);
    bk_set_copy_events(display, gc, true);
    const CardRect& clip = c.clip;
    for (int y : {clip.y0, clip.y1 - 1})
        for (int x : {clip.x0, clip.x1 - 1})
            XCopyArea(display, d, c.scratch, gc, X0 + x, Y0 + y, 1, 1, 0, bh);
}

// The comparison folded into the scratch's kFold x kFold area below the box, returned as a GC
// (GXor, no copy events) for the caller to use and free; zero there means unchanged.
GC fold_difference(Display* display, Drawable d, const CachedCard& card, const CardComposite& c,
                   int X0, int Y0, bool watch) {
    const int bh = card.box.y1 - card.box.y0;
    XGCValues v;
    v.foreground = 0;
    v.graphics_exposures = False;
    v.subwindow_mode = IncludeInferiors;  // the pixels a read-back of the window returns
    GC gc = XCreateGC(display, c.scratch, GCForeground | GCGraphicsExposures | GCSubwindowMode, &v);
    XFillRectangle(display, c.scratch, gc, 0, bh, kFold, kFold);
    std::vector<CardRect> rects = kept_rects(card, c.clip);
    xor_into_scratch(display, d, gc, card, c, rects, X0, Y0, watch);
    XSetFunction(display, gc, GXor);
    bk_set_copy_events(display, gc, false);
    for (CardRect& at : rects) {
        fold(display, c.scratch, gc, at);
        XCopyArea(display, c.scratch, c.scratch, gc, at.x0, at.y0, at.x1 - at.x0, at.y1 - at.y0, 0,
                  bh);
    }
    return gc;
}

// Whether the kFold x kFold area at (0, y) of pixmap p is all zero; false when it cannot be read.
bool zero_fold(Display* display, Pixmap p, int y) {
    XImage* img = XGetImage(display, p, 0, y, kFold, kFold, AllPlanes, ZPixmap);
    bool zero = img && all_zero(img);
    if (img) XDestroyImage(img);
    return zero;
}

}  // namespace

// Without copy events (the Win32 backend) a composite is always checked by read-back.
bool screen_unchanged(Display* display, Drawable d, const CachedCard& card, const CardComposite& c,
                      int X0, int Y0) {
    if (!bk_copy_events_reported()) return false;
    XFreeGC(display, fold_difference(display, d, card, c, X0, Y0, true));
    bool zero = zero_fold(display, c.scratch, card.box.y1 - card.box.y0);
    return bk_all_copied(display, c.scratch) && zero;
}

// In a frame the comparison is ORed into the frame's own fold, read once at its end.
bool composite_fits(Display* display, Drawable d, const CachedCard& card, const CardComposite& c,
                    int X0, int Y0) {
    if (!bk_copy_events_reported()) return false;
    CardFrame& f = card_frame();
    if (!f.defer || d != f.drawable || display != f.display)
        return screen_unchanged(display, d, card, c, X0, Y0);
    if (!f.checks) {
        f.checks = XCreatePixmap(display, d, kFold, kFold, 24);
        XGCValues v;
        v.foreground = 0;
        GC clear = XCreateGC(display, f.checks, GCForeground, &v);
        XFillRectangle(display, f.checks, clear, 0, 0, kFold, kFold);
        XFreeGC(display, clear);
    }
    GC gc = fold_difference(display, d, card, c, X0, Y0, false);
    XCopyArea(display, c.scratch, f.checks, gc, 0, card.box.y1 - card.box.y0, kFold, kFold, 0, 0);
    XFreeGC(display, gc);
    return true;
}

bool frame_checks_passed(Display* display) {
    CardFrame& f = card_frame();
    if (!f.checks) return true;
    bool zero = zero_fold(display, f.checks, 0);
    XFreePixmap(display, f.checks);
    f.checks = 0;
    return zero;
}

}  // namespace card
}  // namespace xf
