#!/usr/bin/env python3
"""Draws the game's 64 x 64 icon (a yellow ball between two paddles on the green
court, with the walls) and writes it as data/vantropong.png. Run by hand when the
icon changes; the PNG is committed."""
import struct
import zlib

SIZE = 64
GREEN = (0x20, 0x41, 0x20)   # palette 120, the court
WHITE = (0xFF, 0xFF, 0xFF)
YELLOW = (0xFF, 0xFF, 0x55)
BLUE = (0x00, 0x00, 0xAA)
RED = (0xAA, 0x00, 0x00)


def draw():
    img = [[GREEN] * SIZE for _ in range(SIZE)]
    for x in range(SIZE):
        img[4][x] = img[59][x] = WHITE
    for y in range(5, 59):
        if y % 4 < 2:
            img[y][31] = WHITE
    for y in range(14, 34):
        for x in range(3, 8):
            img[y][x] = BLUE
    for y in range(30, 50):
        for x in range(56, 61):
            img[y][x] = RED
    cx, cy = 40, 24
    for y in range(SIZE):
        for x in range(SIZE):
            if (x - cx) ** 2 + ((y - cy) * 1.2) ** 2 <= 30:
                img[y][x] = YELLOW
    return img


def write_png(path, img):
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in img)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    write_png("data/vantropong.png", draw())
