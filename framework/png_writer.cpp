#include "framework/png_writer.h"

#include "framework/platform.h"
#include "framework/platform_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;

const size_t kMaxStoredBlock = 65535;

// The PNG standard's CRC-32 (reflected polynomial EDB88320), bit by bit: small and table-free.
uint32_t crc32_update(uint32_t crc, const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

uint32_t adler32(const Bytes& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

void put_be32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// One filter byte 0 ("none") before every row of width * 3 bytes.
Bytes filtered_rows(int width, int height, const std::vector<uint8_t>& rgb) {
    const size_t row = size_t(width) * 3;
    Bytes out;
    out.reserve(size_t(height) * (row + 1));
    for (int y = 0; y < height; ++y) {
        out.push_back(0);
        const uint8_t* start = rgb.data() + size_t(y) * row;
        out.insert(out.end(), start, start + row);
    }
    return out;
}

// A zlib stream (header 78 01) of stored deflate blocks of at most 65535 bytes each.
Bytes zlib_stored(const Bytes& data) {
    Bytes out = {0x78, 0x01};
    out.reserve(data.size() + data.size() / kMaxStoredBlock * 5 + 11);
    size_t pos = 0;
    do {
        const size_t len = std::min(kMaxStoredBlock, data.size() - pos);
        const bool last = pos + len == data.size();
        const uint16_t n = uint16_t(len), nlen = uint16_t(~n);
        const uint8_t head[5] = {uint8_t(last ? 1 : 0), uint8_t(n), uint8_t(n >> 8), uint8_t(nlen),
                                 uint8_t(nlen >> 8)};
        out.insert(out.end(), head, head + 5);
        out.insert(out.end(), data.begin() + pos, data.begin() + pos + len);
        pos += len;
    } while (pos < data.size());
    put_be32(out, adler32(data));
    return out;
}

// A stream that remembers the first failed write, so that the caller checks once at the end.
struct PngSink {
    std::FILE* fp = nullptr;
    int error = 0;

    void put(const uint8_t* data, size_t size) {
        if (error || size == 0) return;
        errno = 0;
        if (std::fwrite(data, 1, size, fp) != size) error = errno ? errno : EIO;
    }
    void put(const Bytes& data) { put(data.data(), data.size()); }
};

void put_chunk(PngSink& sink, const char* type, const Bytes& data) {
    Bytes head;
    put_be32(head, uint32_t(data.size()));
    head.insert(head.end(), type, type + 4);
    uint32_t crc = crc32_update(0xFFFFFFFFu, head.data() + 4, 4);
    crc = ~crc32_update(crc, data.data(), data.size());
    Bytes tail;
    put_be32(tail, crc);
    sink.put(head);
    sink.put(data);
    sink.put(tail);
}

Bytes ihdr_data(int width, int height) {
    Bytes data;
    put_be32(data, uint32_t(width));
    put_be32(data, uint32_t(height));
    // 8-bit truecolour RGB, deflate, filter method 0, no interlace
    const uint8_t rest[5] = {8, 2, 0, 0, 0};
    data.insert(data.end(), rest, rest + 5);
    return data;
}

}  // namespace

bool bk_write_png_rgb(const std::string& path, int width, int height,
                      const std::vector<uint8_t>& rgb, std::string& err) {
    bk_make_parent_dirs(path);
    BkFileOut out;
    if (!bk_file_out_open(path, out)) {
        err = "cannot write screenshot " + path;
        return false;
    }
    PngSink sink;
    sink.fp = out.fp;
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    sink.put(signature, sizeof signature);
    put_chunk(sink, "IHDR", ihdr_data(width, height));
    put_chunk(sink, "IDAT", zlib_stored(filtered_rows(width, height, rgb)));
    put_chunk(sink, "IEND", Bytes());
    // A truncated image is worse than none: the new file goes, and what the path held stays.
    if (sink.error) bk_file_out_discard(out);
    else if (!bk_file_out_commit(out, path)) sink.error = errno ? errno : EIO;
    if (!sink.error) return true;
    err = "cannot write screenshot " + path + ": " + std::strerror(sink.error);
    return false;
}
