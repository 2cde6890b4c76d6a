// Packing of 16-bit XColor components into 0x00RRGGBB pixels and back. No colour cells exist:
// every colour succeeds.
#include "backend_win32/internal.h"

extern "C" {

Status XAllocColor(Display*, Colormap, XColor* color) {
    if (!color) return 0;
    unsigned long r = color->red >> 8, g = color->green >> 8, b = color->blue >> 8;
    color->pixel = r << 16 | g << 8 | b;
    return 1;
}

// An 8-bit channel c reads back as c * 257, so 0xff gives 0xffff.
int XQueryColor(Display*, Colormap, XColor* color) {
    if (!color) return 0;
    color->red = static_cast<unsigned short>(((color->pixel >> 16) & 0xff) * 257);
    color->green = static_cast<unsigned short>(((color->pixel >> 8) & 0xff) * 257);
    color->blue = static_cast<unsigned short>((color->pixel & 0xff) * 257);
    return 1;
}

}  // extern "C"
