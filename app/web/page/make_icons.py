#!/usr/bin/env python3
"""Draws the home-screen icons (the same picture as icon.svg) as PNG files.

Phones want PNG icons for install; drawing them here keeps binary art out of the repository.
Usage: make_icons.py OUT_DIR SIZE [SIZE ...]
"""
import struct
import sys
import zlib

SKY = (0x4A, 0xA8, 0xE8)
TRACK = (0xEE, 0xF4, 0xF8)
SMASHER = (0xFF, 0x5A, 0x4A)
RUNNER = (0x2A, 0x62, 0xE0)


def colour_at(x, y):
    """Colour of the icon at (x, y) in the 512 x 512 design space."""
    # Runner: head and rounded body.
    if (x - 256) ** 2 + (y - 178) ** 2 <= 40 ** 2:
        return RUNNER
    if 222 <= x <= 290 and 214 <= y <= 310:
        cy = min(max(y, 248), 276)
        if (x - 256) ** 2 + (y - cy) ** 2 <= 34 ** 2:
            return RUNNER
    if (x - 256) ** 2 + (y - 330) ** 2 <= 62 ** 2:
        return SMASHER
    # Track: a trapezoid narrowing towards the horizon.
    if 150 <= y <= 512:
        t = (y - 150) / (512 - 150)
        left = 208 + (96 - 208) * t
        right = 304 + (416 - 304) * t
        if left <= x <= right:
            return TRACK
    return SKY


def render(size):
    samples = ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75))
    scale = 512.0 / size
    rows = bytearray()
    for py in range(size):
        rows.append(0)  # PNG filter: none
        for px in range(size):
            r = g = b = 0
            for sx, sy in samples:
                c = colour_at((px + sx) * scale, (py + sy) * scale)
                r += c[0]
                g += c[1]
                b += c[2]
            rows.extend((r // 4, g // 4, b // 4))
    return bytes(rows)


def indexed(size, rgb_rows):
    """The same rows as palette indices, or None past 256 colours.

    The picture has four colours and their edge blends, so one byte a pixel instead of three
    makes the icons about a third of the size."""
    palette = {}
    rows = bytearray()
    stride = 1 + 3 * size
    for py in range(size):
        row = rgb_rows[py * stride + 1:(py + 1) * stride]
        rows.append(0)
        for px in range(size):
            c = bytes(row[3 * px:3 * px + 3])
            index = palette.setdefault(c, len(palette))
            if index > 255:
                return None
            rows.append(index)
    return b"".join(palette.keys()), bytes(rows)


def png(size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    palette_rows = indexed(size, pixels)
    if palette_rows:
        palette, rows = palette_rows
        header = struct.pack(">IIBBBBB", size, size, 8, 3, 0, 0, 0)
        body = chunk(b"PLTE", palette) + chunk(b"IDAT", zlib.compress(rows, 9))
    else:
        header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
        body = chunk(b"IDAT", zlib.compress(pixels, 9))
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + body + chunk(b"IEND", b"")


def main(argv):
    if len(argv) < 3:
        print("usage: make_icons.py OUT_DIR SIZE [SIZE ...]", file=sys.stderr)
        return 2
    out_dir = argv[1]
    for text in argv[2:]:
        size = int(text)
        with open(f"{out_dir}/icon-{size}.png", "wb") as f:
            f.write(png(size, render(size)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
