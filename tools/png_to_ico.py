#!/usr/bin/env python3
"""Wraps data/vantropong.png in an icon file, data/vantropong.ico, for the
Windows programs' resources (an icon file may hold a PNG image as it is). Run
by hand when the icon changes; the icon file is committed."""
import struct
import sys


def main(source="data/vantropong.png", target="data/vantropong.ico"):
    png = open(source, "rb").read()
    width, height = struct.unpack(">II", png[16:24])
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), 6 + 16)
    with open(target, "wb") as out:
        out.write(header + entry + png)


if __name__ == "__main__":
    main(*sys.argv[1:])
