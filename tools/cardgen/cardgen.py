#!/usr/bin/env python3
"""Draws the card pictures of the card-picture library and writes its resource script.

Usage: cardgen.py OUT_DIR

Writes OUT_DIR/card_<id>.bmp for every bitmap id of the library and OUT_DIR/kvcardres.rc naming
them. Everything is drawn from code, so the same script always writes the same bytes.

Face index n (0-53) of a card: suit = n div 13, face = n mod 13 + 1; faces run upward from the
three (face 1 is the 3 ... face 12 the A, face 13 the 2). The suits, in order: diamonds, clubs,
hearts, spades. 52 is the lower joker (black), 53 the higher joker (red).

Faces are white cards with a rounded outline and an index (rank over suit) in the top-left
corner and, turned half round, in the bottom-right one, so that whichever strip of a card shows
under its neighbour in a hand carries the rank and the suit. Outside the rounded outline the
pictures are black; the masks are monochrome with 1 (white) there, for the transparent part, and
0 (black) over the card. The sideways cards (68 x 50) are the upright small cards turned a quarter
clockwise, their top towards the right.
"""
import functools
import math
import os
import sys

# The helpers that the generators share sit one folder up.
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from bmp_file import bmp_file  # noqa: E402

# --- Ids, sizes -------------------------------------------------------------------------------

LARGE = (71, 96)
SIDE = (68, 50)
SMALL = (50, 68)

FACES_LARGE = 28600   # 54 faces
FACES_SIDE = 28660    # 56 faces: 54 and 55 are blank cards, never drawn
FACES_SMALL = 28720   # 54 faces
MASKS = {28596: LARGE, 28597: LARGE, 28598: SIDE, 28599: SMALL}
BACKS = {28785: LARGE, 28786: LARGE, 28787: LARGE, 28788: LARGE,
         28789: SIDE, 28790: SMALL, 28791: SIDE, 28792: SMALL}

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
RED = (204, 0, 0)
OUTLINE = (72, 72, 72)
BACK_FIELD = (24, 64, 150)
BACK_LINES = (110, 150, 220)

SUITS = ("diamond", "club", "heart", "spade")
SUIT_COLOURS = (RED, BLACK, RED, BLACK)
RANKS = ("3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2")  # by face 1-13
PIP_COUNTS = {"2": 2, "3": 3, "4": 4, "5": 5, "6": 6, "7": 7, "8": 8, "9": 9, "10": 10}

# --- Pixel font ------------------------------------------------------------------------------

FONT = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": ["..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."],
    # "10" is set narrow, a bar and a slim nought, to fit the strip a card shows in a hand.
    "1": ["#", "#", "#", "#", "#", "#", "#"],
    "0": [".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."],
    "J": ["..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
}
FONT_HEIGHT = 7

# Suits drawn by hand at 7 x 7, where shapes sampled from their outlines come out ragged.
SMALL_SUITS = {
    "heart": [".##.##.", "#######", "#######", "#######", ".#####.", "..###..", "...#..."],
    "diamond": ["...#...", "..###..", ".#####.", "#######", ".#####.", "..###..", "...#..."],
    "spade": ["...#...", "..###..", ".#####.", "#######", "#######", ".#.#.#.", "..###.."],
    "club": ["..###..", "..###..", "##.#.##", "#######", "##.#.##", "...#...", "..###.."],
}


def text_width(text, scale, gap):
    return sum(len(FONT[c][0]) * scale for c in text) + gap * (len(text) - 1)


# --- Canvas ----------------------------------------------------------------------------------

