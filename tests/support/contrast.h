// WCAG 2 relative luminance and contrast ratio of 0xRRGGBB colours, for the readability checks.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace support {

inline double luminance(uint32_t rgb) {
    auto lin = [](uint32_t v) {
        double s = double(v & 255) / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(rgb >> 16) + 0.7152 * lin(rgb >> 8) + 0.0722 * lin(rgb);
}

// From 1 (the same luminance) to 21 (black on white); AA asks 4.5 for text.
inline double contrast(uint32_t a, uint32_t b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace support
