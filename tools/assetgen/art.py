"""Motifs that several pictures share: card suits, small cards, a smiling face, a person."""
import math

import glyphs
from paint import mix, shade

RED = (200, 30, 30)
INK = (30, 30, 30)


def suit_points(name, cx, cy, size):
    """The outline of a suit as a polygon, size pixels high, centred on (cx, cy)."""
    s = size / 2
    if name == "diamond":
        return [(cx, cy - s), (cx + s * 0.72, cy), (cx, cy + s), (cx - s * 0.72, cy)]
    points = []
    if name == "heart":
        for i in range(48):
            t = 2 * math.pi * i / 48
            x = 16 * math.sin(t) ** 3
            y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
            points.append((cx + x / 17 * s, cy + (y + 2) / 17 * s))
        return points
    if name == "spade":
        for i in range(48):
            t = 2 * math.pi * i / 48
            x = 16 * math.sin(t) ** 3
            y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
            points.append((cx + x / 19 * s, cy + (y - 3) / 19 * s))
        return points
    raise KeyError(name)


def draw_suit(canvas, name, cx, cy, size, colour, opacity=1.0):
    """A card suit; spades and clubs get their stem."""
    s = size / 2
    if name == "club":
        r = s * 0.36
        for dx, dy in ((0, -0.42), (-0.44, 0.1), (0.44, 0.1)):
            canvas.disc(cx + dx * s, cy + dy * s, r, colour, opacity)
        canvas.disc(cx, cy - 0.05 * s, r * 0.7, colour, opacity)
    else:
        canvas.polygon(suit_points(name, cx, cy, size), colour, opacity)
    if name in ("spade", "club"):
        canvas.polygon([(cx, cy + s * 0.15), (cx + s * 0.32, cy + s), (cx - s * 0.32, cy + s)], colour, opacity)


def draw_card(canvas, x, y, w, h, suit=None, back=None, rank=None):
    """A small upright card with a rounded outline: a face (suit in the middle) or a back."""
    radius = max(1.5, min(w, h) * 0.14)
    canvas.rounded_rect(x, y, x + w, y + h, radius, (60, 60, 60))
    if back is not None:
        canvas.rounded_rect(x + 1, y + 1, x + w - 1, y + h - 1, radius - 0.5, back)
        canvas.rounded_frame(x + 2.5, y + 2.5, x + w - 2.5, y + h - 2.5, radius - 1, 1, shade(back, 0.45))
        return
    canvas.rounded_rect(x + 1, y + 1, x + w - 1, y + h - 1, radius - 0.5, (250, 250, 246))
    if suit:
        colour = RED if suit in ("heart", "diamond") else INK
        draw_suit(canvas, suit, x + w / 2, y + h / 2 + (h * 0.08 if rank else 0), min(w, h) * 0.55, colour)
    if rank:
        colour = RED if suit in ("heart", "diamond") else INK
        size = h * 0.34
        glyphs.draw_text(canvas, rank, x + w * 0.16, y + h * 0.08, size, colour, weight=0.16)


def draw_smiley(canvas, cx, cy, r, mood=0, face=(250, 205, 40), line=(90, 50, 10)):
    """A round face; mood picks eyes and mouth."""
    canvas.disc(cx, cy, r, shade(face, -0.35))
    canvas.disc(cx, cy, r - max(1.0, r * 0.1), face)
    canvas.disc(cx - r * 0.25, cy - r * 0.3, r * 0.35, shade(face, 0.45), 0.6)
    ex, ey = r * 0.36, -r * 0.18
    pen = max(1.1, r * 0.16)
    kind = mood % 6
    if kind in (0, 1, 4):
        canvas.disc(cx - ex, cy + ey, r * 0.13, line)
        canvas.disc(cx + ex, cy + ey, r * 0.13, line)
    elif kind == 2:  # laughing: closed eyes
        canvas.strokes([[(cx - ex - r * 0.15, cy + ey), (cx - ex, cy + ey - r * 0.14), (cx - ex + r * 0.15, cy + ey)],
                        [(cx + ex - r * 0.15, cy + ey), (cx + ex, cy + ey - r * 0.14), (cx + ex + r * 0.15, cy + ey)]],
                       pen, line)
    elif kind == 3:  # wink
        canvas.disc(cx - ex, cy + ey, r * 0.13, line)
        canvas.strokes([[(cx + ex - r * 0.16, cy + ey), (cx + ex + r * 0.16, cy + ey)]], pen, line)
    else:  # surprised: wide eyes
        canvas.ring(cx - ex, cy + ey, r * 0.16, pen * 0.7, line)
        canvas.ring(cx + ex, cy + ey, r * 0.16, pen * 0.7, line)
    my = cy + r * 0.32
    if kind in (0, 3):
        canvas.strokes([[(cx - r * 0.42 + r * 0.84 * i / 8, my + math.sin(math.pi * i / 8) * r * 0.22)
                         for i in range(9)]], pen, line)
    elif kind == 2:
        canvas.polygon([(cx - r * 0.45, my - r * 0.05)] + [(cx - r * 0.45 + r * 0.9 * i / 8,
                       my - r * 0.05 + math.sin(math.pi * i / 8) * r * 0.35) for i in range(9)], line)
    elif kind == 1:  # sad
        canvas.strokes([[(cx - r * 0.36 + r * 0.72 * i / 8, my + r * 0.16 - math.sin(math.pi * i / 8) * r * 0.2)
                         for i in range(9)]], pen, line)
    elif kind == 4:  # flat
        canvas.strokes([[(cx - r * 0.3, my + r * 0.05), (cx + r * 0.3, my + r * 0.05)]], pen, line)
    else:
        canvas.ring(cx, my + r * 0.04, r * 0.14, pen * 0.8, line)


