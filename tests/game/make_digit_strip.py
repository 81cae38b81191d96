#!/usr/bin/env python3
"""Writes a stand-in for the program's digit strip: a 24-bit BMP of ten 13 x 23 cells on green
(0x00FF00, the transparent colour), digit d a block of colour DigitColour(d) inside its cell, so
that a test can tell which digit was drawn where.

Usage: make_digit_strip.py OUT.bmp
"""
import struct
import sys

WIDTH, HEIGHT, CELL = 130, 23, 13


def digit_colour(d):
    return (200, 20 + 20 * d, 40 + d)  # red, green, blue


def main():
    rows = []
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(WIDTH):
            d, cx = divmod(x, CELL)
            if 2 <= cx <= 10 and 2 <= y <= 20:
                r, g, b = digit_colour(d)
            else:
                r, g, b = 0, 255, 0
            row += bytes((b, g, r))
        row += bytes((-len(row)) % 4)
        rows.append(bytes(row))
    pixels = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(sys.argv[1], "wb") as f:
        f.write(header + info + pixels)


if __name__ == "__main__":
    main()
