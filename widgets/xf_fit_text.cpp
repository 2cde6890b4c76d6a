// Shortening a text to a pixel width, character by character from the end, with an ellipsis when
// it fits.
#include "framework/utf8.h"
#include "widgets/xf_draw.h"

namespace {

void drop_last_char(std::string& s) { s.resize(size_t(bk_utf8_prev(s, int(s.size())))); }

}  // namespace

namespace xf {

std::string fit_text(const SStyle& style, const std::string& text, int max_width) {
    if (max_width <= 0) return "";
    auto width = [&](const std::string& s) { return text_width_cached(style.font, s); };
    if (width(text) <= max_width) return text;
    std::string rest = text;
    if (width("...") > max_width) {
        while (!rest.empty() && width(rest) > max_width) drop_last_char(rest);
        return rest;
    }
    while (!rest.empty() && width(rest + "...") > max_width) drop_last_char(rest);
    return rest + "...";
}

}  // namespace xf
