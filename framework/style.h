// Style manager types: colours as plain sRGB triples, resolved styles and the manager itself.
#pragma once

#include <cstdint>

// One colour, each channel 0 to 255.
struct Srgb {
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
};
