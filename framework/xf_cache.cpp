#include "framework/xf_cache.h"

#include <cstdlib>
#include <cstring>

#include "framework/utf8.h"

namespace xf {

int& no_cache() {
    static int state = -1;
    return state;
}

bool cache_bypassed() {
    int& state = no_cache();
    if (state < 0) {
        const char* v = std::getenv("BRISK_NO_CACHE");
        state = v && (std::strcmp(v, "1") == 0 || std::strcmp(v, "on") == 0) ? 1 : 0;
    }
    return state == 1;
}

FontCache& font_cache() {
    static FontCache cache;
    return cache;
}

TextWidthCache& text_width_cache() {
    static TextWidthCache cache;
    return cache;
}

ColorCache& color_cache() {
    static ColorCache cache;
    return cache;
}

XFontStruct* load_font_cached(Display* display, const std::string& name) {
    if (name.empty()) return nullptr;
    bool caching = !cache_bypassed();
    auto key = std::make_pair(display, name);
    if (caching) {
        auto it = font_cache().find(key);
        if (it != font_cache().end()) return it->second;
    }
    XFontStruct* font = XLoadQueryFont(display, name.c_str());
    if (font && caching) font_cache()[key] = font;
    return font;
}

namespace {

// The width of the text's characters, through the font's 16-bit metrics.
int measure(XFontStruct* font, const std::string& text) {
    std::vector<XChar2b> chars = bk_utf8_to_char2b(text);
    return XTextWidth16(font, chars.data(), static_cast<int>(chars.size()));
}

}  // namespace

int text_width_cached(XFontStruct* font, const std::string& text) {
    if (!font) return 8 * bk_utf8_count(text);
    if (cache_bypassed()) return measure(font, text);
    // The NUL keeps font 1 with "23" apart from font 12 with "3".
    std::string key = std::to_string(font->fid);
    key.push_back('\0');
    key += text;
    TextWidthCache& cache = text_width_cache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    int width = measure(font, text);
    if (cache.size() > kTextWidthCacheLimit) cache.clear();
    cache.emplace(std::move(key), width);
    return width;
}

unsigned long alloc_color_cached(Display* display, int screen, int r, int g, int b) {
    uint32_t rgb = uint32_t(r & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF);
    auto key = std::make_tuple(display, screen, rgb);
    bool caching = !cache_bypassed();
    if (caching) {
        auto it = color_cache().find(key);
        if (it != color_cache().end()) return it->second;
    }
    XColor color{};
    color.red = static_cast<unsigned short>((r & 0xFF) << 8);
    color.green = static_cast<unsigned short>((g & 0xFF) << 8);
    color.blue = static_cast<unsigned short>((b & 0xFF) << 8);
    if (!XAllocColor(display, BKXDefaultColormap(display, screen), &color))
        return BKXBlackPixel(display, screen);
    if (caching) color_cache()[key] = color.pixel;
    return color.pixel;
}

}  // namespace xf
