#!/usr/bin/env python3
"""Draws the application icon, a rouble sign on a gold coin, from one
drawing (the shapes below, on a 32 x 32 grid) and writes:

- rublemer.ico: the Windows icon embedded as "MAINICON", one 32 x 32 image
  of 16 colours (4 bits per pixel, the standard 16-colour palette) with a
  1-bit transparency mask, each pixel taken at its centre;
- icons/hicolor/NxN/apps/rublemer.png for N in 16, 24, 32, 48, 64, 128, 256: the
  same shapes and colours, smoothed by sampling every pixel 8 x 8 times;
- icons/hicolor/scalable/apps/rublemer.svg: the same shapes as vector paths.

    tools/make-icon.py [RESOURCES]  (default: resources)
"""
import math
import os
import pathlib
import struct
import sys
import zlib

SIZE = 32
ICON_NAME = "rublemer"  # installed under the application ID
MENU_SIZES = (16, 24, 32, 48, 64, 128, 256)
SAMPLES = 8  # per pixel and direction in the smoothed PNGs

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
    return colour_at_point(px + 0.5, py + 0.5)


def colour_at_point(x, y):
    """The drawing's colour at a point of the 32 x 32 grid."""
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


def smooth_pixels(size):
    """Rows of (r, g, b, a) at size x size pixels, each the mean of
    SAMPLES x SAMPLES points of the drawing (colours weighted by coverage)."""
    scale = SIZE / size
    offsets = [(i + 0.5) / SAMPLES for i in range(SAMPLES)]
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = covered = 0
            for oy in offsets:
                for ox in offsets:
                    p = colour_at_point((px + ox) * scale, (py + oy) * scale)
                    if p is TRANSPARENT:
                        continue
                    pr, pg, pb = PALETTE[p]
                    r, g, b, covered = r + pr, g + pg, b + pb, covered + 1
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / covered), round(g / covered), round(b / covered),
                            round(255 * covered / SAMPLES ** 2)))
        rows.append(row)
    return rows


def rgba_png_bytes(rows):
    """An 8-bit RGBA PNG of rows of (r, g, b, a)."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    data = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(data, 9)) + chunk(b"IEND", b""))


def svg_text():
    """The drawing as SVG, painted bottom up: rim, face, ring, glint, sign."""
    def hex_colour(index):
        return "#%02x%02x%02x" % PALETTE[index]

    def disc(radius, colour):
        return f'<circle cx="{CENTRE:g}" cy="{CENTRE:g}" r="{radius:g}" fill="{hex_colour(colour)}"/>'

    def point(radius, degrees):
        a = math.radians(degrees)
        return f"{CENTRE + radius * math.cos(a):.4f} {CENTRE + radius * math.sin(a):.4f}"

    def d_shape(left, top, bottom, centre_x):
        radius = (bottom - top) / 2
        return (f"M{left:g} {top:g}H{centre_x:g}A{radius:g} {radius:g} 0 0 1 {centre_x:g} {bottom:g}"
                f"H{left:g}Z")

    ring_mid, ring_width = (RING_OUTER + RING_INNER) / 2, RING_OUTER - RING_INNER
    glint = (f"M{point(RING_OUTER, -165)}A{RING_OUTER:g} {RING_OUTER:g} 0 0 1 {point(RING_OUTER, -105)}"
             f"L{point(RIM_INNER, -105)}A{RIM_INNER:g} {RIM_INNER:g} 0 0 0 {point(RIM_INNER, -165)}Z")
    bowl = d_shape(11.0, 7.0, 18.0, 18.0) + d_shape(14.5, 10.0, 15.0, 18.0)
    maroon = hex_colour(MAROON)
    parts = [
        disc(COIN_RADIUS, OLIVE),
        disc(RIM_INNER, YELLOW),
        f'<circle cx="{CENTRE:g}" cy="{CENTRE:g}" r="{ring_mid:g}" fill="none" '
        f'stroke="{hex_colour(OLIVE)}" stroke-width="{ring_width:g}"/>',
        f'<path d="{glint}" fill="{hex_colour(WHITE)}"/>',
        f'<path d="{bowl}" fill="{maroon}" fill-rule="evenodd"/>',
        f'<rect x="11" y="7" width="3.5" height="18" fill="{maroon}"/>',
        f'<rect x="8" y="19.5" width="12" height="2.5" fill="{maroon}"/>',
    ]
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
            f'viewBox="0 0 {SIZE} {SIZE}">\n'
            + "".join(f"  {p}\n" for p in parts) + "</svg>\n")


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def main():
    resources = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "resources")
    pixels = [[colour_at(x, y) for x in range(SIZE)] for y in range(SIZE)]
    write(resources / "rublemer.ico", ico_bytes(pixels))
    hicolor = resources / "icons" / "hicolor"
    for size in MENU_SIZES:
        write(hicolor / f"{size}x{size}" / "apps" / f"{ICON_NAME}.png",
              rgba_png_bytes(smooth_pixels(size)))
    write(hicolor / "scalable" / "apps" / f"{ICON_NAME}.svg", svg_text().encode())


if __name__ == "__main__":
    main()
