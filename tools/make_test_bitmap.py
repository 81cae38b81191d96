#!/usr/bin/env python3
"""Writes a 24-bit BMP of WIDTH x HEIGHT: the top-left quarter red, the rest blue.

Usage: make_test_bitmap.py OUT.bmp WIDTH HEIGHT
"""
import sys

from bmp_file import bmp_file


def main():
    out, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    row_size = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(width):
            if x < width // 2 and y < height // 2:
                row += bytes((0, 0, 255))  # B, G, R
            else:
                row += bytes((255, 0, 0))
        row += bytes(row_size - len(row))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    with open(out, "wb") as f:
        f.write(bmp_file(width, height, 24, b"", pixels))


if __name__ == "__main__":
    main()
