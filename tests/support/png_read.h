// Test helper: decodes a PNG file with libpng into 8-bit RGB rows, to check what the program
// wrote. A test that includes this links libpng (find_package(PNG), LIBS PNG::PNG).
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

struct PngPixels {
    int width = 0;
    int height = 0;
    bool truecolour_8bit = false;  // the file itself is 8-bit RGB without alpha or palette
    std::vector<uint8_t> rgb;      // rows from the top, R G B per pixel

    // The pixel at (x, y) as 0xRRGGBB.
    uint32_t at(int x, int y) const {
        const uint8_t* p = rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
};

// Reads path into out; false with libpng's message in err when the file is not a valid PNG.
inline bool png_read_rgb(const std::string& path, PngPixels& out, std::string& err) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        err = std::string("cannot decode ") + path + ": " + image.message;
        return false;
    }
    out.truecolour_8bit = image.format == PNG_FORMAT_RGB;
    image.format = PNG_FORMAT_RGB;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
        err = std::string("cannot decode ") + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}
