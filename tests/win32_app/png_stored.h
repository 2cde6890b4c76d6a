// Reads back the PNGs that the framework writes: 8-bit RGB, filter 0 on every row, and a zlib
// stream of stored deflate blocks, which needs no decompressor. Anything else is refused.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace win32_app {

// read_png walks the chunks of a file, takes the size from IHDR and joins the IDAT data, which
// inflate_stored unpacks into rows for RgbImage. A failure returns false with the reason in err,
// perhaps after the image was partly filled, so its contents count only after true. Rows are
// appended to rgb, so the image passed in must start empty.
struct RgbImage {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3
    // Needs x below width and y below height. Bytes 255, 128, 0 give 0xFF8000.
    uint32_t pixel(uint32_t x, uint32_t y) const {
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

inline uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Concatenates the payloads of the stored blocks after the two-byte zlib header.
inline bool inflate_stored(const std::vector<uint8_t>& z, std::vector<uint8_t>& out,
                           std::string& err) {
    size_t at = 2;
    for (bool last = false; !last;) {
        if (at + 5 > z.size()) return err = "zlib stream ends early", false;
        last = z[at] & 1;
        if ((z[at] >> 1) & 3) return err = "not a stored deflate block", false;
        // The length is little-endian, unlike PNG's own numbers: bytes 0x34, 0x12 mean 0x1234. Its
        // complement fills the other two of the five header bytes.
        size_t len = z[at + 1] | size_t(z[at + 2]) << 8;
        at += 5;
        if (at + len > z.size()) return err = "stored block runs past the end", false;
        out.insert(out.end(), z.begin() + long(at), z.begin() + long(at + len));
        at += len;
    }
    return true;
}

inline bool read_png(const std::string& path, RgbImage& image, std::string& err) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 33 bytes are the signature (8) and a whole IHDR chunk (25).
    if (f.size() < 33 || !std::equal(kSignature, kSignature + 8, f.begin()))
        return err = "not a PNG file: " + path, false;
    std::vector<uint8_t> z;
    for (size_t at = 8; at + 12 <= f.size();) {
        uint32_t len = be32(&f[at]);
        std::string type(f.begin() + long(at + 4), f.begin() + long(at + 8));
        const uint8_t* data = &f[at + 8];
        if (type == "IHDR") {
            image.width = be32(data);
            image.height = be32(data + 4);
            if (data[8] != 8 || data[9] != 2) return err = "not 8-bit RGB", false;
        }
        // A stored block may straddle two IDAT chunks, so they are joined before unpacking.
        if (type == "IDAT") z.insert(z.end(), data, data + len);
        at += 12 + size_t(len);
    }
    std::vector<uint8_t> rows;
    if (!inflate_stored(z, rows, err)) return false;
    // One filter byte precedes the pixels: width 2 gives 7.
    size_t stride = size_t(image.width) * 3 + 1;
    // This equality keeps the row offsets below within rows.
    if (rows.size() != stride * image.height) return err = "wrong amount of pixel data", false;
    for (uint32_t y = 0; y < image.height; ++y) {
        if (rows[y * stride] != 0) return err = "a row filter other than none", false;
        image.rgb.insert(image.rgb.end(), rows.begin() + long(y * stride + 1),
                         rows.begin() + long((y + 1) * stride));
    }
    return true;
}

}  // namespace win32_app
