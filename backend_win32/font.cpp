// Fonts: the misc-fixed 13 names drawn from their glyph tables, other X font names mapped onto a
// monospaced and a proportional Windows face, measured into an XFontStruct, kept by id with their
// HFONT.
#include "backend_win32/glyph_text.h"
#include "backend_win32/internal.h"

#include <cctype>
#include <cstdlib>

namespace bkw {

std::wstring widen(const char* text) {
    if (!text) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (n <= 0) return {};
    std::wstring out(size_t(n), L'\0');
    if (MultiByteToWideChar(CP_UTF8, 0, text, -1, &out[0], n) <= 0) return {};
    out.resize(size_t(n - 1));  // drop the terminating NUL
    return out;
}

// Field 7 of an XLFD name is PIXEL_SIZE; short names and "*" or 0 give 13 pixels.
static int pixel_size(const std::string& name) {
    int fields = 1;
    size_t field7 = std::string::npos;
    for (size_t i = 0; i < name.size(); ++i)
        if (name[i] == '-' && ++fields == 8) field7 = i + 1;
    int p = field7 == std::string::npos ? 0 : std::atoi(name.c_str() + field7);
    return p > 0 ? p : 13;
}

FontRequest map_font_name(const char* name) {
    std::string original = name ? name : "fixed";
    std::string lower = original;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    auto has = [&lower](const char* s) { return lower.find(s) != std::string::npos; };
    FontRequest r;
    r.pixels = pixel_size(original);
    bool mono = has("fixed") || has("courier") || has("mono");
    r.face = mono ? L"Consolas" : L"Tahoma";
    r.pitch_family = mono ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
    r.weight = has("bold") ? FW_BOLD : FW_NORMAL;
    // The XLFD slant letter o alone is not taken as italic.
    r.italic = has("-i-") || has("italic") || has("oblique");
    return r;
}

static HFONT create_font(const FontRequest& r) {
    // A negative height asks for a character height of that many pixels, not a cell height.
    return CreateFontW(-r.pixels, 0, 0, 0, r.weight, r.italic, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                       DWORD(r.pitch_family), r.face);
}

static XFontStruct* measure(HFONT font, bool mono) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SIZE m{};
    GetTextExtentPoint32W(dc, L"M", 1, &m);
    SelectObject(dc, old);
    DeleteDC(dc);
    auto* info = new XFontStruct{};
    info->min_char_or_byte2 = 32;
    info->max_char_or_byte2 = 255;
    info->ascent = tm.tmAscent;
    info->descent = tm.tmDescent;
    info->min_bounds.width = mono ? m.cx : tm.tmAveCharWidth;
    info->max_bounds.width = mono ? m.cx : tm.tmMaxCharWidth;
    info->min_bounds.ascent = info->max_bounds.ascent = tm.tmAscent;
    info->min_bounds.descent = info->max_bounds.descent = tm.tmDescent;
    return info;
}

}  // namespace bkw

using namespace bkw;

extern "C" {

XFontStruct* XLoadQueryFont(Display*, const char* name) {
    Lock lock(g_mu);
    if (const GlyphFont* glyphs = glyph_font_named(name)) {
        XFontStruct* info = glyph_font_info(*glyphs);
        info->fid = g_next_font++;
        g_fonts[info->fid] = FontImpl{nullptr, info, glyphs};
        return info;
    }
    FontRequest request = map_font_name(name);
    HFONT font = create_font(request);
    if (!font) return nullptr;
    XFontStruct* info = measure(font, request.pitch_family == (FIXED_PITCH | FF_MODERN));
    info->fid = g_next_font++;
    g_fonts[info->fid] = FontImpl{font, info};
    return info;
}

int XFreeFont(Display*, XFontStruct* font) {
    Lock lock(g_mu);
    if (!font) return 0;
    auto it = g_fonts.find(font->fid);
    if (it == g_fonts.end()) return 1;
    if (it->second.hfont) DeleteObject(it->second.hfont);
    delete it->second.info;
    g_fonts.erase(it);
    return 1;
}

}  // extern "C"
