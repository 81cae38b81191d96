"""The pictures that the game hall shares with its games: the chat faces (Share\\Image\\face\\N.bmp,
20 x 20 on white, with their tooltips in face.ini) and the players' portraits
(Share\\Image\\portrait\\N_0.bmp, 32 x 32 on the mask colour 0x808000).
"""
import math

import art
from paint import TEAL_KEY, WHITE, Canvas, bmp_24, shade

# Face number: (mood of the face, its colour, tooltip). Numbers start at 1: the chat skips 0.bmp.
FACES = [
    (0, (250, 205, 40), "微笑"), (2, (250, 205, 40), "大笑"), (3, (250, 205, 40), "眨眼"),
    (1, (250, 205, 40), "难过"), (5, (250, 205, 40), "吃惊"), (4, (250, 205, 40), "无语"),
    (0, (255, 150, 150), "害羞"), (1, (140, 190, 255), "流泪"), (2, (255, 120, 60), "得意"),
    (4, (170, 220, 120), "晕"), (5, (255, 170, 60), "惊讶"), (3, (250, 230, 120), "调皮"),
]
# Pictures that are no faces: (what is drawn, tooltip).
SYMBOLS = [("heart", "爱心"), ("spade", "黑桃"), ("club", "梅花"), ("diamond", "方块"),
           ("star", "星星"), ("flower", "鲜花"), ("cards", "好牌"), ("bomb", "炸弹")]

# Portrait number: (skin, hair, shirt, hair style).
SKINS = [(246, 214, 186), (232, 190, 150), (210, 160, 120), (250, 224, 200)]
HAIRS = [(40, 30, 20), (90, 60, 30), (20, 20, 20), (150, 100, 40), (120, 40, 30), (70, 70, 80)]
SHIRTS = [(200, 40, 40), (40, 90, 190), (40, 150, 80), (230, 160, 30), (130, 60, 170), (60, 60, 60),
          (0, 150, 170), (220, 90, 140)]
PORTRAIT_COUNT = 24


def symbol(kind):
    c = Canvas(20, 20)
    if kind in ("heart", "spade", "club", "diamond"):
        colour = art.RED if kind in ("heart", "diamond") else art.INK
        art.draw_suit(c, kind, 10, 10, 16, colour)
    elif kind == "star":
        points = [(10 + (9 if i % 2 == 0 else 3.8) * math.cos(math.radians(-90 + 36 * i)),
                   10.5 + (9 if i % 2 == 0 else 3.8) * math.sin(math.radians(-90 + 36 * i))) for i in range(10)]
        c.polygon(points, (230, 160, 0))
        c.polygon([(x * 0.7 + 3, y * 0.7 + 3.2) for x, y in points], (255, 220, 60))
    elif kind == "flower":
        for dx, dy in ((0, -5), (4.8, -1.5), (3, 4), (-3, 4), (-4.8, -1.5)):
            c.disc(10 + dx, 9 + dy, 3.6, (235, 80, 140))
        c.disc(10, 9, 2.6, (255, 210, 40))
        c.strokes([[(10, 13), (10, 19)]], 1.5, (40, 140, 40))
    elif kind == "cards":
        art.draw_card(c, 2, 3, 10, 14, suit="heart")
        art.draw_card(c, 8, 2, 10, 14, suit="spade")
    elif kind == "bomb":
        c.disc(9, 11.5, 7, (40, 40, 50))
        c.disc(7, 9.5, 2, (140, 140, 150))
        c.strokes([[(13.5, 6), (15.5, 3.5), (17, 3)]], 1.5, (150, 110, 60))
        c.disc(17.2, 2.8, 1.8, (255, 200, 40))
    return c


def face_pictures():
    """(number, canvas, tooltip) of every face."""
    out = []
    for mood, colour, tip in FACES:
        c = Canvas(20, 20)
        art.draw_smiley(c, 10, 10, 9, mood, face=colour, line=shade(colour, -0.75))
        out.append((len(out) + 1, c, tip))
    for kind, tip in SYMBOLS:
        out.append((len(out) + 1, symbol(kind), tip))
    return out


def portrait(number):
    skin = SKINS[number % len(SKINS)]
    hair = HAIRS[(number * 5) % len(HAIRS)]
    shirt = SHIRTS[(number * 3) % len(SHIRTS)]
    c = Canvas(32, 32)
    art.draw_person(c, 16, 1, 30, skin, hair, shirt, hair_style=number % 4)
    return c


def hall_files():
    """(path inside the hall's folder, bytes) of the faces, face.ini and the portraits."""
    files = []
    remarks = ["; Tooltips of the chat faces, written by tools/assetgen.", "[Remark]"]
    for number, canvas, tip in face_pictures():
        files.append(("Share/Image/face/%d.bmp" % number, bmp_24(20, 20, canvas.keyed(WHITE))))
        remarks.append("%d=%s" % (number, tip))
    files.append(("Share/Image/face/face.ini", ("\r\n".join(remarks) + "\r\n").encode("gbk")))
    for number in range(1, PORTRAIT_COUNT + 1):
        files.append(("Share/Image/portrait/%d_0.bmp" % number, bmp_24(32, 32, portrait(number).keyed(TEAL_KEY))))
    return files
