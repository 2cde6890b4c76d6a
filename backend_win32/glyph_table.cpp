// Finding the glyph table of an X font name, and a glyph in it.
#include "backend_win32/glyph_table.h"

#include <algorithm>
#include <cctype>

namespace bkw {

bool font_name_matches(const char* pattern, const char* name) {
    for (; *pattern; ++pattern, ++name) {
        if (*pattern == '*') {
            for (const char* rest = name;; ++rest) {
                if (font_name_matches(pattern + 1, rest)) return true;
                if (!*rest) return false;
            }
        }
        if (!*name) return false;
        bool same = std::tolower(static_cast<unsigned char>(*pattern)) ==
                    std::tolower(static_cast<unsigned char>(*name));
        if (*pattern != '?' && !same) return false;
    }
    return !*name;
}

// The font's own name and its ISO 8859-1 twin's.
static bool names_font(const char* pattern, const GlyphFont& font) {
    std::string latin1 = font.name;
    size_t registry = latin1.rfind("-iso10646-1");
    if (registry != std::string::npos) latin1.replace(registry, std::string::npos, "-iso8859-1");
    return font_name_matches(pattern, font.name) || font_name_matches(pattern, latin1.c_str());
}

// Field 7 of an XLFD name, its pixel size: a table stands only for a name that gives it as 13,
// since X resolves a wildcard there to whichever size sorts first.
static bool asks_13_pixels(const char* name) {
    int dashes = 0;
    for (const char* c = name; *c; ++c)
        if (*c == '-' && ++dashes == 7) return std::string(c + 1, 3) == "13-";
    return false;
}

const GlyphFont* glyph_font_named(const char* name) {
    if (!name || !asks_13_pixels(name)) return nullptr;
    for (const GlyphFont* font : {&kFixed13, &kFixed13Bold})
        if (names_font(name, *font)) return font;
    return nullptr;
}

static const uint8_t* find_rows(const GlyphFont& font, uint32_t code) {
    const uint32_t* end = font.codes + font.count;
    const uint32_t* at = std::lower_bound(font.codes, end, code);
    if (at == end || *at != code) return nullptr;
    return font.rows + size_t(at - font.codes) * size_t(font.ascent + font.descent);
}

const uint8_t* glyph_rows(const GlyphFont& font, uint32_t code) {
    const uint8_t* rows = find_rows(font, code);
    return rows ? rows : find_rows(font, font.default_code);
}

}  // namespace bkw
