// Style manager types: colours as plain sRGB triples, resolved styles and the manager itself.
// Widgets name a style; the manager resolves the name to a copy with allocated pixels and a font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/bk_xlib.h"

// One colour, each channel 0 to 255.
struct Srgb {
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
};

// A resolved style, copied by value. A value-initialised SStyle is the empty style.
struct SStyle {
    uint32_t bg_pixel = 0;
    uint32_t active_pixel = 0;  // background while a button is pressed
    uint32_t border_pixel = 0;
    uint32_t fg_pixel = 0;
    Srgb bg;
    Srgb active;
    Srgb border;
    Srgb fg;
    bool has_rgb = false;  // the Srgb fields hold real colours (needed by the card look)
    int32_t radius = 0;
    int32_t border_width = 1;
    XFontStruct* font = nullptr;  // not owned: the font cache keeps it for the whole run
    std::string name;
};

// The registry of styles. Filled once by the application after its window exists, e.g.
//   SStyle_Manager styles;
//   styles.display = dpy; styles.window = win; styles.screen = scr; styles.gc = gc;
struct SStyle_Manager {
    std::vector<SStyle> styles;  // in registration order
    Display* display = nullptr;
    Window window = 0;
    int32_t screen = 0;
    GC gc = nullptr;
    int32_t current = 0;  // index of the fallback style

    // Registers a style with its four pixels allocated and its font loaded (falling back to
    // "fixed", then "helvetica"); when no font loads it prints why and registers nothing.
    void add_style_ex(std::string name, Srgb bg, Srgb active, Srgb border, Srgb fg, int radius,
                      int border_width, const std::string& font);
    // The first style of that name, else the fallback style, else the empty style.
    SStyle resolve(const std::string& name);
    // Makes the first style of that name the fallback; an unknown name changes nothing.
    void set_current(const std::string& name);
};
