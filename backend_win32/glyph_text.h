// Text in a glyph table's font: measured by its cells and drawn pixel by pixel into a back
// buffer, as X draws a bitmap font. Never included outside backend_win32/ and its tests.
#pragma once

#include <string>

#include "backend_win32/glyph_table.h"
#include "backend_win32/internal.h"

namespace bkw {

// The XFontStruct of a glyph table: its cell's width, ascent and descent.
XFontStruct* glyph_font_info(const GlyphFont& font);

int glyph_text_width(const GlyphFont& font, const std::wstring& text);

// Draws text with its baseline at y in the GC's foreground, within the GC's clip region; only
// the glyphs' pixels change.
void draw_glyph_text(DrawableImpl& d, const _XGC& gc, const GlyphFont& font, int x, int y,
                     const std::wstring& text);

}  // namespace bkw
