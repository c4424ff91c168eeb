#!/usr/bin/env python3
"""Draws the application icon: a page of text lines with one line pulled out in amber.

Writes resources/quarrow.svg (the scalable desktop icon), resources/quarrow.png (window icon, 64 px) and
resources/icons/quarrow-<N>.png (the desktop's fixed sizes) from the same shapes, using only the standard
library, so the icon can be redrawn on any machine.
"""
import struct
import zlib
from pathlib import Path

SIZE = 64
# (x, y, w, h, rgb) rectangles on a 64-unit canvas, painted in order.
SHAPES = [
    (2, 2, 60, 60, (0x1F, 0x4E, 0x5F)),   # tile
    (12, 8, 32, 46, (0xF4, 0xF4, 0xEF)),  # page
    (17, 15, 22, 3, (0x8A, 0x9B, 0xA3)),  # text lines
    (17, 22, 18, 3, (0x8A, 0x9B, 0xA3)),
    (17, 36, 20, 3, (0x8A, 0x9B, 0xA3)),
    (17, 43, 16, 3, (0x8A, 0x9B, 0xA3)),
    (17, 28, 42, 5, (0xF2, 0xA9, 0x00)),  # the extracted line, leaving the page
    (52, 25, 4, 11, (0xF2, 0xA9, 0x00)),  # arrow head
    (56, 27, 3, 7, (0xF2, 0xA9, 0x00)),
]


def hex_colour(rgb):
    return "#%02x%02x%02x" % rgb


def write_svg(path):
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">']
    for index, (x, y, w, h, rgb) in enumerate(SHAPES):
        radius = ' rx="10"' if index == 0 else ""
        parts.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}"{radius} fill="{hex_colour(rgb)}"/>')
    parts.append("</svg>\n")
    path.write_text("\n".join(parts))


def inside_tile(x, y):
    # Rounded corners of radius 10 on the tile.
    r = 10
    cx = min(max(x, 2 + r), 62 - r)
    cy = min(max(y, 2 + r), 62 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def overlap(a0, a1, b0, b1):
    return max(0.0, min(a1, b1) - max(a0, b0))


def coverage(index, shape, px, py, scale):
    """The part of pixel (px, py) that the shape covers, 0 to 1, on a canvas of 64 units drawn scale pixels each."""
    x, y, w, h, _ = shape
    x0, x1, y0, y1 = px / scale, (px + 1) / scale, py / scale, (py + 1) / scale
    area = overlap(x0, x1, x, x + w) * overlap(y0, y1, y, y + h) * scale * scale
    if index != 0 or area == 0.0:
        return area
    # The tile's rounded corners: sample the pixel on a 4 x 4 grid.
    samples = [(x0 + (i + 0.5) / (4 * scale), y0 + (j + 0.5) / (4 * scale)) for i in range(4) for j in range(4)]
    return area * sum(inside_tile(sx, sy) for sx, sy in samples) / len(samples)


def write_png(path, size=SIZE):
    scale = size / SIZE
    pixels = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]
    for index, shape in enumerate(SHAPES):
        rgb = shape[4]
        for py in range(size):
            for px in range(size):
                alpha = coverage(index, shape, px, py, scale)
                if alpha == 0.0:
                    continue
                # Paint over what is there ("over" with premultiplied colour).
                r, g, b, a = pixels[py][px]
                keep = 1.0 - alpha
                pixels[py][px] = (rgb[0] * alpha + r * keep, rgb[1] * alpha + g * keep, rgb[2] * alpha + b * keep,
                                  alpha + a * keep)

    def straight(pixel):
        r, g, b, a = pixel
        if a == 0.0:
            return bytes(4)
        return bytes((round(r / a), round(g / a), round(b / a), round(a * 255)))

    raw = b"".join(b"\x00" + b"".join(straight(p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    path.write_bytes(png)


if __name__ == "__main__":
    resources = Path(__file__).resolve().parent.parent / "resources"
    write_svg(resources / "quarrow.svg")
    write_png(resources / "quarrow.png")
    (resources / "icons").mkdir(exist_ok=True)
    for size in (48, 128, 256):
        write_png(resources / "icons" / f"quarrow-{size}.png", size)
