#!/usr/bin/env python3
"""Draws the game's icon (a yellow ball between two paddles on the green court,
with the walls and the net) at every size the desktop and the browser ask for: data/icons/NxN.png
for 16, 32, 48, 64, 128 and 256 pixels (the desktop's), 192 and 512 (an installed
web app's), and data/icons/vantropong.svg. The shapes
are laid out on a 64-unit grid; each PNG pixel is the average of 4 x 4 samples, so
small sizes stay smooth. Run by hand when the icon changes; the files are committed."""
import os
import struct
import zlib

GRID = 64
SIZES = (16, 32, 48, 64, 128, 256, 192, 512)
SAMPLES = 4
GREEN = (0x20, 0x41, 0x20)   # palette 120, the court
WHITE = (0xFF, 0xFF, 0xFF)
YELLOW = (0xFF, 0xFF, 0x55)
BLUE = (0x00, 0x00, 0xAA)
RED = (0xAA, 0x00, 0x00)

# Rectangles as (left, top, width, height, colour) in grid units, drawn in order.
RECTANGLES = [(0, 4, 64, 1, WHITE), (0, 59, 64, 1, WHITE)]
RECTANGLES += [(31, y, 1, 2, WHITE) for y in range(8, 59, 4)]
RECTANGLES += [(3, 14, 5, 20, BLUE), (56, 30, 5, 20, RED)]
BALL = (40.5, 24.5, 5.5, 4.6, YELLOW)   # centre x, centre y, radius x, radius y


def colour_at(x, y):
    cx, cy, rx, ry, colour = BALL
    if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1:
        return colour
    for left, top, width, height, colour in reversed(RECTANGLES):
        if left <= x < left + width and top <= y < top + height:
            return colour
    return GREEN


def draw(size):
    step = GRID / size / SAMPLES
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            total = [0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = colour_at((px * SAMPLES + sx + 0.5) * step, (py * SAMPLES + sy + 0.5) * step)
                    total = [t + v for t, v in zip(total, c)]
            row.append(tuple(round(t / SAMPLES ** 2) for t in total))
        rows.append(row)
    return rows


def png_bytes(img):
    size = len(img)
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in img)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
    return png + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def hex_colour(colour):
    return "#%02x%02x%02x" % colour


def svg_text():
    shapes = [f'<rect width="{GRID}" height="{GRID}" fill="{hex_colour(GREEN)}"/>']
    shapes += [f'<rect x="{l}" y="{t}" width="{w}" height="{h}" fill="{hex_colour(c)}"/>'
               for l, t, w, h, c in RECTANGLES]
    cx, cy, rx, ry, colour = BALL
    shapes.append(f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{hex_colour(colour)}"/>')
    body = "\n  ".join(shapes)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{GRID}" height="{GRID}" '
            f'viewBox="0 0 {GRID} {GRID}">\n  {body}\n</svg>\n')


if __name__ == "__main__":
    os.makedirs("data/icons", exist_ok=True)
    for size in SIZES:
        with open(f"data/icons/{size}x{size}.png", "wb") as f:
            f.write(png_bytes(draw(size)))
    with open("data/icons/vantropong.svg", "w") as f:
        f.write(svg_text())
