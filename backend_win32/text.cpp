// Measuring and drawing UTF-8 text with GDI's wide-character calls; y is the baseline, as in X.
#include "backend_win32/internal.h"

#include <string>

using namespace bkw;

extern "C" {

int XTextWidth(XFontStruct* font, const char* string, int count) {
    Lock lock(g_mu);
    if (!font || !string || count <= 0) return 0;
    auto it = g_fonts.find(font->fid);
    if (it == g_fonts.end()) return count * font->max_bounds.width;
    // The input need not be NUL-terminated; widen stops at an embedded NUL.
    std::wstring text = widen(std::string(string, size_t(count)).c_str());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, it->second.hfont);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);
    SelectObject(dc, old);
    DeleteDC(dc);
    return extent.cx;
}

// Text is drawn transparently: no background box, and the GC's raster op does not apply.
int XDrawString(Display*, Drawable d, GC gc, int x, int y, const char* string, int length) {
    Lock lock(g_mu);
    DrawableImpl* target;
    _XGC* g;
    if (!string || length < 0 || !resolve(d, gc, target, g)) return 0;
    std::wstring text = widen(std::string(string, size_t(length)).c_str());
    Applied a = apply_gc(*target, *g, false);
    SetTextAlign(a.dc, TA_BASELINE);
    TextOutW(a.dc, x, y, text.c_str(), int(text.size()));
    return 1;
}

int XDrawImageString(Display* display, Drawable d, GC gc, int x, int y, const char* string,
                     int length) {
    return XDrawString(display, d, gc, x, y, string, length);
}

}  // extern "C"
