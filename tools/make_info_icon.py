#!/usr/bin/env python3
"""Writes an .ico with a 32x32 and a 16x16 image (32-bit with alpha): a round blue sign with a
white "i" in it, edges smoothed by supersampling.

Usage: make_info_icon.py OUT.ico
"""
import struct
import sys

SAMPLES = 4  # per axis and pixel


def coverage(size, x, y, inside):
    """The share of the pixel (x, y) whose sample points fall inside the shape."""
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            u = (x + (sx + 0.5) / SAMPLES) / size  # 0..1 across the image
            v = (y + (sy + 0.5) / SAMPLES) / size  # 0..1 down the image
            if inside(u, v):
                hits += 1
    return hits / (SAMPLES * SAMPLES)


def in_disc(u, v):
    return (u - 0.5) ** 2 + (v - 0.5) ** 2 <= 0.47 ** 2


def in_letter(u, v):
    dot = (u - 0.5) ** 2 + (v - 0.28) ** 2 <= 0.085 ** 2
    stem = abs(u - 0.5) <= 0.075 and 0.42 <= v <= 0.80
    return dot or stem


def image(size):
    """BITMAPINFOHEADER, bottom-up BGRA rows and the AND mask of one icon image."""
    disc_rgb = (0x1E, 0x64, 0xC8)
    rows = []
    mask_rows = []
    mask_stride = ((size + 31) // 32) * 4
    for y in range(size - 1, -1, -1):
        row = bytearray()
        mask = bytearray(mask_stride)
        for x in range(size):
            disc = coverage(size, x, y, in_disc)
            letter = coverage(size, x, y, in_letter)
            red, green, blue = (round(c + (255 - c) * letter) for c in disc_rgb)
            alpha = round(255 * disc)
            row += bytes((blue, green, red, alpha))
            if alpha == 0:
                mask[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(row))
        mask_rows.append(bytes(mask))
    pixels = b"".join(rows)
    masks = b"".join(mask_rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(masks), 0, 0, 0, 0)
    return header + pixels + masks


def main():
    sizes = (32, 16)
    images = [image(size) for size in sizes]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    for size, data in zip(sizes, images):
        entries += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as f:
        f.write(directory + entries + b"".join(images))


if __name__ == "__main__":
    main()
