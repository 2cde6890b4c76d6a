// Measuring and drawing text in a glyph table's font.
#include "backend_win32/glyph_text.h"

#include <vector>

namespace bkw {

XFontStruct* glyph_font_info(const GlyphFont& font) {
    auto* info = new XFontStruct{};
    info->min_char_or_byte2 = 0;
    info->max_char_or_byte2 = 255;
    info->ascent = font.ascent;
    info->descent = font.descent;
    info->min_bounds.width = info->max_bounds.width = short(font.width);
    info->min_bounds.ascent = info->max_bounds.ascent = short(font.ascent);
    info->min_bounds.descent = info->max_bounds.descent = short(font.descent);
    return info;
}

int glyph_text_width(const GlyphFont& font, const std::wstring& text) {
    return font.width * int(text.size());
}

// The rectangles that may be drawn into: the DC's clip region (the GC's, which apply_gc
// selected) within the drawable.
static std::vector<RECT> drawable_clip(HDC dc, const DrawableImpl& d) {
    const RECT whole{0, 0, d.width, d.height};
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    std::vector<RECT> rects;
    if (GetClipRgn(dc, region) != 1) {
        rects.push_back(whole);
    } else if (DWORD size = GetRegionData(region, 0, nullptr)) {
        std::vector<char> data(size);
        auto* head = reinterpret_cast<RGNDATA*>(data.data());
        if (GetRegionData(region, size, head)) {
            const RECT* r = reinterpret_cast<const RECT*>(head->Buffer);
            for (DWORD i = 0; i < head->rdh.nCount; ++i) {
                RECT piece;
                if (IntersectRect(&piece, &r[i], &whole)) rects.push_back(piece);
            }
        }
    }
    DeleteObject(region);
    return rects;
}

static bool inside(const std::vector<RECT>& rects, int x, int y) {
    for (const RECT& r : rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

void draw_glyph_text(DrawableImpl& d, const _XGC& gc, const GlyphFont& font, int x, int y,
                     const std::wstring& text) {
    Applied a = apply_gc(d, gc, false);  // for the clip region
    const std::vector<RECT> clip = drawable_clip(a.dc, d);
    GdiFlush();  // what GDI drew before is in the pixels
    const int height = font.ascent + font.descent, top = y - font.ascent;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* rows = glyph_rows(font, text[i]);
        const int left = x + int(i) * font.width;
        for (int r = 0; rows && r < height; ++r) {
            for (int c = 0; c < font.width; ++c) {
                if (!(rows[r] & (0x80 >> c)) || !inside(clip, left + c, top + r)) continue;
                d.pixels[size_t(top + r) * size_t(d.width) + size_t(left + c)] = gc.foreground;
            }
        }
    }
}

}  // namespace bkw