class Canvas:
    def __init__(self, width, height, colour=WHITE):
        self.width = width
        self.height = height
        self.pixels = [[colour] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def fill(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, colour)

    def frame(self, x, y, w, h, colour):
        for xx in range(x, x + w):
            self.put(xx, y, colour)
            self.put(xx, y + h - 1, colour)
        for yy in range(y, y + h):
            self.put(x, yy, colour)
            self.put(x + w - 1, yy, colour)

    def pattern(self, rows, x, y, scale, colour):
        for r, line in enumerate(rows):
            for c, ch in enumerate(line):
                if ch == "#":
                    self.fill(x + c * scale, y + r * scale, scale, scale, colour)

    def text(self, text, x, y, scale, gap, colour):
        for ch in text:
            self.pattern(FONT[ch], x, y, scale, colour)
            x += len(FONT[ch][0]) * scale + gap

    def rotated_half(self):
        out = Canvas(self.width, self.height, None)
        out.pixels = [list(reversed(row)) for row in reversed(self.pixels)]
        return out

    def rotated_clockwise(self):
        out = Canvas(self.height, self.width)
        out.pixels = [[self.pixels[self.height - 1 - x][y] for x in range(self.height)]
                      for y in range(self.width)]
        return out

    def stamp(self, sprite, x, y):
        """Copies the sprite's ink, the pixels of it that are not None."""
        for yy in range(sprite.height):
            for xx in range(sprite.width):
                if sprite.pixels[yy][xx] is not None:
                    self.put(x + xx, y + yy, sprite.pixels[yy][xx])


# --- Shapes ----------------------------------------------------------------------------------
# Each takes u, v in -1..1 (v downwards) and says whether the point is inside.

def heart(u, v):
    x, y = u * 1.14, 0.125 - v * 1.125
    return (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0


def diamond(u, v):
    return abs(u) / 0.78 + abs(v) <= 1


def stem(u, v, top):
    return top <= v <= 1 and abs(u) <= 0.06 + 0.42 * ((v - top) / (1 - top)) ** 2


def spade(u, v):
    if v <= 0.5:
        x, y = u * 1.14, -1 + (v + 1) * 2.25 / 1.5
        if (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0:
            return True
    return stem(u, v, 0.2)


def club(u, v):
    def disc(cx, cy, r):
        return (u - cx) ** 2 + (v - cy) ** 2 <= r * r
    return (disc(0, -0.5, 0.42) or disc(-0.5, 0.15, 0.42) or disc(0.5, 0.15, 0.42)
            or (abs(u) <= 0.22 and -0.3 <= v <= 0.3) or stem(u, v, 0.15))


def star(u, v):
    # A five-pointed star, one point up: inside when on the inner side of all five edges of
    # the pentagram's outline, taken as the union of its five triangles.
    points = []
    for k in range(10):
        r = 1.0 if k % 2 == 0 else 0.4
        a = -math.pi / 2 + k * math.pi / 5
        points.append((r * math.cos(a), r * math.sin(a) + 0.08))
    inside = False
    j = len(points) - 1
    for i in range(len(points)):
        (xi, yi), (xj, yj) = points[i], points[j]
        if (yi > v) != (yj > v) and u < (xj - xi) * (v - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


SHAPES = {"heart": heart, "diamond": diamond, "spade": spade, "club": club, "star": star}


def draw_shape(canvas, name, cx, cy, size, colour, flip=False):
    """Draws the shape in a size x size box centred on (cx, cy); 4 x 4 samples a pixel, set when
    at least half of them fall inside."""
    if size <= 7 and name in SMALL_SUITS:
        rows = SMALL_SUITS[name]
        if flip:
            rows = list(reversed(rows))
        canvas.pattern(rows, round(cx - 3.5), round(cy - 3.5), 1, colour)
        return
    x0, y0 = round(cx - size / 2), round(cy - size / 2)
    for px, py in shape_pixels(name, size, flip):
        canvas.put(x0 + px, y0 + py, colour)


@functools.lru_cache(maxsize=None)
def shape_pixels(name, size, flip):
    shape = SHAPES[name]
    pixels = []
    for py in range(size):
        for px in range(size):
            hits = 0
            for sy in range(4):
                for sx in range(4):
                    u = ((px + (sx + 0.5) / 4) / size) * 2 - 1
                    v = ((py + (sy + 0.5) / 4) / size) * 2 - 1
                    if shape(u, -v if flip else v):
                        hits += 1
            if hits >= 8:
                pixels.append((px, py))
    return tuple(pixels)


# --- Cards -----------------------------------------------------------------------------------

def inside_card(width, height, radius, x, y):
    """Whether the pixel (x, y) belongs to the rounded card of that size."""
    cx = min(max(x + 0.5, radius), width - radius)
    cy = min(max(y + 0.5, radius), height - radius)
    return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius


class Layout:
    """Where things go on an upright card of one size."""

    def __init__(self, size):
        self.width, self.height = size
        large = size == LARGE
        self.radius = 6 if large else 4
        self.scale = 2 if large else 1          # of the index's rank
        self.index_x, self.index_y = (3, 4) if large else (2, 3)
        self.index_suit = 9 if large else 7
        self.pip = 11 if large else 7
        self.pip_columns = (23, 35.5, 48) if large else (16.5, 25, 33.5)
        self.pip_rows = (17, 79) if large else (12, 56)
        self.court_scale = 4 if large else 2


def card_base(layout):
    """A blank white card, black outside its rounded outline."""
    canvas = Canvas(layout.width, layout.height)
    canvas.pixels = [list(row) for row in blank_card(layout.width, layout.height, layout.radius)]
    return canvas


@functools.lru_cache(maxsize=None)
def blank_card(w, h, r):
    def inside(x, y):
        return 0 <= x < w and 0 <= y < h and inside_card(w, h, r, x, y)

    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            if not inside(x, y):
                row.append(BLACK)
            elif all(inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                row.append(WHITE)
            else:
                row.append(OUTLINE)
        rows.append(tuple(row))
    return tuple(rows)


def draw_index(canvas, layout, rank, suit, colour):
    """Rank over suit in the top-left corner, and the same turned half round in the bottom-right."""
    corner = Canvas(layout.width // 2, layout.height // 2, None)
    gap = 1 if rank == "10" else layout.scale
    corner.text(rank, 0, 0, layout.scale, gap, colour)
    rank_width = text_width(rank, layout.scale, gap)
    suit_size = layout.index_suit
    centre = max(rank_width, suit_size) / 2
    top = FONT_HEIGHT * layout.scale + (2 if layout.scale > 1 else 1)
    draw_shape(corner, suit, centre, top + suit_size / 2, suit_size, colour)
    paste_in_corners(canvas, layout, corner)


def paste_in_corners(canvas, layout, corner):
    """The corner's ink top-left, and turned half round bottom-right."""
    canvas.stamp(corner, layout.index_x, layout.index_y)
    canvas.stamp(corner.rotated_half(), layout.width - layout.index_x - corner.width,
                 layout.height - layout.index_y - corner.height)


def pip_positions(count, layout):
    left, middle, right = layout.pip_columns
    top, bottom = layout.pip_rows

    def row(f):
        return top + (bottom - top) * f

    sides = {2: [], 3: [], 4: [0, 1], 5: [0, 1], 6: [0, 0.5, 1], 7: [0, 0.5, 1],
             8: [0, 0.5, 1], 9: [0, 1 / 3, 2 / 3, 1], 10: [0, 1 / 3, 2 / 3, 1]}[count]
    centre = {2: [0, 1], 3: [0, 0.5, 1], 4: [], 5: [0.5], 6: [], 7: [0.25], 8: [0.25, 0.75],
              9: [0.5], 10: [1 / 6, 5 / 6]}[count]
    spots = [(x, row(f)) for f in sides for x in (left, right)]
    spots += [(middle, row(f)) for f in centre]
    return spots


def draw_face(layout, n):
    canvas = card_base(layout)
    if n >= 52:
        draw_joker(canvas, layout, RED if n == 53 else BLACK)
        return canvas
    suit, rank = SUITS[n // 13], RANKS[n % 13]
    colour = SUIT_COLOURS[n // 13]
    draw_index(canvas, layout, rank, suit, colour)
    cx, cy = layout.width / 2, layout.height / 2
    if rank == "A":
        draw_shape(canvas, suit, cx, cy, layout.pip * 3, colour)
    elif rank in PIP_COUNTS:
        for x, y in pip_positions(PIP_COUNTS[rank], layout):
            draw_shape(canvas, suit, x, y, layout.pip, colour, flip=y > cy + 1)
    else:
        draw_court(canvas, layout, rank, suit, colour)
    return canvas


def draw_court(canvas, layout, rank, suit, colour):
    """J, Q and K: a framed panel with the letter large between two pips."""
    left = round(layout.pip_columns[0] - layout.pip / 2) - 1
    top = round(layout.pip_rows[0] - layout.pip / 2) - 1
    w = layout.width - 2 * left
    h = layout.height - 2 * top
    canvas.frame(left, top, w, h, colour)
    s = layout.court_scale
    letter_w, letter_h = len(FONT[rank][0]) * s, FONT_HEIGHT * s
    canvas.text(rank, left + (w - letter_w) // 2, top + (h - letter_h) // 2, s, 0, colour)
    pip = layout.index_suit
    draw_shape(canvas, suit, layout.width / 2, top + 2 + pip / 2, pip, colour)
    draw_shape(canvas, suit, layout.width / 2, top + h - 2 - pip / 2, pip, colour, flip=True)


def draw_joker(canvas, layout, colour):
    """JOKER down the two corners, a star and the word in the middle."""
    corner = Canvas(5, 5 * (FONT_HEIGHT + 1), None)
    for i, ch in enumerate("JOKER"):
        corner.text(ch, 0, i * (FONT_HEIGHT + 1), 1, 0, colour)
    paste_in_corners(canvas, layout, corner)
    star_size = layout.pip * 3
    cx, cy = layout.width / 2, layout.height / 2 - layout.pip / 2
    draw_shape(canvas, "star", cx, cy, star_size, colour)
    word_w = text_width("JOKER", 1, 1)
    canvas.text("JOKER", round(cx - word_w / 2), round(cy + star_size / 2 + 1), 1, 1, colour)


def draw_back(size):
    layout = Layout(size)
    canvas = card_base(layout)
    margin = 4 if size == LARGE else 3
    for y in range(margin, layout.height - margin):
        for x in range(margin, layout.width - margin):
            lattice = (x + y) % 6 == 0 or (x - y) % 6 == 0
            canvas.pixels[y][x] = BACK_LINES if lattice else BACK_FIELD
    return canvas


def draw_mask(size):
    width, height = size
    radius = Layout(size).radius
    return [[0 if inside_card(width, height, radius, x, y) else 1 for x in range(width)]
            for y in range(height)]


# --- BMP files -------------------------------------------------------------------------------

def bmp_24(canvas):
    row_size = (canvas.width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(canvas.pixels):  # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        data += line + bytes(row_size - len(line))
    return bmp_file(canvas.width, canvas.height, 24, b"", bytes(data))


def bmp_1(bits):
    height, width = len(bits), len(bits[0])
    row_size = ((width + 31) // 32) * 4
    data = bytearray()
    for row in reversed(bits):
        line = bytearray(row_size)
        for x, bit in enumerate(row):
            if bit:
                line[x // 8] |= 0x80 >> (x % 8)
        data += line
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))  # 0 black, 1 white
    return bmp_file(width, height, 1, palette, bytes(data))


# --- The library's pictures --------------------------------------------------------------------

def pictures():
    """(id, BMP bytes) of every bitmap of the library, in id order."""
    large, small = Layout(LARGE), Layout(SMALL)
    out = {}
    for n in range(54):
        out[FACES_LARGE + n] = bmp_24(draw_face(large, n))
        upright = draw_face(small, n)
        out[FACES_SMALL + n] = bmp_24(upright)
        out[FACES_SIDE + n] = bmp_24(upright.rotated_clockwise())
    blank = card_base(small).rotated_clockwise()
    out[FACES_SIDE + 54] = bmp_24(blank)
    out[FACES_SIDE + 55] = bmp_24(blank)
    for bitmap_id, size in MASKS.items():
        out[bitmap_id] = bmp_1(draw_mask(size))
    for bitmap_id, size in BACKS.items():
        back = draw_back(SMALL if size == SIDE else size)
        out[bitmap_id] = bmp_24(back.rotated_clockwise() if size == SIDE else back)
    return sorted(out.items())


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: cardgen.py OUT_DIR")
    out_dir = os.path.abspath(sys.argv[1])
    os.makedirs(out_dir, exist_ok=True)
    script = ["// The card-picture library's bitmaps, written by tools/cardgen/cardgen.py."]
    for bitmap_id, data in pictures():
        name = "card_%d.bmp" % bitmap_id
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
        script.append('%d BITMAP "%s"' % (bitmap_id, os.path.join(out_dir, name)))
    with open(os.path.join(out_dir, "kvcardres.rc"), "w", newline="\n") as f:
        f.write("\n".join(script) + "\n")


if __name__ == "__main__":
    main()
