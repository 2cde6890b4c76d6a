// The framework's only image writer: RGB pixels to a PNG file of stored (uncompressed) deflate
// blocks, with its own CRC-32 and Adler-32, so that no compression library is needed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes width x height pixels (rows from the top, three bytes R, G, B per pixel) to path,
// creating missing parent directories. The image goes into a new file beside path that then
// replaces what path names (a symbolic link itself, never its target); a device there is written
// in place. False with a complete message in err; nothing at path changed.
bool bk_write_png_rgb(const std::string& path, int width, int height,
                      const std::vector<uint8_t>& rgb, std::string& err);
