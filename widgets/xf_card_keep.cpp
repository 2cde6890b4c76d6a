// Composites kept on the server: each card image keeps its last few composites in pixmaps, one per
// place it is drawn at, with the screen pixels around its opaque core that each was made over.
// While those pixels are unchanged a redraw is one copy on the server instead of a read-back,
// a compose and a put.
#include "framework/x_server_copies.h"
#include "widgets/xf_card_internal.h"

namespace xf {
namespace card {

namespace {

// The clip without the rectangle k (inside it): at most four bands.
std::vector<CardRect> clip_bands(const CardRect& clip, const CardRect& k) {
    std::vector<CardRect> bands;
    for (const CardRect& r :
         {CardRect{clip.x0, clip.y0, clip.x1, k.y0}, CardRect{clip.x0, k.y1, clip.x1, clip.y1},
          CardRect{clip.x0, k.y0, k.x0, k.y1}, CardRect{k.x1, k.y0, clip.x1, k.y1}})
        if (!empty(r)) bands.push_back(r);
    return bands;
}

void free_pixmaps(const CardComposite& c) {
    if (c.pixmap)
        for (Pixmap p : {c.pixmap, c.backdrop_pixmap, c.scratch}) XFreePixmap(c.display, p);
}

// XCloseDisplay calls this: the pixmaps die with the connection and are only forgotten, so that
// a later connection given the same Display pointer (and the same resource ids) never uses them.
void forget_display(Display* display) {
    for (auto& entry : card_cache()) {
        std::vector<CardComposite>& kept = entry.second.composites;
        kept.erase(std::remove_if(kept.begin(), kept.end(),
                                  [&](const CardComposite& c) { return c.display == display; }),
                   kept.end());
        entry.second.next_composite = 0;
    }
}

// Pixmaps for the card's box on the drawable's screen; true when they are new (and so empty).
bool fit_pixmap(Display* display, Drawable d, const CachedCard& card, CardComposite& c,
                Window root) {
    if (c.pixmap && c.display == display && c.root == root) return false;
    free_pixmaps(c);
    int w = card.box.x1 - card.box.x0, h = card.box.y1 - card.box.y0;
    bk_on_display_close(display, forget_display);
    c.pixmap = XCreatePixmap(display, d, w, h, 24);
    c.backdrop_pixmap = XCreatePixmap(display, d, w, h, 24);
    c.scratch = XCreatePixmap(display, d, std::max(w, kFold), h + kFold, 24);
    c.display = display;
    c.root = root;
    return true;
}

// The composite kept for the card drawn at (X0, Y0) on d: the one last used there, else a new or
// the oldest one. Pixmaps past the budget are all freed first.
CardComposite& composite_for(Display* display, Drawable d, CachedCard& card, int X0, int Y0) {
    for (CardComposite& c : card.composites)
        if (c.display == display && c.drawable == d && c.x == X0 && c.y == Y0) return c;
    long held = 0;
    for (const auto& entry : card_cache())
        for (const CardComposite& c : entry.second.composites)
            held += c.display == display ? area(entry.second.box) : 0;
    if (3 * (held + area(card.box)) > kCardPixmapBudget) free_composites();
    CardComposite* c;
    if (card.composites.size() < kCardComposites) {
        card.composites.emplace_back();
        c = &card.composites.back();
    } else {
        c = &card.composites[card.next_composite];
        card.next_composite = (card.next_composite + 1) % kCardComposites;
    }
    c->drawable = d;
    c->x = X0;
    c->y = Y0;
    c->clip = CardRect{};
    c->backdrop.clear();
    return *c;
}

// The card pixels of r over the screen pixels `back` (r's size), or when `raw` the screen pixels
// themselves, put into `to` (of the box's size); parts outside the box are left out.
bool upload(Display* display, GC gc, const CachedCard& card, const CardRect& r,
            const uint32_t* back, Pixmap to, bool raw = false) {
    CardRect b = meet(r, card.box);
    if (empty(b)) return true;
    int w = b.x1 - b.x0, h = b.y1 - b.y0, rw = r.x1 - r.x0;
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = card_row(card, b.x0, b.y0, y);
        const uint32_t* d = back ? back + static_cast<size_t>(y + b.y0 - r.y0) * rw + b.x0 - r.x0
                                 : nullptr;
        for (int x = 0; x < w; ++x)
            out[static_cast<size_t>(y) * w + x] = raw ? d[x]
                                                  : d ? over(src[x], d[x])
                                                      : src[x] & 0xFFFFFF;
    }
    return put_words(display, to, gc, out, w, h, b.x0 - card.box.x0, b.y0 - card.box.y0);
}

// Composes the read-back bands (and, into a new pixmap, the opaque core) into the composite and
// keeps the bands beside it.
bool compose_to_pixmap(Display* display, Drawable d, const CachedCard& card, CardComposite& c,
                       Window root, const std::vector<CardRect>& reads,
                       const std::vector<uint32_t>& back) {
    c.clip = CardRect{};
    c.backdrop.clear();
    bool fresh = fit_pixmap(display, d, card, c, root);
    XGCValues v;
    v.foreground = 0;
    v.graphics_exposures = False;
    GC gc = XCreateGC(display, c.pixmap, GCForeground | GCGraphicsExposures, &v);
    if (fresh)
        XFillRectangle(display, c.backdrop_pixmap, gc, 0, 0, card.box.x1 - card.box.x0,
                       card.box.y1 - card.box.y0);
    bool ok = !fresh || upload(display, gc, card, card.core, nullptr, c.pixmap);
    std::size_t offset = 0;
    for (const CardRect& r : reads) {
        const uint32_t* at = back.data() + offset;
        ok = ok && upload(display, gc, card, r, at, c.pixmap);
        if (empty(meet(r, card.core)))  // the corner pixels in the core stay 0
            ok = ok && upload(display, gc, card, r, at, c.backdrop_pixmap, true);
        offset += static_cast<std::size_t>(area(r));
    }
    XFreeGC(display, gc);
    return ok;
}

void copy_composite(Display* display, Drawable d, GC gc, const CachedCard& card,
                    const CardComposite& c, const CardRect& vis, int X0, int Y0) {
    bk_copy_area_quietly(display, c.pixmap, d, gc, vis.x0 - card.box.x0, vis.y0 - card.box.y0,
                         vis.x1 - vis.x0, vis.y1 - vis.y0, X0 + vis.x0, Y0 + vis.y0);
}

// Reads the rectangles (image coordinates, the image placed at X0, Y0) as 0xRRGGBB words, one
// after the other; false when any read-back fails.
bool read_bands(Display* display, Drawable d, int X0, int Y0, const std::vector<CardRect>& reads,
                std::vector<uint32_t>& out) {
    for (const CardRect& r : reads) {
        int w = r.x1 - r.x0, h = r.y1 - r.y0;
        XImage* img = XGetImage(display, d, X0 + r.x0, Y0 + r.y0, w, h, AllPlanes, ZPixmap);
        if (!img) return false;
        bool direct = direct_format(img);
        const unsigned char* data = reinterpret_cast<const unsigned char*>(img->data);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.push_back(
                    (direct ? load_le32(data + static_cast<size_t>(y) * img->bytes_per_line + 4 * x)
                            : uint32_t(XGetPixel(img, x, y))) &
                    0xFFFFFF);
        XDestroyImage(img);
    }
    return true;
}

bool made_for(const CardComposite& c, Window root, const CardRect& clip) {
    return c.pixmap && c.root == root && same_rect(c.clip, clip);
}

}  // namespace

// The clip's corners are always among the reads (a single pixel where the core reaches one), so
// the reads fail exactly when a read of the whole clip would (a part off the screen).
std::vector<CardRect> band_reads(const CachedCard& card, const CardRect& clip) {
    CardRect k = meet(card.core, clip);
    if (empty(k)) return {clip};
    std::vector<CardRect> reads = clip_bands(clip, k);
    for (int y : {clip.y0, clip.y1 - 1})
        for (int x : {clip.x0, clip.x1 - 1})
            if (inside(k, x, y)) reads.push_back(CardRect{x, y, x + 1, y + 1});
    return reads;
}

void free_composites() {
    for (auto& entry : card_cache()) {
        for (const CardComposite& c : entry.second.composites) free_pixmaps(c);
        entry.second.composites.clear();
        entry.second.next_composite = 0;
    }
}

// When the screen around the opaque core is what the last composite made at this place was made
// over, that composite is copied on the server; otherwise only the pixels around the core are
// read back and composed.
bool draw_banded(Display* display, Drawable d, GC gc, const CardSpec& spec, CachedCard& card,
                 Window root, int X0, int Y0, const CardRect& clip) {
    CardRect vis = meet(card.box, clip);
    CardComposite* c = nullptr;
    if (!empty(vis)) {
        c = &composite_for(display, d, card, X0, Y0);
        if (made_for(*c, root, clip) && composite_fits(display, d, card, *c, X0, Y0)) {
            copy_composite(display, d, gc, card, *c, vis, X0, Y0);
            return true;
        }
    }
    std::vector<CardRect> reads = band_reads(card, clip);
    std::vector<uint32_t> back;
    if (!read_bands(display, d, X0, Y0, reads, back))
        return draw_opaque(display, d, gc, spec, X0, Y0);
    if (!c) return true;
    if (!made_for(*c, root, clip) || c->backdrop != back) {
        if (!compose_to_pixmap(display, d, card, *c, root, reads, back)) return false;
        c->clip = clip;
        c->backdrop = std::move(back);
    }
    copy_composite(display, d, gc, card, *c, vis, X0, Y0);
    return true;
}

}  // namespace card
}  // namespace xf
