// The X server's misc-fixed 13 bitmap fonts as tables made at build time from the installed PCF
// files (cmake/pcf_glyph_table.py), so that the window's text has the glyphs, widths and rows it
// has under X. Never included outside backend_win32/ and its tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bkw {

// A character-cell font: every glyph is `width` pixels wide and ascent + descent rows high, one
// byte a row (bit 7 the leftmost pixel), in `rows` at 13 bytes a glyph in the order of `codes`
// (sorted code points).
struct GlyphFont {
    int width, ascent, descent;
    uint32_t default_code;  // drawn for a code the font lacks
    size_t count;
    const uint32_t* codes;
    const uint8_t* rows;
    const char* name;  // the X font name the table was made from
};

extern const GlyphFont kFixed13, kFixed13Bold;

// The table an X font name (with X's "*" and "?", and the pixel size 13 given) stands for, or
// null: the ISO 10646 fonts by their names, and their ISO 8859-1 twins, which draw the same pixels
// for the codes they have.
const GlyphFont* glyph_font_named(const char* name);

// The rows of code's glyph: the default character's when the font lacks it, null when it lacks
// that too (an empty cell).
const uint8_t* glyph_rows(const GlyphFont& font, uint32_t code);

// True when `name` matches the X font name `pattern`, ignoring case.
bool font_name_matches(const char* pattern, const char* name);

}  // namespace bkw
