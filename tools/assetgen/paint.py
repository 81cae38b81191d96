"""Pictures drawn from code: an RGBA canvas with smooth shapes, and the file formats the
program reads (BMP of 8 and 24 bits, ICO, and raw RGB for the PNG writer).

Shapes are given by signed distances (negative inside), so their edges are smoothed without
sampling a pixel many times. Everything is plain arithmetic on the pixel grid: the same call
always gives the same pixels.
"""
import math
import struct

from bmp_file import bmp_file

# --- Colours ---------------------------------------------------------------------------------

MAGENTA = (255, 0, 255)
WHITE = (255, 255, 255)
GREEN_KEY = (0, 255, 0)
TEAL_KEY = (0, 128, 128)  # COLORREF 0x808000


def mix(a, b, t):
    """The colour t of the way from a to b."""
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def shade(colour, factor):
    """Lighter (factor > 0, towards white) or darker (factor < 0, towards black)."""
    if factor >= 0:
        return mix(colour, WHITE, factor)
    return mix(colour, (0, 0, 0), -factor)


def hash01(x, y, seed):
    """A repeatable value in 0..1 for a grid point."""
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, y, cell, seed, period=None):
    """Smooth noise in 0..1 on cells of that size; with a period (in cells) it tiles."""
    gx, gy = x / cell, y / cell
    x0, y0 = int(math.floor(gx)), int(math.floor(gy))
    fx, fy = gx - x0, gy - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def at(i, j):
        if period:
            i, j = i % period, j % period
        return hash01(i, j, seed)

    top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx
    bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx
    return top + (bottom - top) * fy


# --- Distances ---------------------------------------------------------------------------------

def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    ex, ey = px - (ax + t * dx), py - (ay + t * dy)
    return math.sqrt(ex * ex + ey * ey)


def rounded_rect_distance(px, py, x0, y0, x1, y1, radius):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius
    qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def coverage(distance):
    """The share of a pixel covered by a shape whose edge is that far from its centre."""
    return max(0.0, min(1.0, 0.5 - distance))


# --- Canvas ----------------------------------------------------------------------------------

