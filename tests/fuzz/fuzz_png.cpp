// The PNG writer on arbitrary pixels and sizes up to 256x256, always into one reused file of the
// process's temporary folder; libpng must decode the file to the very same pixels, and its size
// must be what stored deflate blocks give.
//
// Input: width - 1, height - 1, then pixel bytes (repeated to fill the image, zeros when absent).
#include <cstdint>
#include <string>
#include <vector>

#include "framework/png_writer.h"
#include "support/png_read.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::vector<uint8_t> pixels_of(const uint8_t* data, size_t size, int width, int height) {
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3, 0);
    for (size_t i = 0; size > 0 && i < rgb.size(); ++i) rgb[i] = data[i % size];
    return rgb;
}

size_t expected_file_size(int width, int height) {
    size_t filtered = size_t(height) * (1 + 3 * size_t(width));
    size_t blocks = (filtered + 65534) / 65535;
    size_t idat = 2 + blocks * 5 + filtered + 4;
    return 8 + (12 + 13) + (12 + idat) + 12;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = fuzz::temp_dir() + "/shot.png";
    int width = fuzz::take_byte(data, size) + 1;
    int height = fuzz::take_byte(data, size) + 1;
    std::vector<uint8_t> rgb = pixels_of(data, size, width, height);

    std::string err;
    FUZZ_CHECK(bk_write_png_rgb(path, width, height, rgb, err));
    FUZZ_CHECK(fuzz::read_bytes(path).size() == expected_file_size(width, height));
    PngPixels back;
    FUZZ_CHECK(png_read_rgb(path, back, err));
    FUZZ_CHECK(back.truecolour_8bit && back.width == width && back.height == height);
    FUZZ_CHECK(back.rgb == rgb);
    return 0;
}
