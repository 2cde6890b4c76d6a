"""Turns bitmap fonts of the X server's font folder into a C++ glyph table for the Windows
backend, so that its window draws the same glyphs, widths and rows as X does.

Usage: pcf_glyph_table.py FONTS_DIR OUT.cpp NAME=XLFD_PATTERN...

Each pattern is resolved as the X server resolves a font name: among the names of FONTS_DIR's
fonts.dir that match it (case-insensitive, "*" for any run and "?" for any one character), the
first in sorted order. The font must be a character-cell font (PCF, gzip-compressed or not). The
table holds every glyph the font has: its code (byte1 * 256 + byte2, the ISO 10646 code point for
an iso10646-1 font) and one byte per row of its cell, bit 7 the leftmost pixel.
"""
import fnmatch
import gzip
import os
import struct
import sys

PROPERTIES, ACCELERATORS, METRICS, BITMAPS = 1, 2, 4, 8
BDF_ENCODINGS, BDF_ACCELERATORS = 32, 256
COMPRESSED_METRICS = 0x100


def fail(message):
    sys.exit("pcf_glyph_table.py: " + message)


def resolve(fonts_dir, pattern):
    """The file of the first font name, in sorted order, that matches the pattern."""
    with open(os.path.join(fonts_dir, "fonts.dir"), encoding="latin-1") as f:
        entries = [line.split(None, 1) for line in f.read().splitlines()[1:]]
    matches = sorted((name.strip().lower(), file) for file, name in
                     (e for e in entries if len(e) == 2)
                     if fnmatch.fnmatchcase(name.strip().lower(), pattern.lower()))
    if not matches:
        fail("no font in %s/fonts.dir matches %s" % (fonts_dir, pattern))
    return matches[0][0], os.path.join(fonts_dir, matches[0][1])


class Table:
    """One table of a PCF file: its format word decides the byte order of what follows."""

    def __init__(self, data, offset):
        self.data = data
        self.format = struct.unpack_from("<i", data, offset)[0]
        self.big = bool(self.format & 4)
        self.pos = offset + 4

    def read(self, code):
        value = struct.unpack_from((">" if self.big else "<") + code, self.data, self.pos)
        self.pos += struct.calcsize(code)
        return value if len(value) > 1 else value[0]


def tables(data):
    if data[:4] != b"\x01fcp":
        fail("not a PCF font")
    count = struct.unpack_from("<i", data, 4)[0]
    found = {}
    for i in range(count):
        kind, _, _, offset = struct.unpack_from("<iiii", data, 8 + 16 * i)
        found[kind] = offset
    return found


def metrics(t, compressed):
    if compressed:
        left, right, width, ascent, descent = (b - 0x80 for b in t.read("5B"))
    else:
        left, right, width, ascent, descent, _ = t.read("6h")
    return left, right, width, ascent, descent


def font_ascent_descent(data, found):
    t = Table(data, found.get(BDF_ACCELERATORS, found.get(ACCELERATORS)))
    t.read("8B")
    return t.read("i"), t.read("i")


def glyph_metrics(data, found):
    t = Table(data, found[METRICS])
    compressed = bool(t.format & COMPRESSED_METRICS)
    count = t.read("h" if compressed else "i")
    return [metrics(t, compressed) for _ in range(count)]


