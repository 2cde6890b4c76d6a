#include "framework/style.h"

#include <cstdio>

#include "framework/xf_cache.h"

namespace {

XFontStruct* load_with_fallbacks(Display* display, const std::string& font) {
    for (const char* name : {font.c_str(), "fixed", "helvetica"}) {
        if (XFontStruct* f = xf::load_font_cached(display, name)) return f;
    }
    return nullptr;
}

uint32_t pixel_of(const SStyle_Manager& m, Srgb c) {
    return static_cast<uint32_t>(xf::alloc_color_cached(m.display, m.screen, c.r, c.g, c.b));
}

}  // namespace

void SStyle_Manager::add_style_ex(std::string name, Srgb bg, Srgb active, Srgb border, Srgb fg,
                                  int radius, int border_width, const std::string& font) {
    SStyle s;
    s.name = std::move(name);
    s.radius = radius;
    s.border_width = border_width;
    s.has_rgb = true;
    s.bg = bg;
    s.active = active;
    s.border = border;
    s.fg = fg;
    s.bg_pixel = pixel_of(*this, bg);
    s.active_pixel = pixel_of(*this, active);
    s.border_pixel = pixel_of(*this, border);
    s.fg_pixel = pixel_of(*this, fg);
    s.font = load_with_fallbacks(display, font);
    if (!s.font) {
        std::printf("Failed to load any font (tried: %s%sfixed, helvetica)\n", font.c_str(),
                    font.empty() ? "" : ", ");
        return;
    }
    styles.push_back(std::move(s));
}

SStyle SStyle_Manager::resolve(const std::string& name) {
    if (!name.empty()) {
        for (const SStyle& s : styles)
            if (s.name == name) return s;
    }
    if (styles.empty()) return SStyle{};
    if (current < 0 || current >= static_cast<int32_t>(styles.size())) current = 0;
    return styles[current];
}

void SStyle_Manager::set_current(const std::string& name) {
    for (size_t i = 0; i < styles.size(); ++i) {
        if (styles[i].name == name) {
            current = static_cast<int32_t>(i);
            return;
        }
    }
}
