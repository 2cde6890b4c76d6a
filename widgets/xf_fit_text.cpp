// Shortening a text to a pixel width, byte by byte from the end, with an ellipsis when it fits.
#include "widgets/xf_draw.h"

namespace xf {

std::string fit_text(const SStyle& style, const std::string& text, int max_width) {
    if (max_width <= 0) return "";
    auto width = [&](const std::string& s) { return text_width_cached(style.font, s); };
    if (width(text) <= max_width) return text;
    std::string rest = text;
    if (width("...") > max_width) {
        while (!rest.empty() && width(rest) > max_width) rest.pop_back();
        return rest;
    }
    while (!rest.empty() && width(rest + "...") > max_width) rest.pop_back();
    return rest + "...";
}

}  // namespace xf
