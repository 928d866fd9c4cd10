#!/usr/bin/env python3
"""Draws the application icon, a rouble sign on a gold coin, and writes it
as a Windows icon file: one 32 x 32 image of 16 colours (4 bits per pixel,
the standard 16-colour palette) with a 1-bit transparency mask; and the
same picture as a PNG for the desktop's application menu.

    tools/make-icon.py [ICO [PNG]]  (default: resources/rublemer.ico, resources/rublemer.png)
"""
import math
import pathlib
import struct
import sys
import zlib

SIZE = 32

# The standard 16-colour palette, as red, green, blue.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
MAROON, OLIVE, YELLOW, WHITE = 1, 3, 11, 15
TRANSPARENT = None

CENTRE = 16.0
COIN_RADIUS = 15.4
RIM_INNER = 14.2
RING_OUTER, RING_INNER = 13.0, 12.1


def in_box(x, y, left, top, right, bottom):
    return left <= x < right and top <= y < bottom


def in_d_shape(x, y, left, top, bottom, centre_x):
    """A rectangle from `left` to `centre_x` closed on the right by a half disc."""
    radius = (bottom - top) / 2
    centre_y = top + radius
    if in_box(x, y, left, top, centre_x, bottom):
        return True
    return x >= centre_x and math.hypot(x - centre_x, y - centre_y) < radius


def in_rouble_sign(x, y):
    stem = in_box(x, y, 11.0, 7.0, 14.5, 25.0)
    bowl = in_d_shape(x, y, 11.0, 7.0, 18.0, 18.0) and not in_d_shape(x, y, 14.5, 10.0, 15.0, 18.0)
    bar = in_box(x, y, 8.0, 19.5, 20.0, 22.0)
    return stem or bowl or bar


def colour_at(px, py):
    x, y = px + 0.5, py + 0.5
    d = math.hypot(x - CENTRE, y - CENTRE)
    if d > COIN_RADIUS:
        return TRANSPARENT
    if d > RIM_INNER:
        return OLIVE
    if in_rouble_sign(x, y):
        return MAROON
    if RING_INNER < d <= RING_OUTER:
        return OLIVE
    # A glint on the upper left of the coin's face.
    angle = math.degrees(math.atan2(y - CENTRE, x - CENTRE))
    if RING_OUTER < d <= RIM_INNER and -165 <= angle <= -105:
        return WHITE
    return YELLOW


def ico_bytes(pixels):
    """pixels: rows top to bottom of palette indexes or TRANSPARENT."""
    xor_rows, and_rows = [], []
    for row in reversed(pixels):  # bitmaps are stored bottom-up
        indexes = [0 if p is TRANSPARENT else p for p in row]
        xor_rows.append(bytes((indexes[i] << 4) | indexes[i + 1] for i in range(0, SIZE, 2)))
        mask = 0
        for p in row:
            mask = (mask << 1) | (1 if p is TRANSPARENT else 0)
        and_rows.append(mask.to_bytes(SIZE // 8, "big"))
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    image_bytes = b"".join(xor_rows) + b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 4, 0, len(image_bytes), 0, 0, 16, 0)
    image = header + palette + image_bytes
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def png_bytes(pixels):
    """The same pixels as an 8-bit RGBA PNG, transparent where the mask is."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(
        b"\0" + b"".join(bytes((0, 0, 0, 0)) if p is TRANSPARENT else bytes(PALETTE[p] + (255,))
                         for p in row)
        for row in pixels)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def main():
    ico = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "resources/rublemer.ico")
    png = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else "resources/rublemer.png")
    pixels = [[colour_at(x, y) for x in range(SIZE)] for y in range(SIZE)]
    ico.write_bytes(ico_bytes(pixels))
    png.write_bytes(png_bytes(pixels))


if __name__ == "__main__":
    main()