def draw_person(canvas, cx, top, size, skin, hair, shirt, hair_style=0):
    """Head and shoulders filling a size x size square whose top centre is (cx, top)."""
    s = size
    canvas.rounded_rect(cx - s * 0.42, top + s * 0.66, cx + s * 0.42, top + s * 1.25, s * 0.3, shade(shirt, -0.25))
    canvas.rounded_rect(cx - s * 0.39, top + s * 0.69, cx + s * 0.39, top + s * 1.25, s * 0.28, shirt)
    canvas.rounded_rect(cx - s * 0.07, top + s * 0.5, cx + s * 0.07, top + s * 0.72, s * 0.04, shade(skin, -0.15))
    head_y = top + s * 0.38
    r = s * 0.22
    if hair_style == 2:  # long hair behind the head
        canvas.rounded_rect(cx - r * 1.25, head_y - r * 1.05, cx + r * 1.25, head_y + r * 1.35, r * 0.9, hair)
    canvas.disc(cx, head_y, r, skin)
    if hair_style == 1:  # short with a parting
        canvas.polygon([(cx - r * 1.05, head_y), (cx - r, head_y - r * 0.7), (cx - r * 0.3, head_y - r * 1.15),
                        (cx + r * 0.6, head_y - r * 1.05), (cx + r * 1.05, head_y - r * 0.4),
                        (cx + r * 1.02, head_y - r * 0.05), (cx + r * 0.5, head_y - r * 0.55),
                        (cx - r * 0.4, head_y - r * 0.45)], hair)
    elif hair_style == 3:  # a cap
        canvas.polygon([(cx - r * 1.05, head_y - r * 0.2), (cx - r * 0.8, head_y - r * 0.95),
                        (cx + r * 0.8, head_y - r * 0.95), (cx + r * 1.05, head_y - r * 0.2)], hair)
        canvas.fill_rect(cx - r * 0.1, head_y - r * 0.35, cx + r * 1.6, head_y - r * 0.15, shade(hair, -0.2))
    else:
        canvas.polygon([(cx - r * 1.05, head_y + r * 0.1), (cx - r * 0.9, head_y - r * 0.75),
                        (cx, head_y - r * 1.12), (cx + r * 0.9, head_y - r * 0.75),
                        (cx + r * 1.05, head_y + r * 0.1), (cx + r * 0.7, head_y - r * 0.45),
                        (cx - r * 0.7, head_y - r * 0.45)], hair)
    eye = shade(skin, -0.7)
    canvas.disc(cx - r * 0.38, head_y + r * 0.12, max(0.7, r * 0.11), eye)
    canvas.disc(cx + r * 0.38, head_y + r * 0.12, max(0.7, r * 0.11), eye)
    canvas.strokes([[(cx - r * 0.3, head_y + r * 0.52), (cx, head_y + r * 0.62), (cx + r * 0.3, head_y + r * 0.52)]],
                   max(0.9, r * 0.12), shade(skin, -0.45))


def glossy_bar(canvas, x0, y0, x1, y1, radius, top, bottom, border, vertical=True):
    """A rounded bar with a gradient, a lighter upper half and a border."""
    canvas.rounded_rect(x0, y0, x1, y1, radius, border)
    span = (y1 - y0) if vertical else (x1 - x0)
    start = y0 if vertical else x0

    def colour(x, y):
        t = ((y if vertical else x) - start) / max(span - 1, 1)
        c = mix(top, bottom, t)
        return shade(c, 0.18 * (1 - 2 * t)) if t < 0.5 else c

    canvas.rounded_rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, max(radius - 1, 0.5), colour)
