// Process-wide caches in front of the display's font, text-width and colour requests, and the
// BRISK_NO_CACHE switch that bypasses all three for diagnosis. Fonts and colours obtained here are
// kept for the whole run. GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "framework/bk_xlib.h"

namespace xf {

// -1 until the first cache use decides it from BRISK_NO_CACHE ("1" or "on": 1, else 0).
int& no_cache();
// True when the three caches are bypassed; decides no_cache() on first call.
bool cache_bypassed();

using FontCache = std::map<std::pair<Display*, std::string>, XFontStruct*>;
FontCache& font_cache();

// Key: decimal font id, one NUL byte, then the text.
using TextWidthCache = std::unordered_map<std::string, int>;
TextWidthCache& text_width_cache();
constexpr std::size_t kTextWidthCacheLimit = 8192;  // emptied whole when passed at an insert

// Key: display, screen, 0xRRGGBB.
using ColorCache = std::map<std::tuple<Display*, int, uint32_t>, unsigned long>;
ColorCache& color_cache();

// Null for an empty name or a font the display cannot load (never cached, so asked again).
XFontStruct* load_font_cached(Display* display, const std::string& name);
// Pixel width of the UTF-8 `text` in `font` (each bad byte one U+FFFD); 8 pixels per character
// when `font` is null.
int text_width_cached(XFontStruct* font, const std::string& text);
// Pixel of the colour (low 8 bits of each channel); the screen's black pixel when allocation fails.
unsigned long alloc_color_cached(Display* display, int screen, int r, int g, int b);

}  // namespace xf
