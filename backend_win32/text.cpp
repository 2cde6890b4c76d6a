// Measuring and drawing text, from a glyph table or with GDI's wide-character calls: UTF-8 for
// the 8-bit calls, UCS-2 for the 16-bit ones; y is the baseline, as in X.
#include "backend_win32/glyph_text.h"
#include "backend_win32/internal.h"

#include <string>

using namespace bkw;

namespace {

int text_extent(XFontStruct* font, const std::wstring& text, int count) {
    auto it = g_fonts.find(font->fid);
    if (it == g_fonts.end()) return count * font->max_bounds.width;
    if (it->second.glyphs) return glyph_text_width(*it->second.glyphs, text);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, it->second.hfont);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);
    SelectObject(dc, old);
    DeleteDC(dc);
    return extent.cx;
}

// Text is drawn transparently: no background box, and the GC's raster op does not apply.
int draw_wide(Drawable d, GC gc, int x, int y, const std::wstring& text) {
    DrawableImpl* target;
    _XGC* g;
    if (!resolve(d, gc, target, g)) return 0;
    auto font = g_fonts.find(g->font);
    if (font != g_fonts.end() && font->second.glyphs) {
        draw_glyph_text(*target, *g, *font->second.glyphs, x, y, text);
        return 1;
    }
    Applied a = apply_gc(*target, *g, false);
    SetTextAlign(a.dc, TA_BASELINE);
    TextOutW(a.dc, x, y, text.c_str(), int(text.size()));
    return 1;
}

std::wstring wide_of(const XChar2b* string, int count) {
    std::wstring text;
    for (int i = 0; i < count; ++i) text += wchar_t(string[i].byte1 << 8 | string[i].byte2);
    return text;
}

}  // namespace

extern "C" {

int XTextWidth(XFontStruct* font, const char* string, int count) {
    Lock lock(g_mu);
    if (!font || !string || count <= 0) return 0;
    // The input need not be NUL-terminated; widen stops at an embedded NUL.
    return text_extent(font, widen(std::string(string, size_t(count)).c_str()), count);
}

int XTextWidth16(XFontStruct* font, const XChar2b* string, int count) {
    Lock lock(g_mu);
    if (!font || !string || count <= 0) return 0;
    return text_extent(font, wide_of(string, count), count);
}

int XDrawString(Display*, Drawable d, GC gc, int x, int y, const char* string, int length) {
    Lock lock(g_mu);
    if (!string || length < 0) return 0;
    return draw_wide(d, gc, x, y, widen(std::string(string, size_t(length)).c_str()));
}

int XDrawString16(Display*, Drawable d, GC gc, int x, int y, const XChar2b* string, int length) {
    Lock lock(g_mu);
    if (!string || length < 0) return 0;
    return draw_wide(d, gc, x, y, wide_of(string, length));
}

int XDrawImageString(Display* display, Drawable d, GC gc, int x, int y, const char* string,
                     int length) {
    return XDrawString(display, d, gc, x, y, string, length);
}

}  // extern "C"