class Canvas:
    """Straight (not premultiplied) RGBA pixels, colour channels 0..255 as floats, alpha 0..1."""

    def __init__(self, width, height, colour=None):
        self.width = width
        self.height = height
        if colour is None:
            self.rgb = [(0.0, 0.0, 0.0)] * (width * height)
            self.alpha = [0.0] * (width * height)
        else:
            self.rgb = [tuple(float(c) for c in colour)] * (width * height)
            self.alpha = [1.0] * (width * height)

    def copy(self):
        out = Canvas(self.width, self.height)
        out.rgb = list(self.rgb)
        out.alpha = list(self.alpha)
        return out

    def blend(self, x, y, colour, a):
        """Lays colour with opacity a over the pixel."""
        if a <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        i = y * self.width + x
        below = self.alpha[i]
        out = a + below * (1 - a)
        if out <= 0:
            return
        r0, g0, b0 = self.rgb[i]
        k = below * (1 - a)
        self.rgb[i] = ((colour[0] * a + r0 * k) / out, (colour[1] * a + g0 * k) / out,
                       (colour[2] * a + b0 * k) / out)
        self.alpha[i] = out

    def paint(self, box, colour_at, distance_at=None, opacity=1.0):
        """For every pixel of box (x0, y0, x1, y1, ends excluded): colour_at(x, y) is its colour
        (or a colour), laid over it with the shape's coverage when distance_at is given."""
        x0, y0, x1, y1 = (int(math.floor(v)) for v in box)
        x0, y0 = max(x0, 0), max(y0, 0)
        x1, y1 = min(x1, self.width), min(y1, self.height)
        fixed = colour_at if not callable(colour_at) else None
        for y in range(y0, y1):
            for x in range(x0, x1):
                a = opacity if distance_at is None else opacity * coverage(distance_at(x + 0.5, y + 0.5))
                if a > 0:
                    self.blend(x, y, fixed or colour_at(x, y), a)

    def fill_rect(self, x0, y0, x1, y1, colour, opacity=1.0):
        self.paint((x0, y0, x1, y1), colour, None, opacity)

    def gradient(self, x0, y0, x1, y1, top, bottom, vertical=True, opacity=1.0):
        span = max((y1 - y0) if vertical else (x1 - x0), 1)

        def colour(x, y):
            t = ((y - y0) if vertical else (x - x0)) / max(span - 1, 1)
            return mix(top, bottom, t)

        self.paint((x0, y0, x1, y1), colour, None, opacity)

    def rounded_rect(self, x0, y0, x1, y1, radius, colour, opacity=1.0):
        """A filled rounded rectangle; colour may be a function of (x, y)."""
        self.paint((x0 - 1, y0 - 1, x1 + 1, y1 + 1), colour,
                   lambda px, py: rounded_rect_distance(px, py, x0, y0, x1, y1, radius), opacity)

    def rounded_frame(self, x0, y0, x1, y1, radius, width, colour, opacity=1.0):
        """The outline of a rounded rectangle, width pixels wide inside its edge."""
        self.paint((x0 - 1, y0 - 1, x1 + 1, y1 + 1), colour,
                   lambda px, py: abs(rounded_rect_distance(px, py, x0, y0, x1, y1, radius) + width / 2)
                   - width / 2, opacity)

    def disc(self, cx, cy, r, colour, opacity=1.0):
        self.paint((cx - r - 1, cy - r - 1, cx + r + 2, cy + r + 2), colour,
                   lambda px, py: math.hypot(px - cx, py - cy) - r, opacity)

    def ring(self, cx, cy, r, width, colour, opacity=1.0):
        self.paint((cx - r - 1, cy - r - 1, cx + r + 2, cy + r + 2), colour,
                   lambda px, py: abs(math.hypot(px - cx, py - cy) - r) - width / 2, opacity)

    def strokes(self, lines, width, colour, opacity=1.0):
        """Polylines (lists of points) drawn with round ends and joins, as one shape."""
        segments = []
        for line in lines:
            if len(line) == 1:
                segments.append((line[0][0], line[0][1], line[0][0], line[0][1]))
            for (ax, ay), (bx, by) in zip(line, line[1:]):
                segments.append((ax, ay, bx, by))
        if not segments:
            return
        half = width / 2
        # Each segment covers only the pixels near it: the coverage of the whole shape is the
        # largest of its segments', gathered segment by segment.
        cover = {}
        for ax, ay, bx, by in segments:
            x0 = max(int(math.floor(min(ax, bx) - half - 1)), 0)
            y0 = max(int(math.floor(min(ay, by) - half - 1)), 0)
            x1 = min(int(math.ceil(max(ax, bx) + half + 1)), self.width)
            y1 = min(int(math.ceil(max(ay, by) + half + 1)), self.height)
            for y in range(y0, y1):
                for x in range(x0, x1):
                    c = coverage(segment_distance(x + 0.5, y + 0.5, ax, ay, bx, by) - half)
                    if c > cover.get((x, y), 0.0):
                        cover[(x, y)] = c
        for (x, y) in sorted(cover):
            self.blend(x, y, colour if not callable(colour) else colour(x, y), cover[(x, y)] * opacity)

    def polygon(self, points, colour, opacity=1.0):
        """A filled polygon, its edges smoothed by their distance."""
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        n = len(points)

        def distance(px, py):
            inside = False
            best = float("inf")
            j = n - 1
            for i in range(n):
                (xi, yi), (xj, yj) = points[i], points[j]
                best = min(best, segment_distance(px, py, xi, yi, xj, yj))
                if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                    inside = not inside
                j = i
            return -best if inside else best

        self.paint((min(xs) - 1, min(ys) - 1, max(xs) + 2, max(ys) + 2), colour, distance, opacity)

    def stamp(self, other, x, y, opacity=1.0):
        """Lays another canvas over this one with its top-left corner at (x, y)."""
        for yy in range(other.height):
            for xx in range(other.width):
                a = other.alpha[yy * other.width + xx] * opacity
                if a > 0:
                    self.blend(x + xx, y + yy, other.rgb[yy * other.width + xx], a)

    def mirrored(self):
        """Left and right swapped."""
        out = Canvas(self.width, self.height)
        for y in range(self.height):
            row = slice(y * self.width, (y + 1) * self.width)
            out.rgb[row] = self.rgb[row][::-1]
            out.alpha[row] = self.alpha[row][::-1]
        return out

    def transposed(self):
        """Rows become columns (a quarter turn and a mirror)."""
        out = Canvas(self.height, self.width)
        for y in range(self.height):
            for x in range(self.width):
                out.rgb[x * self.height + y] = self.rgb[y * self.width + x]
                out.alpha[x * self.height + y] = self.alpha[y * self.width + x]
        return out

    # --- Finishing ---------------------------------------------------------------------------

    def flattened(self, background):
        """Opaque pixels (r, g, b) as ints, rows top first, over a background colour."""
        out = []
        for i in range(self.width * self.height):
            a = self.alpha[i]
            r, g, b = self.rgb[i]
            out.append(tuple(int(round(min(255.0, max(0.0, c * a + k * (1 - a)))))
                             for c, k in zip((r, g, b), background)))
        return out

    def keyed(self, key):
        """Opaque pixels where the canvas is at least half covered, the key colour elsewhere; no
        drawn pixel keeps the exact key colour."""
        out = []
        for i in range(self.width * self.height):
            if self.alpha[i] < 0.5:
                out.append(key)
                continue
            pixel = tuple(int(round(min(255.0, max(0.0, c)))) for c in self.rgb[i])
            if pixel == key:
                pixel = (pixel[0], pixel[1], pixel[2] - 1 if pixel[2] > 0 else 1)
            out.append(pixel)
        return out


