// Drawing UTF-8 text: its characters through Xlib's 16-bit text call, in the GC's font (an ISO
// 10646 font draws them as characters, its default glyph for one it lacks).
#include <vector>

#include "framework/utf8.h"
#include "widgets/xf_draw.h"

namespace xf {

void draw_text(Display* display, Drawable d, GC gc, int x, int y, const std::string& text) {
    if (text.empty()) return;
    std::vector<XChar2b> chars = bk_utf8_to_char2b(text);
    XDrawString16(display, d, gc, x, y, chars.data(), static_cast<int>(chars.size()));
}

}  // namespace xf
