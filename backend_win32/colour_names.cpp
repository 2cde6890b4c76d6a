// Named colours: a fixed table of web colour names, not the X server's colour database.
#include "backend_win32/xlib.h"

#include <cstring>

namespace {

struct NamedColour {
    const char* name;
    unsigned long value;
};

const NamedColour* find_named(const char* name) {
    static const NamedColour named[] = {
        {"black", 0x000000}, {"white", 0xffffff},  {"red", 0xff0000},    {"green", 0x00ff00},
        {"blue", 0x0000ff},  {"yellow", 0xffff00}, {"cyan", 0x00ffff},   {"magenta", 0xff00ff},
        {"gray", 0x808080},  {"grey", 0x808080},   {"orange", 0xffa500}, {"purple", 0x800080},
    };
    for (const NamedColour& c : named)
        if (std::strcmp(c.name, name) == 0) return &c;
    return nullptr;
}

// Widens each 8-bit channel to 16 bits (0xff -> 0xffff); flags are left as the caller set them.
void fill_colour(XColor* out, unsigned long v) {
    if (!out) return;
    out->pixel = v;
    out->red = static_cast<unsigned short>(((v >> 16) & 0xff) * 257);
    out->green = static_cast<unsigned short>(((v >> 8) & 0xff) * 257);
    out->blue = static_cast<unsigned short>((v & 0xff) * 257);
}

}  // namespace

extern "C" int XAllocNamedColor(Display*, Colormap, const char* name, XColor* screen_def,
                                XColor* exact_def) {
    const NamedColour* c = find_named(name ? name : "");
    fill_colour(screen_def, c ? c->value : 0);
    fill_colour(exact_def, c ? c->value : 0);
    return c ? 1 : 0;
}
