"""The two skins of the client: skin1, green cloth with gold (the default), and skin2, blue
cloth with silver. Each skin is a folder with skin.ini, the named pictures of the skin library,
its icons, the wait dialog's background, the card-type effect pictures in px.zip, a logo and
the four frames of the waiting banner.
"""
import io
import math
import zipfile

import art
import glyphs
from paint import (MAGENTA, WHITE, Canvas, bmp_8, bmp_24, ico_file, mix, shade, value_noise)


class Theme:
    def __init__(self, **values):
        self.__dict__.update(values)


SKIN1 = Theme(
    folder="skin1", name="经典绿", seed=11,
    cloth=(18, 98, 50), cloth_dark=(10, 72, 36), cloth_light=(30, 124, 66), pattern="weave",
    accent=(246, 206, 92), accent_dark=(150, 100, 20), ink=(70, 36, 0),
    plaque=(16, 52, 28), plaque_border=(222, 180, 70),
    zhuang=((220, 104, 34), (150, 48, 12), (246, 206, 110)),
    xian=((36, 118, 64), (12, 62, 32), (150, 204, 126)),
    panel=((44, 116, 64), (14, 60, 30)),
    dialog=((238, 247, 228), (196, 224, 186), (52, 112, 62)),
    bubble=((255, 238, 160), (150, 96, 20)),
    badge=((255, 222, 96), (222, 150, 24)), robot=((170, 210, 230), (40, 90, 120)),
    effect=((255, 240, 130), (240, 118, 18), (110, 18, 8)),
    bomb_effect=((255, 226, 120), (226, 38, 18), (90, 0, 0)),
    banner=((12, 54, 28), (222, 180, 70), (250, 222, 120)),
    icon_suit="spade",
    ini=dict(BTNWidth=44, BTNHeight=24, BTNTopOffset=13, BTNInterval=6, AdvertLeft=3, AdvertTop=3,
             DlgBarBKLeftWidth=12, LeftIn="0 64 0", LeftOut="96 160 96", RightIn="200 224 190",
             RightOut="255 255 255", VerWidth=8, HorHeight=6, TableColor="18 98 50",
             WaitBarfg="46 70 26", WaitBarbg="115 148 66"),
)

SKIN2 = Theme(
    folder="skin2", name="深海蓝", seed=23,
    cloth=(24, 60, 124), cloth_dark=(14, 38, 90), cloth_light=(40, 86, 158), pattern="diamond",
    accent=(176, 228, 255), accent_dark=(40, 110, 170), ink=(8, 26, 70),
    plaque=(10, 26, 66), plaque_border=(170, 205, 235),
    zhuang=((176, 44, 96), (112, 16, 56), (244, 176, 206)),
    xian=((48, 88, 160), (16, 36, 88), (150, 196, 244)),
    panel=((56, 86, 150), (18, 36, 82)),
    dialog=((236, 244, 253), (192, 213, 242), (38, 70, 140)),
    bubble=((204, 236, 255), (30, 70, 140)),
    badge=((190, 236, 255), (70, 150, 220)), robot=((255, 214, 150), (140, 80, 20)),
    effect=((230, 252, 255), (60, 156, 255), (6, 28, 92)),
    bomb_effect=((255, 236, 170), (250, 90, 40), (80, 10, 40)),
    banner=((14, 32, 76), (170, 205, 235), (200, 236, 255)),
    icon_suit="diamond",
    ini=dict(BTNWidth=42, BTNHeight=26, BTNTopOffset=12, BTNInterval=4, AdvertLeft=4, AdvertTop=2,
             DlgBarBKLeftWidth=10, LeftIn="0 16 48", LeftOut="80 110 170", RightIn="190 212 240",
             RightOut="250 252 255", VerWidth=7, HorHeight=5, TableColor="24 60 124",
             WaitBarfg="20 44 100", WaitBarbg="110 150 220"),
)

THEMES = (SKIN1, SKIN2)

# The skin library's picture names and their files.
BITMAPS = ("wait", "waitming", "HengZhuang", "HengXian", "ShuZhuang", "ShuXian", "base1", "base2",
           "base3", "SplitterVerBK", "SplitterHorBK", "OperateBK", "CornerRightTop", "TableCloth",
           "tuoguan", "Ready")
