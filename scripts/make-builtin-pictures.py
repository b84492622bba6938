#!/usr/bin/env python3
"""Draws the pictures compiled into the engine and writes them as PNG byte
arrays into cppsrc/objects/builtinPictureData.cpp.

  stopped   288 x 104 RGBA  the notice over a paused style preview
  updating  220 x 118 RGBA  the notice over a style preview being painted
  balloon   180 x 188 RGB   the colourful sample under the colour-mix setting

Everything is drawn here (no fonts or photos are read), with the standard
library only, so the output is the same on every machine. Run it again after
changing a drawing and commit both files:

    scripts/make-builtin-pictures.py [--png-dir DIR]

--png-dir also writes the three pictures as PNG files, to look at them.
"""

import argparse
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(ROOT, "cppsrc", "objects", "builtinPictureData.cpp")


# --- PNG ---------------------------------------------------------------------

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filtered_rows(rows, bpp):
    """Each row with the filter that gives the smallest sum of magnitudes."""
    out = bytearray()
    previous = bytes(len(rows[0]))
    for row in rows:
        candidates = []
        for kind in range(5):
            f = bytearray(len(row))
            for i, x in enumerate(row):
                a = row[i - bpp] if i >= bpp else 0
                b = previous[i]
                c = previous[i - bpp] if i >= bpp else 0
                predictor = (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]
                f[i] = (x - predictor) & 0xFF
            candidates.append((sum(v if v < 128 else 256 - v for v in f), kind, f))
        _, kind, f = min(candidates, key=lambda c: c[0])
        out.append(kind)
        out += f
        previous = row
    return bytes(out)


def encode_png(width, height, rows, channels):
    colour_type = {3: 2, 4: 6}[channels]
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    data = zlib.compress(filtered_rows(rows, channels), 9)
    return b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", data) + png_chunk(b"IEND", b"")


# --- A premultiplied RGBA canvas, top row first ------------------------------

class Canvas:
    def __init__(self, width, height, fill=(0.0, 0.0, 0.0, 0.0)):
        self.width, self.height = width, height
        r, g, b, a = fill
        self.px = [[r * a, g * a, b * a, a] for _ in range(width * height)]

    def over(self, x, y, colour, coverage):
        """Composites colour (straight alpha, 0..1) with the given coverage."""
        if coverage <= 0.0:
            return
        r, g, b, a = colour
        a *= min(coverage, 1.0)
        p = self.px[y * self.width + x]
        k = 1.0 - a
        p[0] = r * a + p[0] * k
        p[1] = g * a + p[1] * k
        p[2] = b * a + p[2] * k
        p[3] = a + p[3] * k

    def fill(self, colour, coverage_at, box=None):
        """Paints colour wherever coverage_at(x + 0.5, y + 0.5) is positive."""
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.over(x, y, colour, coverage_at(x + 0.5, y + 0.5))

    def rows(self, channels):
        out = []
        for y in range(self.height):
            row = bytearray()
            for x in range(self.width):
                r, g, b, a = self.px[y * self.width + x]
                if channels == 3:
                    row += bytes(to_byte(v) for v in (r, g, b))
                else:
                    row += bytes(to_byte(v / a) if a > 0 else 0 for v in (r, g, b)) + bytes([to_byte(a)])
            out.append(bytes(row))
        return out


def to_byte(v):
    return max(0, min(255, int(v * 255.0 + 0.5)))


def hex_colour(text, alpha=1.0):
    return (int(text[1:3], 16) / 255.0, int(text[3:5], 16) / 255.0, int(text[5:7], 16) / 255.0, alpha)


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def edge(distance):
    """Coverage of a pixel whose centre lies at this signed distance from a shape's edge."""
    return clamp01(0.5 - distance)


def smoothstep(e0, e1, x):
    t = clamp01((x - e0) / (e1 - e0))
    return t * t * (3.0 - 2.0 * t)