# --- Files -----------------------------------------------------------------------------------

def bmp_24(width, height, pixels):
    """A 24-bit BMP of rows of (r, g, b), top row first in pixels."""
    row_size = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):  # the file stores the bottom row first
        line = bytearray()
        for r, g, b in pixels[y * width:(y + 1) * width]:
            line += bytes((b, g, r))
        data += line + bytes(row_size - len(line))
    return bmp_file(width, height, 24, b"", bytes(data))


def reduce_colours(pixels, limit=256):
    """The pixels with at most limit colours: channels are rounded to coarser steps until they
    fit. The colours that are exact keys (pure primaries and white) stay exact."""
    step = 1
    keep = {MAGENTA, WHITE, GREEN_KEY, TEAL_KEY}
    while True:
        def q(c):
            return min(255, int(round(c / step)) * step)

        def reduced(p):
            if p in keep:
                return p
            r = (q(p[0]), q(p[1]), q(p[2]))
            return r if r not in keep else (r[0], r[1], r[2] - step if r[2] >= step else r[2] + step)

        out = [reduced(p) for p in pixels]
        if len(set(out)) <= limit:
            return out
        step += 1


def bmp_8(width, height, pixels):
    """An 8-bit BMP with a palette of the picture's colours in order of first use."""
    pixels = reduce_colours(pixels)
    palette_index = {}
    for p in pixels:
        if p not in palette_index:
            palette_index[p] = len(palette_index)
    palette = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette_index)
    row_size = (width + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytes(palette_index[p] for p in pixels[y * width:(y + 1) * width])
        data += line + bytes(row_size - len(line))
    return bmp_file(width, height, 8, palette, bytes(data))


def ico_file(canvases):
    """An icon file with one 32-bit image (alpha and AND mask) per canvas."""
    images = []
    for canvas in canvases:
        size = canvas.width
        rows, masks = [], []
        mask_stride = ((size + 31) // 32) * 4
        for y in range(size - 1, -1, -1):
            row = bytearray()
            mask = bytearray(mask_stride)
            for x in range(size):
                i = y * size + x
                a = int(round(canvas.alpha[i] * 255))
                r, g, b = (int(round(min(255.0, max(0.0, c)))) for c in canvas.rgb[i])
                if a == 0:
                    r = g = b = 0
                    mask[x // 8] |= 0x80 >> (x % 8)
                row += bytes((b, g, r, a))
            rows.append(bytes(row))
            masks.append(bytes(mask))
        pixels, mask_bytes = b"".join(rows), b"".join(masks)
        header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask_bytes),
                             0, 0, 0, 0)
        images.append((size, header + pixels + mask_bytes))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    for size, data in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return directory + entries + b"".join(data for _, data in images)


def ppm_file(width, height, pixels):
    """Raw RGB as a binary PPM, which the PNG writer turns into a PNG."""
    return b"P6\n%d %d\n255\n" % (width, height) + b"".join(bytes(p) for p in pixels)