ICONS = ("arrow_left.ico", "arrow_right.ico", "count.ico", "Count1.ico", "Count2.ico", "Count3.ico",
         "bomb.ico", "lun.ico")
EFFECTS = (("px_l2.bmp", "连对", 8), ("px_l3.bmp", "连三", 24), ("px_3d2.bmp", "三带二", 8),
           ("px_sz.bmp", "顺子", 24), ("px_z.bmp", "炸弹", 8))
BANNER_SIZE = (295, 28)
EFFECT_SIZE = (110, 44)


# --- Table and frame -------------------------------------------------------------------------

def cloth(theme, width, height):
    """A seamless tile of the table cloth."""
    c = Canvas(width, height, theme.cloth)
    period = width // 4
    for y in range(height):
        for x in range(width):
            n = value_noise(x, y, 4, theme.seed, period) * 0.6 + value_noise(x, y, 16, theme.seed + 1, period // 4) * 0.4
            if theme.pattern == "weave":
                thread = 0.06 if (x + y) % 4 == 0 else (-0.04 if (x - y) % 4 == 0 else 0.0)
                t = (n - 0.5) * 0.5 + thread
            else:
                d = min((x + y) % 32, 32 - (x + y) % 32, (x - y) % 32, 32 - (x - y) % 32)
                t = (n - 0.5) * 0.4 + (0.16 if d < 1 else 0.07 if d < 2 else 0.0)
            colour = mix(theme.cloth, theme.cloth_light, t * 2) if t > 0 else mix(theme.cloth, theme.cloth_dark, -t * 2)
            c.rgb[y * width + x] = colour
    return c


def plate(theme, zhuang, upright):
    top, bottom, border = theme.zhuang if zhuang else theme.xian
    c = Canvas(229, 24)
    art.glossy_bar(c, 0, 0, 229, 24, 7, top, bottom, border)
    # One stud, at the far end: the captured points are written from 4 px into the near end
    # (the left of a lying plate, the top of an upright one).
    c.disc(222, 12, 2.2, border)
    c.disc(221.5, 11.5, 1, shade(border, 0.6))
    return c.transposed() if upright else c


def splitter(theme, vertical):
    width = theme.ini["VerWidth"] if vertical else 32
    height = 32 if vertical else theme.ini["HorHeight"]
    c = Canvas(width, height)
    span = width if vertical else height
    light, dark = shade(theme.panel[0], 0.25), theme.panel[1]

    def colour(x, y):
        t = ((x if vertical else y) + 0.5) / span
        return mix(dark, light, 1 - abs(t - 0.4) * 2)

    c.paint((0, 0, width, height), colour)
    # a grip dot in the middle of each tile
    cx, cy = (width / 2, 16) if vertical else (16, height / 2)
    c.disc(cx, cy, 1.1, shade(theme.accent, 0.2))
    return c


def operate_background(theme):
    c = Canvas(32, 50)
    c.gradient(0, 0, 32, 50, theme.panel[0], theme.panel[1])
    c.fill_rect(0, 0, 32, 1, shade(theme.panel[0], 0.4))
    c.fill_rect(0, 49, 32, 50, shade(theme.panel[1], -0.4))
    for y in (8, 42):  # two fine rules along the pane
        c.fill_rect(0, y, 32, y + 1, theme.accent, 0.35)
    return c


# The operate pane's four push buttons by their control ids: what each does, drawn.
OPERATE_BUTTONS = ((1001, "op_rules"), (1002, "op_settings"), (1003, "op_unused"), (1004, "op_exit"))


def rules_symbol(c, x, y, ink, face):
    """An open book."""
    c.polygon([(x - 8, y - 5), (x - 0.5, y - 3.5), (x - 0.5, y + 6), (x - 8, y + 4.5)], ink)
    c.polygon([(x + 8, y - 5), (x + 0.5, y - 3.5), (x + 0.5, y + 6), (x + 8, y + 4.5)], ink)
    c.polygon([(x - 6.8, y - 3.6), (x - 1.6, y - 2.5), (x - 1.6, y + 4.4), (x - 6.8, y + 3.3)], face)
    c.polygon([(x + 6.8, y - 3.6), (x + 1.6, y - 2.5), (x + 1.6, y + 4.4), (x + 6.8, y + 3.3)], face)
    for dy in (-1, 1.2):
        c.strokes([[(x - 5.6, y + dy - 0.8), (x - 2.8, y + dy)], [(x + 2.8, y + dy), (x + 5.6, y + dy - 0.8)]], 0.8, ink)


def settings_symbol(c, x, y, ink, face):
    """A cog wheel."""
    for i in range(8):
        a = i * math.pi / 4
        c.strokes([[(x + 4 * math.cos(a), y + 4 * math.sin(a)), (x + 7 * math.cos(a), y + 7 * math.sin(a))]], 2.6, ink)
    c.disc(x, y, 5.2, ink)
    c.disc(x, y, 3.6, face)
    c.disc(x, y, 1.6, ink)


def unused_symbol(c, x, y, ink, face):
    """Nothing to do here: three quiet dots."""
    for dx in (-5, 0, 5):
        c.disc(x + dx, y, 1.5, ink, 0.55)


def exit_symbol(c, x, y, ink, face):
    """A door with an arrow leaving it."""
    c.fill_rect(x - 7, y - 7, x + 1, y + 7, ink)
    c.fill_rect(x - 5.6, y - 5.6, x - 0.4, y + 5.6, face)
    c.disc(x - 2, y, 0.9, ink)
    c.strokes([[(x - 1, y), (x + 7, y)], [(x + 4, y - 3), (x + 7.2, y), (x + 4, y + 3)]], 1.8, ink)


SYMBOLS = dict(op_rules=rules_symbol, op_settings=settings_symbol, op_unused=unused_symbol, op_exit=exit_symbol)


def operate_button(theme, name):
    """Four frames side by side at the skin's button size: normal, hover, pressed, disabled."""
    w, h = theme.ini["BTNWidth"], theme.ini["BTNHeight"]
    c = Canvas(4 * w, h)
    top, bottom = theme.badge
    states = ((top, bottom, theme.ink, 0), (shade(top, 0.25), shade(bottom, 0.2), theme.ink, 0),
              (shade(bottom, -0.1), shade(top, -0.1), theme.ink, 1),
              ((196, 196, 196), (150, 150, 150), (110, 110, 110), 0))
    for i, (upper, lower, ink, offset) in enumerate(states):
        x0 = i * w
        c.fill_rect(x0, 0, x0 + w, h, theme.panel[1])
        art.glossy_bar(c, x0 + 1, 1, x0 + w - 1, h - 1, 5, upper, lower, ink)
        SYMBOLS[name](c, x0 + w / 2 + offset, h / 2 + offset, ink, shade(upper, 0.5))
    return c


def corner(theme):
    c = Canvas(12, 12)
    c.polygon([(0, 0), (6, 0), (0, 6)], theme.accent)
    c.polygon([(0, 0), (3.5, 0), (0, 3.5)], shade(theme.accent, 0.5))
    return c


def dialog_background(theme):
    top, bottom, border = theme.dialog
    w, h = 312, 74
    c = Canvas(w, h)
    c.gradient(0, 0, w, h, top, bottom)
    c.rounded_frame(0, 0, w, h, 3, 2, border)
    c.rounded_frame(4, 4, w - 4, h - 4, 2, 1, border, 0.35)
    for i, suit in enumerate(("spade", "heart", "club", "diamond")):
        colour = art.RED if suit in ("heart", "diamond") else art.INK
        art.draw_suit(c, suit, w - 92 + i * 20, 16, 12, colour, 0.22)
    return c


def logo(theme):
    w, h = 160, 64
    c = Canvas(w, h)
    c.gradient(0, 0, w, h, theme.cloth_light, theme.cloth_dark)
    c.rounded_frame(1, 1, w - 1, h - 1, 6, 2, theme.accent)
    for i, (suit, rank) in enumerate((("club", "3"), ("heart", "5"), ("spade", "2"))):
        art.draw_card(c, 10 + i * 14, 12 + abs(i - 1) * 3, 28, 40, suit=suit, rank=rank)
    glyphs.draw_text(c, "TRUD", 70, 20, 26, theme.accent, weight=0.15, spacing=2,
                     outline=theme.plaque, outline_width=1.5)
    return c


# --- The table's labels ----------------------------------------------------------------------

def plaque(theme, width, left_round, right_round):
    """A panel piece on the key colour, 29 high; the unrounded sides run to the picture's edge."""
    c = Canvas(width, 29)
    x0 = 0 if left_round else -10
    x1 = width if right_round else width + 10
    c.rounded_rect(x0, 1, x1, 28, 7, theme.plaque_border)
    c.rounded_rect(x0 + 1.5, 2.5, x1 - 1.5, 26.5, 6, lambda x, y: mix(shade(theme.plaque, 0.25), theme.plaque, (y - 2) / 24))
    return c


def base_label(theme):
    c = plaque(theme, 70, True, False)
    glyphs.draw_text(c, "基础分", 7, 5.5, 18, theme.accent, weight=0.11)
    return c


def base_digits(theme):
    c = plaque(theme, 130, False, False)
    for d in range(10):
        glyphs.draw_text(c, str(d), 13 * d + 1.5, 6.5, 16, theme.accent, weight=0.14)
    return c


def base_suffix(theme):
    c = plaque(theme, 26, False, True)
    glyphs.draw_text(c, "分", 2, 5.5, 18, theme.accent, weight=0.11)
    return c


def badge(theme, width, height):
    c = Canvas(width, height)
    top, bottom = theme.badge
    art.glossy_bar(c, 1, 1, width - 1, height - 1, 10, top, bottom, theme.ink)
    return c


def ready(theme):
    c = badge(theme, 86, 39)
    c.strokes([[(12, 20), (17, 26), (26, 12)]], 3.4, theme.ink)
    glyphs.draw_text(c, "准备", 32, 8.5, 22, theme.ink, weight=0.12)
    return c


def auto_play(theme):
    c = Canvas(96, 40)
    face, ink = theme.robot
    art.glossy_bar(c, 1, 1, 95, 39, 10, face, shade(face, -0.3), ink)
    # a robot's head
    c.rounded_rect(8, 10, 30, 30, 4, ink)
    c.rounded_rect(10, 12, 28, 28, 3, shade(face, 0.5))
    c.disc(15, 19, 2.2, ink)
    c.disc(23, 19, 2.2, ink)
    c.fill_rect(14, 24, 25, 25.5, ink)
    c.strokes([[(19, 10), (19, 6)]], 1.6, ink)
    c.disc(19, 5.5, 1.8, ink)
    glyphs.draw_text(c, "托管", 38, 9, 22, ink, weight=0.12)
    return c


def wait_bubble(theme, text, width):
    """A speech bubble on white, which the table leaves out."""
    fill, ink = theme.bubble
    c = Canvas(width, 40)
    c.rounded_rect(1, 1, width - 1, 33, 9, ink)
    c.polygon([(18, 32), (30, 32), (16, 39.5)], ink)
    c.rounded_rect(2.5, 2.5, width - 2.5, 31.5, 8, fill)
    c.polygon([(19.5, 31), (28, 31), (18, 37)], fill)
    x = 10
    glyphs.draw_text(c, text, x, 7, 20, ink, weight=0.11)
    x += glyphs.text_width(text, 20) + 4
    for i in range(3):
        c.disc(x + i * 6, 24, 1.8, ink)
    return c


# --- Icons -----------------------------------------------------------------------------------

def icon_canvas(theme, draw):
    """A 16 x 16 icon: the symbol in the accent colour with a dark border, transparent around."""
    c = Canvas(16, 16)
    draw(c, theme)
    return c


def arrow(c, theme, left):
    points = [(1.5, 8), (7.5, 2), (7.5, 5.5), (14.5, 5.5), (14.5, 10.5), (7.5, 10.5), (7.5, 14)]
    if not left:
        points = [(16 - x, y) for x, y in points]
    outline = [(x, y) for x, y in points]
    c.strokes([outline + [outline[0]]], 2.6, theme.ink)
    c.polygon(points, theme.accent)


def groups(c, theme):
    for i, h in enumerate((12, 8.5, 5)):
        x = 1.5 + i * 5
        c.rounded_rect(x, 14.5 - h, x + 4, 14.5, 1, theme.ink)
        c.rounded_rect(x + 0.8, 15.3 - h, x + 3.2, 13.7, 0.6, theme.accent)


def counted(n):
    def draw(c, theme):
        c.rounded_rect(2, 0.5, 14, 15.5, 2.2, theme.ink)
        c.rounded_rect(3, 1.5, 13, 14.5, 1.6, (250, 250, 244))
        glyphs.draw_text(c, str(n), 4.8, 3, 10, theme.accent_dark, weight=0.2)
    return draw


def bomb(c, theme):
    c.disc(7, 9.5, 5.8, theme.ink)
    c.disc(7, 9.5, 4.6, shade(theme.ink, 0.25))
    c.disc(5.4, 7.8, 1.5, shade(theme.ink, 0.7))
    c.strokes([[(10.5, 5.2), (12.2, 3), (13.5, 2.6)]], 1.6, (150, 110, 60))
    for dx, dy in ((0, -2.2), (2, 0), (0, 2), (-2, 0)):
        c.strokes([[(13.6, 2.4), (13.6 + dx, 2.4 + dy)]], 1.2, (255, 190, 30))
    c.disc(13.6, 2.4, 1.1, (255, 240, 120))


def three_cards(c, theme):
    for i in range(3):
        x = 1 + i * 3.5
        c.rounded_rect(x, 3 - i * 0.8 + 0.8, x + 8, 15 - i * 0.8 + 0.8, 1.5, theme.ink)
        c.rounded_rect(x + 1, 4 - i * 0.8 + 0.8, x + 7, 14 - i * 0.8 + 0.8, 1, (250, 250, 244))
    art.draw_suit(c, theme.icon_suit, 11, 8.2, 5, theme.accent_dark)


ICON_ART = {
    "arrow_left.ico": lambda c, t: arrow(c, t, True),
    "arrow_right.ico": lambda c, t: arrow(c, t, False),
    "count.ico": groups,
    "Count1.ico": counted(1),
    "Count2.ico": counted(2),
    "Count3.ico": counted(3),
    "bomb.ico": bomb,
    "lun.ico": three_cards,
}


def skin_icon(theme, size):
    c = Canvas(size, size)
    k = size / 32
    c.rounded_rect(1 * k, 1 * k, 31 * k, 31 * k, 6 * k, theme.accent)
    c.rounded_rect(2.5 * k, 2.5 * k, 29.5 * k, 29.5 * k, 5 * k, theme.cloth)
    art.draw_card(c, 9 * k, 5 * k, 14 * k, 22 * k, suit=theme.icon_suit)
    return c


# --- Effects and banner ------------------------------------------------------------------------

def effect(theme, text, bomb_colours):
    w, h = EFFECT_SIZE
    light, deep, outline = theme.bomb_effect if bomb_colours else theme.effect
    c = Canvas(w, h)
    size = 30
    x = (w - glyphs.text_width(text, size, 1)) / 2
    y = (h - size) / 2
    lines = glyphs.text_lines(text, x, y, size, 1)
    c.strokes(lines, size * 0.13 + 6, outline)
    c.strokes(lines, size * 0.13, lambda px, py: mix(light, deep, max(0.0, min(1.0, (py - y) / size))))
    for sx, sy, r in ((6, 8, 4), (w - 7, h - 9, 4), (w - 12, 7, 3)):
        c.polygon([(sx, sy - r), (sx + r * 0.3, sy - r * 0.3), (sx + r, sy), (sx + r * 0.3, sy + r * 0.3),
                   (sx, sy + r), (sx - r * 0.3, sy + r * 0.3), (sx - r, sy), (sx - r * 0.3, sy - r * 0.3)],
                  light)
    return c


def banner(theme, frame):
    """Frame 0-3 of the waiting banner: the text with 0 to 3 dots and a light that moves along."""
    w, h = BANNER_SIZE
    fill, border, text_colour = theme.banner
    c = Canvas(w, h, theme.cloth)
    c.rounded_rect(0.5, 0.5, w - 0.5, h - 0.5, 11, border)
    sweep = 40 + frame * 70

    def colour(x, y):
        glow = max(0.0, 1 - abs(x - sweep) / 50) * 0.35
        return shade(mix(shade(fill, 0.2), fill, y / h), glow)

    c.rounded_rect(2, 2, w - 2, h - 2, 9.5, colour)
    text = "等待其他玩家"
    size = 17
    x = (w - glyphs.text_width(text, size, 1) - 24) / 2
    glyphs.draw_text(c, text, x, (h - size) / 2, size, text_colour, weight=0.11, spacing=1)
    dots = x + glyphs.text_width(text, size, 1) + 5
    for i in range(frame):
        c.disc(dots + i * 7, h / 2 + 5, 1.9, text_colour)
    return c


# --- The skin folder ---------------------------------------------------------------------------

def bitmap_pictures(theme):
    """(name, canvas, key colour or None) of every picture the skin library hands out."""
    return [
        ("wait", wait_bubble(theme, "等待", 120), WHITE),
        ("waitming", wait_bubble(theme, "等待明牌", 150), WHITE),
        ("HengZhuang", plate(theme, True, False), MAGENTA),
        ("HengXian", plate(theme, False, False), MAGENTA),
        ("ShuZhuang", plate(theme, True, True), MAGENTA),
        ("ShuXian", plate(theme, False, True), MAGENTA),
        ("base1", base_label(theme), MAGENTA),
        ("base2", base_digits(theme), MAGENTA),
        ("base3", base_suffix(theme), MAGENTA),
        ("SplitterVerBK", splitter(theme, True), None),
        ("SplitterHorBK", splitter(theme, False), None),
        ("OperateBK", operate_background(theme), None),
        ("CornerRightTop", corner(theme), MAGENTA),
        ("TableCloth", cloth(theme, 128, 128), None),
        ("tuoguan", auto_play(theme), MAGENTA),
        ("Ready", ready(theme), MAGENTA),
    ]


def finished(canvas, key):
    return canvas.keyed(key) if key else canvas.flattened((0, 0, 0))


def skin_ini(theme):
    v = theme.ini
    lines = [
        "; The skin \"%s\", written by tools/assetgen." % theme.folder,
        "[SKIN]", "Name=%s" % theme.name,
        "[Bitmaps]"] + ["%s=%s.bmp" % (name, name) for name in BITMAPS] + [
        "[PushButtons]"] + ["%d=%s.bmp" % (id, name) for id, name in OPERATE_BUTTONS] + [
        "[DLGBAR]"] + ["%s=%d" % (k, v[k]) for k in ("BTNWidth", "BTNHeight", "BTNTopOffset", "BTNInterval",
                                                     "AdvertLeft", "AdvertTop")] + [
        "[BitmapResource]", "DlgBarBKLeftWidth=%d" % v["DlgBarBKLeftWidth"], "CommDlgBK=CommDlgBK.bmp",
        "Logo=logo.bmp",
        "[JPGResource]", "; this skin has no pictures of this kind",
        "[FRAMECOLOR]"] + ["%s=%s" % (k, v[k]) for k in ("LeftIn", "LeftOut", "RightIn", "RightOut")] + [
        "[SPLITTER]", "VerWidth=%d" % v["VerWidth"], "HorHeight=%d" % v["HorHeight"],
        "[CommColors]"] + ["%s=%s" % (k, v[k]) for k in ("TableColor", "WaitBarfg", "WaitBarbg")]
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


def px_zip(theme):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        for name, text, bits in EFFECTS:
            canvas = effect(theme, text, name == "px_z.bmp")
            pixels = canvas.keyed(MAGENTA)
            data = (bmp_8 if bits == 8 else bmp_24)(canvas.width, canvas.height, pixels)
            entry = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.external_attr = 0o644 << 16
            archive.writestr(entry, data, compresslevel=9)
    return out.getvalue()


def skin_files(theme):
    """(file name, bytes) of the skin folder, and (file name, width, height, pixels) of the PNG
    frames, which the PNG writer makes."""
    files = [("skin.ini", skin_ini(theme))]
    for name, canvas, key in bitmap_pictures(theme):
        files.append((name + ".bmp", bmp_24(canvas.width, canvas.height, finished(canvas, key))))
    for name in ICONS:
        files.append((name, ico_file([icon_canvas(theme, ICON_ART[name])])))
    for _, name in OPERATE_BUTTONS:
        picture = operate_button(theme, name)
        files.append((name + ".bmp", bmp_24(picture.width, picture.height, picture.flattened((0, 0, 0)))))
    files.append(("skin.ico", ico_file([skin_icon(theme, 32), skin_icon(theme, 16)])))
    dlg = dialog_background(theme)
    files.append(("CommDlgBK.bmp", bmp_24(dlg.width, dlg.height, dlg.flattened((0, 0, 0)))))
    mark = logo(theme)
    files.append(("logo.bmp", bmp_24(mark.width, mark.height, mark.flattened((0, 0, 0)))))
    files.append(("px.zip", px_zip(theme)))
    frames = []
    for i in range(4):
        frame = banner(theme, i)
        frames.append(("waitsolo%d.png" % i, frame.width, frame.height, frame.flattened((0, 0, 0))))
    return files, frames
