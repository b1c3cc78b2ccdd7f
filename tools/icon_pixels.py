#!/usr/bin/env python3
"""Turns one of the icons in data/icons/ into the pixels the window shows as its
icon: rally/icon_pixels.inc, the picture's red, green, blue and alpha bytes row
by row, for an array in rally/program_info.h. Reads 8-bit RGB and RGBA PNG
files, which is what tools/make_icon.py writes. Run by hand when the icon
changes; the output is committed."""
import struct
import sys
import zlib

ROW_BYTES = 16  # bytes on each line of the output


def paeth(left, up, up_left):
    guess = left + up - up_left
    by_left, by_up, by_up_left = abs(guess - left), abs(guess - up), abs(guess - up_left)
    if by_left <= by_up and by_left <= by_up_left:
        return left
    return up if by_up <= by_up_left else up_left


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG file")
    place, chunks, header = 8, [], None
    while place < len(data):
        length, kind = struct.unpack(">I4s", data[place:place + 8])
        body = data[place + 8:place + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        place += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit(f"{path}: only 8-bit RGB or RGBA PNG files without interlacing are read")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, row = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            up_left = previous[i - channels] if i >= channels else 0
            row[i] = (row[i] + (0, left, up, (left + up) // 2, paeth(left, up, up_left))[kind]) & 0xFF
        rows.append(row)
        previous = row
    rgba = bytearray()
    for row in rows:
        for x in range(width):
            pixel = row[x * channels:(x + 1) * channels]
            rgba += pixel if channels == 4 else pixel + b"\xff"
    return width, height, rgba


def main(source="data/icons/64x64.png", target="rally/icon_pixels.inc"):
    width, height, rgba = read_png(source)
    if width != height:
        sys.exit(f"{source}: the icon is not square")
    lines = [f"// {width} x {height}: made by tools/icon_pixels.py from {source}; not to be edited by hand."]
    for start in range(0, len(rgba), ROW_BYTES):
        lines.append(" ".join(f"0x{b:02x}," for b in rgba[start:start + ROW_BYTES]))
    with open(target, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(*sys.argv[1:])