def glyph_bitmaps(data, found, all_metrics):
    """Each glyph's rows as lists of 0/1 pixels, ink box only."""
    t = Table(data, found[BITMAPS])
    pad = 1 << (t.format & 3)
    unit = 1 << ((t.format >> 4) & 3)
    msb_bits = bool(t.format & 8)
    count = t.read("i")
    offsets = [t.read("i") for _ in range(count)]
    t.read("4i")
    start = t.pos
    glyphs = []
    for index, (left, right, _, ascent, descent) in enumerate(all_metrics):
        width, height = right - left, ascent + descent
        stride = ((width + 7) // 8 + pad - 1) // pad * pad
        rows = []
        for r in range(height):
            row = bytearray(data[start + offsets[index] + r * stride:
                                 start + offsets[index] + (r + 1) * stride])
            if t.big != msb_bits and unit > 1:  # bytes of a scan unit in the bits' order
                for u in range(0, len(row), unit):
                    row[u:u + unit] = row[u:u + unit][::-1]
            bits = []
            for byte in row:
                order = range(7, -1, -1) if msb_bits else range(8)
                bits.extend((byte >> b) & 1 for b in order)
            rows.append(bits[:width])
        glyphs.append(rows)
    return glyphs


def encodings(data, found):
    """(code, glyph index) of every encoded glyph, and the default character."""
    t = Table(data, found[BDF_ENCODINGS])
    min2, max2, min1, max1, default = t.read("5h")
    codes = []
    for byte1 in range(min1, max1 + 1):
        for byte2 in range(min2, max2 + 1):
            index = t.read("H")
            if index != 0xFFFF:
                codes.append((byte1 * 256 + byte2, index))
    return codes, default


def cell_rows(glyph, m, ascent, cell_width, cell_height):
    """The glyph drawn at its place in the cell: one byte per row, bit 7 leftmost."""
    left, _, _, glyph_ascent, _ = m
    rows = [0] * cell_height
    for r, bits in enumerate(glyph):
        y = ascent - glyph_ascent + r
        for c, bit in enumerate(bits):
            x = left + c
            if bit and 0 <= y < cell_height and 0 <= x < cell_width:
                rows[y] |= 0x80 >> x
    return rows


def load(path):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rb") as f:
        data = f.read()
    found = tables(data)
    for kind in (METRICS, BITMAPS, BDF_ENCODINGS):
        if kind not in found:
            fail("%s lacks table %d" % (path, kind))
    ascent, descent = font_ascent_descent(data, found)
    all_metrics = glyph_metrics(data, found)
    widths = {m[2] for m in all_metrics}
    if len(widths) != 1 or widths.pop() > 8:
        fail("%s is not a character-cell font of at most 8 pixels" % path)
    cell_width = all_metrics[0][2]
    glyphs = glyph_bitmaps(data, found, all_metrics)
    codes, default = encodings(data, found)
    cells = [(code, cell_rows(glyphs[i], all_metrics[i], ascent, cell_width, ascent + descent))
             for code, i in sorted(codes)]
    return cell_width, ascent, descent, default, cells


def emit(name, xlfd, path, font):
    width, ascent, descent, default, cells = font
    out = ["// %s: %s (%s)" % (name, xlfd, os.path.basename(path)),
           "static const uint32_t %s_codes[] = {" % name]
    for i in range(0, len(cells), 10):
        out.append("    " + " ".join("0x%x," % c for c, _ in cells[i:i + 10]))
    out.append("};")
    out.append("static const uint8_t %s_rows[] = {" % name)
    for _, rows in cells:
        out.append("    " + " ".join("0x%02x," % r for r in rows))
    out.append("};")
    out.append('extern const GlyphFont %s = {%d, %d, %d, 0x%x, %d, %s_codes, %s_rows, "%s"};' %
               (name, width, ascent, descent, default, len(cells), name, name, xlfd))
    return "\n".join(out)


def main():
    if len(sys.argv) < 4:
        fail("usage: pcf_glyph_table.py FONTS_DIR OUT.cpp NAME=XLFD_PATTERN...")
    fonts_dir, out_path = sys.argv[1], sys.argv[2]
    parts = ["// Made at build time by cmake/pcf_glyph_table.py from the installed X fonts.",
             '#include "backend_win32/glyph_table.h"', "", "namespace bkw {", ""]
    for arg in sys.argv[3:]:
        name, pattern = arg.split("=", 1)
        xlfd, path = resolve(fonts_dir, pattern)
        parts += [emit(name, xlfd, path, load(path)), ""]
    parts.append("}  // namespace bkw")
    with open(out_path + ".tmp", "w") as f:
        f.write("\n".join(parts) + "\n")
    os.replace(out_path + ".tmp", out_path)


main()
