"""The BMP file of the generators: the file header and a BITMAPINFOHEADER around the rows.

Rows are stored bottom row first, each padded to four bytes, as the caller gives them; the
palette is the caller's RGBQUADs (empty above 8 bits a pixel). 2835 pixels a metre is 72 dpi.
"""
import struct


def bmp_file(width, height, bits, palette, data):
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    colours = len(palette) // 4
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(data), 2835, 2835,
                       colours, colours)
    return header + info + palette + data