def rounded_rect_distance(x, y, left, top, right, bottom, radius):
    cx, cy = (left + right) / 2.0, (top + bottom) / 2.0
    qx = abs(x - cx) - (right - left) / 2.0 + radius
    qy = abs(y - cy) - (bottom - top) / 2.0 + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0.0 else clamp01(((px - ax) * dx + (py - ay) * dy) / length2)
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


# --- A geometric stroke font -------------------------------------------------
# Glyphs are polylines in units of the x-height, baseline at y = 0, y upwards.

def arc(cx, cy, rx, ry, start, end, steps=None):
    """Points along an elliptic arc from angle start to end (degrees, counter-clockwise if end > start)."""
    steps = steps or max(6, int(abs(end - start) / 9))
    return [(cx + rx * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + ry * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


def bowl(x):
    return arc(x + 0.47, 0.5, 0.47, 0.5, 0, 360)


GLYPHS = {
    " ": (0.45, []),
    ".": (0.0, [[(0.0, 0.0)]]),
    "P": (0.78, [[(0.0, 0.0), (0.0, 1.4), (0.4, 1.4)] + arc(0.4, 1.05, 0.35, 0.35, 90, -90)[1:] + [(0.0, 0.7)]]),
    "U": (1.1, [[(0.0, 1.4), (0.0, 0.52)] + arc(0.55, 0.52, 0.55, 0.52, 180, 360)[1:] + [(1.1, 1.4)]]),
    "a": (0.94, [bowl(0.0), [(0.94, 1.0), (0.94, 0.0)]]),
    "c": (0.86, [arc(0.47, 0.5, 0.47, 0.5, 42, 318)]),
    "d": (0.94, [bowl(0.0), [(0.94, 1.45), (0.94, 0.0)]]),
    "e": (0.94, [[(0.02, 0.5), (0.94, 0.5)] + arc(0.47, 0.5, 0.47, 0.5, 0, 318)[1:]]),
    "g": (0.94, [bowl(0.0), [(0.94, 1.0), (0.94, -0.08)] + arc(0.47, -0.08, 0.47, 0.37, 0, -150)[1:]]),
    "i": (0.0, [[(0.0, 0.0), (0.0, 1.0)], [(0.0, 1.36)]]),
    "k": (0.72, [[(0.0, 0.0), (0.0, 1.45)], [(0.7, 1.0), (0.02, 0.38)], [(0.28, 0.63), (0.74, 0.0)]]),
    "l": (0.0, [[(0.0, 0.0), (0.0, 1.45)]]),
    "m": (1.44, [[(0.0, 0.0), (0.0, 1.0)], arc(0.36, 0.64, 0.36, 0.36, 180, 0) + [(0.72, 0.0)],
                 arc(1.08, 0.64, 0.36, 0.36, 180, 0) + [(1.44, 0.0)]]),
    "n": (0.86, [[(0.0, 0.0), (0.0, 1.0)], arc(0.43, 0.57, 0.43, 0.43, 180, 0) + [(0.86, 0.0)]]),
    "o": (0.94, [bowl(0.0)]),
    "p": (0.94, [bowl(0.0), [(0.0, 1.0), (0.0, -0.45)]]),
    "r": (0.56, [[(0.0, 0.0), (0.0, 1.0)], arc(0.43, 0.57, 0.43, 0.43, 180, 75)]),
    "s": (0.8, [arc(0.41, 0.75, 0.38, 0.25, 25, 270) + arc(0.41, 0.25, 0.39, 0.25, 90, -155)[1:]]),
    "t": (0.55, [[(0.18, 1.36), (0.18, 0.22)] + arc(0.43, 0.22, 0.25, 0.22, 180, 290)[1:],
                 [(-0.06, 1.0), (0.52, 1.0)]]),
    "u": (0.86, [[(0.0, 1.0)] + arc(0.43, 0.43, 0.43, 0.43, 180, 360) + [(0.86, 1.0)], [(0.86, 1.0), (0.86, 0.0)]]),
}
LETTER_GAP = 0.34


def text_width(text):
    return sum(GLYPHS[c][0] for c in text) + LETTER_GAP * (len(text) - 1)


def draw_text(canvas, text, left, baseline, x_height, stroke, colour):
    """Draws text with its left edge at left and its baseline at baseline (pixels, y down)."""
    segments, dots = [], []
    x = 0.0
    for c in text:
        advance, lines = GLYPHS[c]
        for line in lines:
            points = [(left + (x + px) * x_height, baseline - py * x_height) for px, py in line]
            if len(points) == 1:
                dots.append(points[0])
            segments += zip(points, points[1:])
        x += advance + LETTER_GAP
    half = stroke / 2.0
    dot_radius = stroke * 0.66
    reach = max(half, dot_radius) + 1.0
    xs = [p[0] for s in segments for p in s] + [d[0] for d in dots]
    ys = [p[1] for s in segments for p in s] + [d[1] for d in dots]
    box = (int(min(xs) - reach), int(min(ys) - reach), int(max(xs) + reach) + 1, int(max(ys) + reach) + 1)

    def coverage(px, py):
        d = min([segment_distance(px, py, a[0], a[1], b[0], b[1]) - half for a, b in segments
                 if min(a[0], b[0]) - reach <= px <= max(a[0], b[0]) + reach
                 and min(a[1], b[1]) - reach <= py <= max(a[1], b[1]) + reach] +
                [math.hypot(px - dx, py - dy) - dot_radius for dx, dy in dots] + [reach])
        return edge(d)

    canvas.fill(colour, coverage, box)


def draw_text_centred(canvas, text, centre, baseline, x_height, stroke, colour):
    draw_text(canvas, text, centre - text_width(text) * x_height / 2.0, baseline, x_height, stroke, colour)


# --- The two notices ---------------------------------------------------------

PLATE = hex_colour("#16191f", 0.80)
PLATE_RIM = hex_colour("#ffffff", 0.16)
SHADOW = hex_colour("#000000", 0.30)
WORD = hex_colour("#ffffff", 0.96)
HINT = hex_colour("#c4cad6", 0.90)


def draw_plate(canvas, inset, radius):
    """A dark translucent rounded plate with a soft shadow and a faint rim."""
    left, top, right, bottom = inset, inset, canvas.width - inset, canvas.height - inset
    canvas.fill(SHADOW, lambda x, y: (1.0 - smoothstep(-3.0, inset, rounded_rect_distance(
        x, y - 1.5, left, top, right, bottom, radius))) * 0.9)
    canvas.fill(PLATE, lambda x, y: edge(rounded_rect_distance(x, y, left, top, right, bottom, radius)))
    canvas.fill(PLATE_RIM, lambda x, y: edge(abs(rounded_rect_distance(
        x, y, left + 0.5, top + 0.5, right - 0.5, bottom - 0.5, radius - 0.5)) - 0.5))


def stopped_picture():
    canvas = Canvas(288, 104)
    draw_plate(canvas, 6, 20)
    cx, cy, r = 58.0, 52.0, 27.0
    canvas.fill(hex_colour("#f2a93b"), lambda x, y: edge(math.hypot(x - cx, y - cy) - r))
    for bar in (cx - 7.0, cx + 7.0):
        canvas.fill(hex_colour("#16191f"), lambda x, y, bar=bar: edge(segment_distance(
            x, y, bar, cy - 9.5, bar, cy + 9.5) - 3.6))
    draw_text(canvas, "Paused", 104, 53, 17.0, 3.3, WORD)
    draw_text(canvas, "click to resume", 105, 76, 8.0, 1.45, HINT)
    return canvas


def updating_picture():
    canvas = Canvas(220, 118)
    draw_plate(canvas, 6, 20)
    cx, cy, ticks = 110.0, 39.0, 12
    for i in range(ticks):
        # The leading tick is brightest; the tail fades like a turning wheel.
        angle = math.radians(90.0 - i * 360.0 / ticks)
        ux, uy = math.cos(angle), -math.sin(angle)
        colour = hex_colour("#6ec3ff", 1.0 - 0.82 * i / (ticks - 1))
        canvas.fill(colour, lambda x, y, ux=ux, uy=uy: edge(segment_distance(
            x, y, cx + 10.0 * ux, cy + 10.0 * uy, cx + 19.0 * ux, cy + 19.0 * uy) - 2.3),
            (int(cx) - 24, int(cy) - 24, int(cx) + 25, int(cy) + 25))
    draw_text_centred(canvas, "Updating...", cx, 80, 12.0, 2.5, WORD)
    draw_text_centred(canvas, "click to pause", cx, 100, 7.0, 1.35, HINT)
    return canvas


# --- The colour-mix sample: a hot-air balloon over hills ---------------------

GORES = ["#e23b3b", "#f58a1f", "#f7d23a", "#4cb84c", "#2f8fd8", "#7a4cc2", "#e0459b"]


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def balloon_colour(px, py, cx, top, radius, mouth_y, mouth_half, palette):
    """Colour of a balloon envelope at (px, py), or None outside it."""
    cy = top + radius
    if py < top or py > mouth_y:
        return None
    if py <= cy:
        half = math.sqrt(max(radius * radius - (py - cy) ** 2, 0.0))
    else:
        t = (py - cy) / (mouth_y - cy)
        half = mouth_half + (radius - mouth_half) * math.cos(t * math.pi / 2.0) ** 1.3
    u = (px - cx) / half if half > 0 else 2.0
    if abs(u) > 1.0:
        return None
    # Gores run round the envelope: their width shrinks towards the rim.
    around = math.asin(u) / math.pi + 0.5
    gores = 2 * len(palette)
    g = around * gores
    colour = hex_colour(palette[int(g) % len(palette)])[:3]
    seam = 1.0 - 0.35 * (1.0 - smoothstep(0.0, 0.08, min(g % 1.0, 1.0 - g % 1.0)) * (1.0 - abs(u)) ** 0.3)
    # Light from the upper left.
    nz = math.sqrt(max(1.0 - u * u, 0.0))
    ny = (py - cy) / (radius * 1.15)
    light = clamp01(0.62 + 0.45 * (-0.55 * u - 0.45 * ny + 0.7 * nz) - 0.25)
    highlight = 0.35 * smoothstep(0.72, 1.0, -0.55 * u - 0.55 * ny + 0.63 * nz) ** 2
    shaded = tuple(clamp01(c * (0.35 + 0.85 * light) * seam) for c in colour)
    return mix(shaded, (1.0, 1.0, 1.0), highlight)


def scene_colour(px, py):
    sky_top, sky_low = hex_colour("#2f6fc4")[:3], hex_colour("#cde7f6")[:3]
    colour = mix(sky_top, sky_low, smoothstep(0.0, 150.0, py))
    for ccx, ccy, cr in ((30.0, 38.0, 16.0), (48.0, 32.0, 14.0), (62.0, 40.0, 12.0), (150.0, 86.0, 11.0),
                         (164.0, 80.0, 13.0), (176.0, 88.0, 10.0)):
        cloud = math.exp(-((px - ccx) ** 2 + ((py - ccy) * 1.6) ** 2) / (cr * cr))
        colour = mix(colour, (1.0, 1.0, 1.0), clamp01(cloud * 1.3) * 0.85)
    far = 142.0 + 7.0 * math.sin(px * 0.045 + 1.0) + 4.0 * math.sin(px * 0.11)
    near = 158.0 + 9.0 * math.sin(px * 0.03 + 2.5) + 3.0 * math.sin(px * 0.17 + 0.4)
    if py > far:
        colour = mix(hex_colour("#6f9fae")[:3], hex_colour("#5b8c7e")[:3], smoothstep(far, far + 30.0, py))
    if py > near:
        colour = mix(hex_colour("#7cbf4a")[:3], hex_colour("#3f8a34")[:3], smoothstep(near, 188.0, py))
        # Fields: bands that widen towards the viewer.
        band = math.sin(math.sqrt(max(py - near, 0.0)) * 5.0 + px * 0.02)
        colour = tuple(c * (0.95 + 0.05 * band) for c in colour)

    small = balloon_colour(px, py, 150.0, 24.0, 14.0, 56.0, 4.0, GORES[3:] + GORES[:3])
    if small is not None:
        colour = mix(colour, small, 0.9)
    if 146.5 <= px <= 153.5 and 58.5 <= py <= 63.0:
        colour = hex_colour("#7a4e2a")[:3]
    for rope in (-3.0, 3.0):
        if segment_distance(px, py, 150.0 + rope, 56.0, 150.0 + rope * 0.8, 59.0) < 0.45:
            colour = hex_colour("#4a3526")[:3]

    big = balloon_colour(px, py, 90.0, 14.0, 56.0, 134.0, 12.0, GORES)
    if big is not None:
        return big
    for rope in (-11.0, -4.0, 4.0, 11.0):
        if segment_distance(px, py, 90.0 + rope, 134.0, 90.0 + rope * 0.75, 150.0) < 0.6:
            return hex_colour("#4a3526")[:3]
    if rounded_rect_distance(px, py, 80.0, 149.0, 100.0, 166.0, 2.5) < 0.0:
        weave = 0.85 + 0.15 * ((int(px) + int(py / 3.0)) % 2)
        shade = 0.75 + 0.25 * (1.0 - (px - 80.0) / 20.0)
        return tuple(c * weave * shade for c in hex_colour("#b07a3c")[:3])
    return colour


def balloon_picture():
    canvas = Canvas(180, 188, (0.0, 0.0, 0.0, 1.0))
    n = 4  # samples per axis
    for y in range(canvas.height):
        for x in range(canvas.width):
            total = [0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    c = scene_colour(x + (sx + 0.5) / n, y + (sy + 0.5) / n)
                    total = [t + v for t, v in zip(total, c)]
            canvas.px[y * canvas.width + x] = [t / (n * n) for t in total] + [1.0]
    return canvas


# --- Output ------------------------------------------------------------------

def cpp_array(name, data):
    lines = ["const unsigned char %s[] = {" % name]
    for i in range(0, len(data), 20):
        lines.append("    " + ", ".join("0x%02x" % b for b in data[i:i + 20]) + ",")
    lines.append("};")
    lines.append("const std::size_t %s_size = sizeof(%s);" % (name, name))
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--png-dir", help="also write the pictures as PNG files into this folder")
    args = parser.parse_args()

    pictures = [("stopped_data", stopped_picture(), 4), ("updating_data", updating_picture(), 4),
                ("balloon_data", balloon_picture(), 3)]
    encoded = [(name, encode_png(c.width, c.height, c.rows(channels), channels)) for name, c, channels in pictures]

    source = ["// Generated by scripts/make-builtin-pictures.py; edit the drawings there.",
              "// PNG files of the pictures compiled into the engine.",
              "#include \"objects/builtinPictures.h\"", "", "namespace osk {", ""]
    for name, data in encoded:
        source += [cpp_array(name, data), ""]
    source += ["}  // namespace osk", ""]
    with open(OUTPUT, "w") as out:
        out.write("\n".join(source))

    if args.png_dir:
        os.makedirs(args.png_dir, exist_ok=True)
        for name, data in encoded:
            with open(os.path.join(args.png_dir, name.replace("_data", ".png")), "wb") as out:
                out.write(data)


if __name__ == "__main__":
    main()
