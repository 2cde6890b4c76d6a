// The translation of a GC into GDI state for one drawing call, and its undoing.
#include "backend_win32/internal.h"

namespace bkw {

static DWORD pen_bits(const _XGC& gc) {
    DWORD bits = (gc.line_style == LineOnOffDash || gc.line_style == LineDoubleDash) ? PS_DASH
                                                                                     : PS_SOLID;
    if (gc.cap_style == CapRound) bits |= PS_ENDCAP_ROUND;
    else if (gc.cap_style == CapProjecting) bits |= PS_ENDCAP_SQUARE;
    else bits |= PS_ENDCAP_FLAT;
    if (gc.join_style == JoinRound) bits |= PS_JOIN_ROUND;
    else if (gc.join_style == JoinBevel) bits |= PS_JOIN_BEVEL;
    else bits |= PS_JOIN_MITER;
    return bits;
}

static HPEN make_pen(const _XGC& gc, COLORREF c) {
    int w = gc.line_width < 1 ? 1 : gc.line_width;
    DWORD bits = pen_bits(gc);
    // The default GC's case: a one-pixel cosmetic pen.
    if (bits == (PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER) && w == 1)
        return CreatePen(PS_SOLID, 1, c);
    LOGBRUSH lb{BS_SOLID, c, 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | bits, DWORD(w), &lb, 0, nullptr);
    return pen ? pen : CreatePen(PS_SOLID, w, c);
}

static void add_rect(HRGN region, int x0, int y0, int x1, int y1) {
    HRGN piece = CreateRectRgn(x0, y0, x1, y1);
    CombineRgn(region, region, piece, RGN_OR);
    DeleteObject(piece);
}

// The region of the mask's non-zero pixels, built run by run, shifted by the clip origin.
static HRGN mask_region(const DrawableImpl& mask, int ox, int oy) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (int y = 0; y < mask.height; ++y) {
        const uint32_t* row = mask.pixels + size_t(y) * mask.width;
        for (int x = 0; x < mask.width;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int x0 = x;
            while (x < mask.width && row[x]) ++x;
            add_rect(region, x0 + ox, y + oy, x + ox, y + 1 + oy);
        }
    }
    return region;
}

static HRGN clip_region(const _XGC& gc) {
    int ox = gc.clip_x_origin, oy = gc.clip_y_origin;
    if (gc.clip_mask) {
        DrawableImpl* mask = drawable_with_pixels(gc.clip_mask);
        return mask ? mask_region(*mask, ox, oy) : nullptr;  // a freed mask clips nothing
    }
    if (!gc.use_clip_rects) return nullptr;
    HRGN region = CreateRectRgn(0, 0, 0, 0);  // an empty list clips everything away
    for (const XRectangle& r : gc.clip_rects)
        add_rect(region, r.x + ox, r.y + oy, r.x + ox + r.width, r.y + oy + r.height);
    return region;
}

static int rop2_of(int function) {
    switch (function) {
    case GXxor: return R2_XORPEN;
    case GXinvert: return R2_NOT;
    case GXclear: return R2_BLACK;
    case GXset: return R2_WHITE;
    case GXnoop: return R2_NOP;
    default: return R2_COPYPEN;
    }
}

Applied apply_gc(DrawableImpl& d, const _XGC& gc, bool outline) {
    Applied a;
    a.dc = d.dc;
    COLORREF c = colorref(gc.foreground);
    a.pen = make_pen(gc, c);
    a.brush = outline ? HBRUSH(GetStockObject(NULL_BRUSH)) : CreateSolidBrush(c);
    a.old_pen = SelectObject(a.dc, a.pen);
    a.old_brush = SelectObject(a.dc, a.brush);
    SetTextColor(a.dc, c);
    SetBkColor(a.dc, colorref(gc.background));
    SetBkMode(a.dc, TRANSPARENT);
    auto font = g_fonts.find(gc.font);
    if (font != g_fonts.end() && font->second.hfont)
        a.old_font = SelectObject(a.dc, font->second.hfont);
    a.region = clip_region(gc);
    SelectClipRgn(a.dc, a.region);
    a.old_rop2 = SetROP2(a.dc, rop2_of(gc.function));
    return a;
}

Applied::Applied(Applied&& o) noexcept
    : pen(o.pen), brush(o.brush), region(o.region), old_pen(o.old_pen), old_brush(o.old_brush),
      old_font(o.old_font), old_rop2(o.old_rop2), dc(o.dc) {
    o.dc = nullptr;
    o.pen = nullptr;
    o.brush = nullptr;
    o.region = nullptr;
}

Applied::~Applied() {
    if (!dc) return;
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    if (old_font) SelectObject(dc, old_font);
    SelectClipRgn(dc, nullptr);
    SetROP2(dc, old_rop2);
    if (pen) DeleteObject(pen);
    if (brush) DeleteObject(brush);  // a no-op for the stock null brush
    if (region) DeleteObject(region);
}

}  // namespace bkw
