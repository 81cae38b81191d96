"""The program's own pictures and icons: the clock's digit strip (bitmap 160), the default
portrait (bitmap 162), and the icons 128 (the program), 150 (the bid dialog's rows), 151 (the
default face) and 152 (the chat pane's face button).
"""
import art
import glyphs
from paint import GREEN_KEY, TEAL_KEY, Canvas, bmp_24, ico_file


def digit_strip():
    """Ten digits 0-9 of 13 x 23 side by side on green, which the clock leaves out."""
    c = Canvas(130, 23)
    for d in range(10):
        # 16 high with a thin border: every stroke stays inside its own 13-pixel cell.
        glyphs.draw_text(c, str(d), 13 * d + 1.2, 3.5, 16, (255, 206, 48), weight=0.13,
                         outline=(96, 32, 0), outline_width=0.6)
    return c


def default_portrait():
    """A grey figure on the popups' colour 0x808000."""
    c = Canvas(32, 32)
    art.draw_person(c, 16, 1, 30, (200, 200, 200), (120, 120, 120), (150, 150, 150), hair_style=0)
    return c


def program_icon(size):
    c = Canvas(size, size)
    k = size / 32
    c.disc(16 * k, 16 * k, 15 * k, (20, 90, 40))
    c.disc(16 * k, 16 * k, 13.6 * k, (30, 120, 60))
    for i, suit in enumerate(("club", "heart", "spade")):
        art.draw_card(c, (4 + i * 6) * k, (6 + abs(i - 1) * 2) * k, 13 * k, 19 * k, suit=suit)
    return c


def bid_icon(size):
    """A gold coin with a spade."""
    c = Canvas(size, size)
    r = size / 2 - 0.5
    c.disc(size / 2, size / 2, r, (150, 100, 10))
    c.disc(size / 2, size / 2, r - 1.3, (240, 190, 50))
    c.ring(size / 2, size / 2, r - 3, 0.8, (190, 130, 20))
    art.draw_suit(c, "spade", size / 2, size / 2 - 0.5, size * 0.45, (120, 70, 0))
    return c


def default_face(size):
    c = Canvas(size, size)
    art.draw_person(c, size / 2, size * 0.02, size * 0.96, (210, 210, 210), (130, 130, 130),
                    (160, 160, 160), hair_style=0)
    return c


def face_button(size):
    c = Canvas(size, size)
    art.draw_smiley(c, size / 2, size / 2, size / 2 - 0.6, 0)
    return c


def program_files():
    """(file name, bytes) of every picture of the program's resource script."""
    strip = digit_strip()
    portrait = default_portrait()
    return [
        ("clock_digits.bmp", bmp_24(130, 23, strip.keyed(GREEN_KEY))),
        ("default_portrait.bmp", bmp_24(32, 32, portrait.flattened(TEAL_KEY))),
        ("program.ico", ico_file([program_icon(32), program_icon(16)])),
        ("bid_row.ico", ico_file([bid_icon(20), bid_icon(16)])),
        ("default_face.ico", ico_file([default_face(32), default_face(16)])),
        ("face_button.ico", ico_file([face_button(16), face_button(32)])),
    ]
