// png_diff A.png B.png: how many pixels of two pictures of the same size differ, decoded with
// libpng. Status 0 when none differ, 1 when some do or the sizes differ, 2 when one cannot be read.
#include <cstdio>
#include <string>

#include "tests/support/png_read.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: png_diff A.png B.png\n");
        return 2;
    }
    PngPixels a, b;
    std::string err;
    if (!png_read_rgb(argv[1], a, err) || !png_read_rgb(argv[2], b, err)) {
        std::fprintf(stderr, "png_diff: %s\n", err.c_str());
        return 2;
    }
    if (a.width != b.width || a.height != b.height) {
        std::printf("sizes differ: %dx%d and %dx%d\n", a.width, a.height, b.width, b.height);
        return 1;
    }
    long differ = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) differ += a.at(x, y) != b.at(x, y);
    std::printf("%ld of %ld pixels differ\n", differ, long(a.width) * a.height);
    return differ == 0 ? 0 : 1;
}
