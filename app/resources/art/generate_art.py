#!/usr/bin/env python3
"""Draws the program's icons and bitmaps.

Usage: python3 generate_art.py OUTDIR VERSION   (writes OUTDIR/art/*.ico and *.bmp;
VERSION as the About picture shows it, "3.1")

Most pictures are a stack of layers; a layer is a shape given as a signed
distance function (negative inside, in design units) plus a colour.
Outlines come from growing a shape by a number of output pixels, so they
stay one pixel wide at every size. The 16 px key and message box glyphs are
pixel art instead, where drawn shapes would blur. Standard library only, and
the output is byte-identical from run to run.
"""

import math
import os
import struct
import sys

# --- palette -------------------------------------------------------------

WHITE = (255, 255, 255)
PAPER = (236, 241, 248)
SOFT_GREY = (200, 205, 214)
MID_GREY = (140, 148, 162)
OUTLINE = (54, 61, 80)            # soft dark slate, never pure black
SLATE = (72, 98, 150)
SLATE_LIGHT = (128, 154, 204)
SLATE_DARK = (44, 60, 98)
AMBER = (238, 170, 40)
AMBER_LIGHT = (255, 214, 110)
AMBER_DARK = (184, 114, 20)
BROWN = (102, 62, 16)
RED = (208, 42, 42)
RED_DARK = (138, 22, 22)
SHINE = (255, 244, 214)

# The 16-colour images use exactly these; index 0 is what transparent
# pixels carry (black XORed onto the screen leaves it unchanged).
PALETTE16 = [
    (0, 0, 0), WHITE, PAPER, SOFT_GREY, MID_GREY, OUTLINE, SLATE,
    SLATE_LIGHT, SLATE_DARK, AMBER, AMBER_LIGHT, AMBER_DARK, BROWN,
    RED, RED_DARK, SHINE,
]

ICON_DEPTHS = (4, 8, 32)    # 16 colours, 256 colours, true colour with alpha

BLUE_KEY = (0, 0, 255)     # transparent colour of toolbar and About pictures
BLACK_KEY = (0, 0, 0)      # transparent colour of tray menu pictures
FACE = (240, 240, 240)     # button/menu face that anti-aliased edges blend to


# --- shapes: signed distance functions of (x, y) ------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hw, hh, radius=0.0):
    """Axis-aligned box with half sizes hw, hh and rounded corners."""
    def sdf(x, y):
        qx = abs(x - cx) - hw + radius
        qy = abs(y - cy) - hh + radius
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return sdf


def capsule(ax, ay, bx, by, r):
    """A line segment with round ends."""
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def sdf(x, y):
        t = 0.0 if length2 == 0 else ((x - ax) * dx + (y - ay) * dy) / length2
        t = min(max(t, 0.0), 1.0)
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - r
    return sdf


def arc(cx, cy, r, half_width, start, sweep):
    """A stroke along a circle from angle start through sweep (degrees,
    y pointing down, so positive sweep turns clockwise), round ends."""
    a0 = math.radians(start)
    a1 = math.radians(start + sweep)
    ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (a0, a1)]

    def sdf(x, y):
        angle = (math.atan2(y - cy, x - cx) - a0) % (2 * math.pi)
        if angle <= a1 - a0:
            return abs(math.hypot(x - cx, y - cy) - r) - half_width
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - half_width
    return sdf


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def intersect(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def subtract(shape, *holes):
    return lambda x, y: max(shape(x, y), *(-h(x, y) for h in holes))


def rotated(shape, degrees, cx, cy):
    """The shape turned clockwise by degrees about (cx, cy)."""
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    return lambda x, y: shape(cx + c * (x - cx) + s * (y - cy),
                              cy - s * (x - cx) + c * (y - cy))


def moved(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


def halfplane(nx, ny, d):
    """Points where nx*x + ny*y <= d (n need not be unit length)."""
    n = math.hypot(nx, ny)
    return lambda x, y: (nx * x + ny * y - d) / n


# --- paints --------------------------------------------------------------

def gradient(x0, y0, c0, x1, y1, c1, steps=12):
    """A linear gradient from c0 at (x0, y0) to c1 at (x1, y1) in a few
    steps, so the palette images need only a handful of colours."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def paint(x, y):
        t = ((x - x0) * dx + (y - y0) * dy) / length2
        t = round(min(max(t, 0.0), 1.0) * steps) / steps
        return tuple(round(a + (b - a) * t) for a, b in zip(c0, c1))
    return paint


# --- rendering -----------------------------------------------------------

class Layer:
    def __init__(self, shape, paint, grow=0.0, opacity=1.0):
        self.shape = shape
        self.paint = paint          # (r, g, b) or a function of (x, y)
        self.grow = grow            # in output pixels
        self.opacity = opacity

    def colour(self, x, y):
        return self.paint(x, y) if callable(self.paint) else self.paint


def outlined(shape, fill, edge=OUTLINE, width=1.0):
    """The usual pair: the outline colour under the grown shape, then the fill."""
    return [Layer(shape, edge, grow=width), Layer(shape, fill)]


SUB = 4   # supersamples per axis on edges
CLEAR = (0.0, 0.0, 0.0, 0.0)


def blend(below, rgb, a):
    """rgb at opacity a laid over the (r, g, b, a) pixel below."""
    dr, dg, db, da = below
    k = da * (1 - a)
    alpha = a + k
    return ((rgb[0] * a + dr * k) / alpha, (rgb[1] * a + dg * k) / alpha,
            (rgb[2] * a + db * k) / alpha, alpha)


def render(layers, width, height, scale, origin=(0.0, 0.0), hard=False):
    """Paints the layers into a width x height image of (r, g, b, a) floats
    (a in 0..1). A pixel centre (px, py) sits at design point
    ((px + 0.5 - ox) / scale, (py + 0.5 - oy) / scale). In hard mode a layer
    either covers a pixel fully or not at all (for the palette images)."""
    ox, oy = origin
    pixels = [[CLEAR] * width for _ in range(height)]
    offsets = [(i + 0.5) / SUB - 0.5 for i in range(SUB)]
    for layer in layers:
        for py in range(height):
            row = pixels[py]
            for px in range(width):
                x = (px + 0.5 - ox) / scale
                y = (py + 0.5 - oy) / scale
                d = layer.shape(x, y) * scale - layer.grow
                if d >= 0.75:
                    continue
                if d <= -0.75:
                    cover = 1.0
                else:
                    hits = sum(1 for sx in offsets for sy in offsets
                               if layer.shape(x + sx / scale, y + sy / scale) * scale
                               - layer.grow < 0)
                    cover = hits / (SUB * SUB)
                if hard:
                    cover = 1.0 if cover >= 0.5 else 0.0
                a = cover * layer.opacity
                if a <= 0:
                    continue
                row[px] = blend(row[px], layer.colour(x, y), a)
    return pixels


def flatten(pixels, key, matte=FACE):
    """Opaque 24-bit pixels: mostly uncovered ones take the transparent key
    colour, partly covered edges blend onto the button/menu face, and drawn
    pixels never equal the key by accident."""
    out = []
    for row in pixels:
        line = []
        for r, g, b, a in row:
            if a < 0.5:
                line.append(key)
                continue
            c = tuple(round(v * a + m * (1 - a)) for v, m in zip((r, g, b), matte))
            if c == key:
                c = (c[0], c[1], c[2] + 1 if c[2] < 255 else 254)
            line.append(c)
        out.append(line)
    return out


# --- file formats --------------------------------------------------------

def _info_header(width, height, bits, image_size, colours=0):
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0,
                       image_size, 2835, 2835, colours, 0)


def _rows(pixels, encode, bits):
    """Bottom-up rows, each padded to a multiple of 4 bytes."""
    stride = ((len(pixels[0]) * bits + 31) // 32) * 4
    return b''.join(encode(row).ljust(stride, b'\0') for row in reversed(pixels))


def _bgr(row):
    return bytes(v for r, g, b in row for v in (b, g, r))


def _pack_bits(values, bits):
    out = bytearray()
    per_byte = 8 // bits
    for i in range(0, len(values), per_byte):
        byte = 0
        chunk = values[i:i + per_byte]
        for j, v in enumerate(chunk):
            byte |= v << (8 - bits * (j + 1))
        out.append(byte)
    return bytes(out)


def bmp24(pixels):
    """A bottom-up 24-bit BMP file from rows of (r, g, b)."""
    data = _rows(pixels, _bgr, 24)
    header = struct.pack('<2sIHHI', b'BM', 14 + 40 + len(data), 0, 0, 54)
    return header + _info_header(len(pixels[0]), len(pixels), 24, len(data)) + data


def ico_image(pixels, bits):
    """One icon image (BITMAPINFOHEADER, palette, XOR bitmap, AND mask) from
    rows of (r, g, b, a) floats; 4- and 8-bit images take hard pixels."""
    height, width = len(pixels), len(pixels[0])
    # transparent: alpha byte 0 in 32-bit images, under half in palette ones
    mask = [[int(round(a * 255) == 0 if bits == 32 else a < 0.5) for *_, a in row]
            for row in pixels]
    if bits == 32:
        def encode(row):
            return bytes(v for r, g, b, a in row
                         for v in (round(b), round(g), round(r), round(a * 255)))
        xor = _rows(pixels, encode, 32)
        palette = b''
    else:
        colours = indexed_palette(pixels, bits)
        lookup = {c: i for i, c in enumerate(colours)}
        indices = [[0 if m else lookup.get(rgb(p)) or lookup[nearest(colours, p)]
                    for p, m in zip(row, mrow)] for row, mrow in zip(pixels, mask)]
        xor = _rows(indices, lambda row: _pack_bits(row, bits), bits)
        colours += [(0, 0, 0)] * ((1 << bits) - len(colours))
        palette = b''.join(bytes((b, g, r, 0)) for r, g, b in colours)
    and_mask = _rows(mask, lambda row: _pack_bits(row, 1), 1)
    header = _info_header(width, height * 2, bits, len(xor) + len(and_mask))
    return header + palette + xor + and_mask


def indexed_palette(pixels, bits):
    if bits == 4:
        return list(PALETTE16)
    used = sorted({rgb(p) for row in pixels for p in row if p[3] >= 0.5})
    colours = [(0, 0, 0)] + [c for c in used if c != (0, 0, 0)]
    if len(colours) > 256:
        raise ValueError('too many colours for an 8-bit image: %d' % len(colours))
    return colours


def rgb(pixel):
    return tuple(round(v) for v in pixel[:3])


def nearest(colours, pixel):
    """The closest colour by a rough perceptual weighting; index 0 is kept
    for transparent pixels."""
    r, g, b = rgb(pixel)
    return min(colours[1:], key=lambda c: ((c[0] - r) ** 2 * 3 + (c[1] - g) ** 2 * 4
                                           + (c[2] - b) ** 2 * 2, c))


def ico(images):
    """An .ico file from (pixels, bits) pairs."""
    blobs = [(len(p[0]), len(p), bits, ico_image(p, bits)) for p, bits in images]
    offset = 6 + 16 * len(blobs)
    out = [struct.pack('<HHH', 0, 1, len(blobs))]
    for width, height, bits, blob in blobs:
        colour_count = 16 if bits == 4 else 0
        out.append(struct.pack('<BBBBHHII', width % 256, height % 256, colour_count,
                               0, 1, bits, len(blob), offset))
        offset += len(blob)
    return b''.join(out + [blob for *_, blob in blobs])


# --- pixel art for 16 px -------------------------------------------------

def pixel_art(rows, legend):
    """Rows of characters to (r, g, b, a) pixels; '.' is transparent."""
    return [[legend[ch] if ch != '.' else CLEAR for ch in row]
            for row in rows]


def over(below, above, dx=0, dy=0):
    """A copy of below with above laid on it at (dx, dy)."""
    out = [list(row) for row in below]
    for y, row in enumerate(above):
        for x, (r, g, b, a) in enumerate(row):
            if a > 0:
                out[y + dy][x + dx] = blend(out[y + dy][x + dx], (r, g, b), a)
    return out


KEY_LEGEND = {'o': BROWN + (1.0,), 'p': BROWN + (0.4,), 'L': AMBER_LIGHT + (1.0,),
              'A': AMBER + (1.0,), 'D': AMBER_DARK + (1.0,)}

# 'p' marks soft corner pixels: seen only in the 32-bit image.
KEY16 = [
    '.pooooop........',
    'poLLLLAop.......',
    'oLLLLLAAo.......',
    'oLLoooAAo.......',
    'oLLo.oAAo.......',
    'oLAoooADo.......',
    'oAAAAADDo.......',
    'poAADDDAAo......',
    '.poooooAADo.....',
    '.......oAADo....',
    '........oAADo...',
    '.......ooAADo...',
    '......oAooAADo..',
    '.....oAADooADo..',
    '......oDDo.oDDo.',
    '.......oo...oo..',
]

GLYPH_LEGEND = {'R': RED + (1.0,)}

EXCLAMATION16 = [
    '.......RR.......',
    '.......RR.......',
    '.......RR.......',
    '.......RR.......',
    '.......RR.......',
    '.......RR.......',
    '................',
    '................',
    '.......RR.......',
    '.......RR.......',
]

QUESTION16 = [
    '......RRRR......',
    '.....RRRRRR.....',
    '.....RR..RR.....',
    '.........RR.....',
    '........RR......',
    '.......RR.......',
    '.......RR.......',
    '................',
    '.......RR.......',
    '.......RR.......',
]


def key16():
    return pixel_art(KEY16, KEY_LEGEND)


def notice_icon(glyph_rows):
    """The message box icons: a red glyph on a white disc, pixel-exact glyph."""
    glyph = pixel_art(glyph_rows, GLYPH_LEGEND)
    images = []
    for bits in ICON_DEPTHS:
        disc = render(disc_layers(WHITE, MID_GREY), 16, 16, 0.5, hard=bits < 32)
        images.append((over(disc, glyph, 0, 3), bits))   # rows 3..12: centred
    return images


# --- motifs, each drawn in a 32 x 32 design box --------------------------

def key_layers():
    """A gold key lying diagonally: bow top left, bit bottom right."""
    bow = circle(10, 10, 7.3)
    hole = circle(9.6, 9.6, 2.8)
    shaft = capsule(10, 10, 26, 26, 2.4)
    teeth = union(*(rotated(box(cx, cy, 1.7, 2.6, 0.4), 45, cx, cy)
                    for cx, cy in ((19.0, 22.8), (23.2, 27.0))))
    shape = subtract(union(bow, shaft, teeth), hole)
    fill = gradient(5, 5, AMBER_LIGHT, 29, 29, AMBER_DARK)
    shine = arc(10, 10, 5.3, 0.8, 185, 80)
    return outlined(shape, fill, BROWN) + [Layer(shine, SHINE, opacity=0.6)]


def disc_layers(disc, edge):
    body = circle(16, 16, 14.5)
    shade = gradient(8, 6, disc, 24, 28, tuple(max(0, v - 28) for v in disc))
    return outlined(body, shade, edge)


def glyph_disc_layers(glyph, disc, ink, edge):
    """A light glyph on a coloured disc: help and exit pictures."""
    return disc_layers(disc, edge) + [Layer(glyph, ink)]


def question():
    return union(arc(16, 11.6, 5.0, 2.3, 175, 210),
                 capsule(19.4, 15.6, 16, 18.4, 2.3),
                 capsule(16, 18.4, 16, 19.2, 2.3),
                 circle(16, 25, 2.5))


def power():
    return union(arc(16, 17, 7.5, 1.7, -40, 280), capsule(16, 6.5, 16, 15, 1.7))


def gear_layers():
    teeth = [rotated(box(16, 4.2, 2.6, 3.2, 0.7), 45 * i, 16, 16) for i in range(8)]
    body = subtract(union(circle(16, 16, 9.6), *teeth), circle(16, 16, 4.0))
    metal = gradient(6, 4, (214, 220, 230), 26, 28, (132, 142, 160))
    return outlined(body, metal) + [
        Layer(arc(16, 16, 6.8, 0.7, 190, 80), WHITE, opacity=0.6)]


def padlock_layers():
    shackle = union(arc(16, 12, 6.0, 1.8, 180, 180),
                    box(10, 14.5, 1.8, 3.5), box(22, 14.5, 1.8, 3.5))
    body = box(16, 21.5, 10.0, 7.5, 2.0)
    keyhole = union(circle(16, 20, 2.2), box(16, 23.5, 1.0, 2.8, 0.5))
    metal = gradient(8, 4, (224, 228, 236), 24, 18, (140, 150, 166))
    gold = gradient(6, 14, AMBER_LIGHT, 26, 29, AMBER_DARK)
    return (outlined(shackle, metal) + outlined(body, gold, BROWN) +
            [Layer(keyhole, BROWN)])


def floppy_layers():
    body = intersect(box(16, 16, 13, 13, 1.5), halfplane(1, -1, 21))  # cut corner
    shutter = box(15, 8.0, 7.5, 5.0, 0.6)
    slot = box(17.5, 8.0, 1.8, 3.2)
    label = box(16, 22.5, 9.5, 5.5, 1.0)
    lines = union(box(16, 21.0, 6.5, 0.5), box(16, 24.0, 6.5, 0.5))
    blue = gradient(4, 4, SLATE_LIGHT, 28, 28, SLATE_DARK)
    return (outlined(body, blue) + outlined(shutter, SOFT_GREY) +
            [Layer(slot, SLATE_DARK)] + outlined(label, PAPER) +
            [Layer(lines, SOFT_GREY)])


def window_layers():
    frame = box(16, 16, 13.5, 11.5, 1.5)
    title = intersect(frame, halfplane(0, 1, 10.5))
    client = box(16, 19.5, 11.5, 6.5)
    return (outlined(frame, SLATE) + [Layer(title, gradient(3, 0, SLATE, 29, 0, SLATE_LIGHT))] +
            [Layer(client, PAPER), Layer(box(25.5, 7.5, 1.6, 1.3), WHITE)])


def clipboard_layers():
    board = box(16, 17.5, 11.5, 13.5, 1.8)
    paper = box(16, 19, 8.5, 9.5, 0.5)
    clip = box(16, 5.0, 5.0, 2.8, 1.2)
    dots = union(*(circle(10.5 + 5.5 * i, 19.0, 1.9) for i in range(3)))
    wood = gradient(6, 4, AMBER, 26, 30, AMBER_DARK)
    return (outlined(board, wood, BROWN) + outlined(paper, WHITE) +
            outlined(clip, SOFT_GREY) + [Layer(dots, SLATE)])


# --- pictures ------------------------------------------------------------

def key_icon(sizes, depths=ICON_DEPTHS):
    """The key in every size and depth; 16 px uses the pixel art."""
    images = []
    for size in sizes:
        for bits in depths:
            if size == 16:
                images.append((key16(), bits))
            else:
                images.append((render(key_layers(), size, size, size / 32,
                                      hard=bits < 32), bits))
    return images


def picture(layers, width, height, box_size, key):
    """A motif centred in a width x height bitmap, box_size pixels across."""
    scale = box_size / 32
    origin = ((width - box_size) / 2, (height - box_size) / 2)
    return flatten(render(layers, width, height, scale, origin), key)


def toolbar(layers):
    return picture(layers, 40, 32, 28, BLUE_KEY)


def menu_picture(layers):
    return picture(layers, 20, 20, 18, BLACK_KEY)


# A small proportional pixel font: each glyph is rows of '#' and '.'.
FONT = {
    'Q': ['.###.', '#...#', '#...#', '#...#', '#.#.#', '#..#.', '.##.#'],
    'T': ['#####', '..#..', '..#..', '..#..', '..#..', '..#..', '..#..'],
    'V': ['#...#', '#...#', '#...#', '#...#', '#...#', '.#.#.', '..#..'],
    'P': ['####.', '#...#', '#...#', '####.', '#....', '#....', '#....'],
    'a': ['.....', '.....', '.###.', '....#', '.####', '#...#', '.####'],
    'b': ['#....', '#....', '####.', '#...#', '#...#', '#...#', '####.'],
    'd': ['....#', '....#', '.####', '#...#', '#...#', '#...#', '.####'],
    'e': ['.....', '.....', '.###.', '#...#', '#####', '#....', '.###.'],
    'i': ['#', '.', '#', '#', '#', '#', '#'],
    'k': ['#...', '#...', '#..#', '#.#.', '##..', '#.#.', '#..#'],
    'l': ['#.', '#.', '#.', '#.', '#.', '#.', '.#'],
    'm': ['.....', '.....', '##.#.', '#.#.#', '#.#.#', '#.#.#', '#.#.#'],
    'n': ['....', '....', '###.', '#..#', '#..#', '#..#', '#..#'],
    'o': ['.....', '.....', '.###.', '#...#', '#...#', '#...#', '.###.'],
    'r': ['....', '....', '#.##', '##..', '#...', '#...', '#...'],
    's': ['....', '....', '.###', '#...', '.##.', '...#', '###.'],
    'u': ['....', '....', '#..#', '#..#', '#..#', '#..#', '.###'],
    'w': ['.....', '.....', '#...#', '#...#', '#.#.#', '#.#.#', '.#.#.'],
    '1': ['.#.', '##.', '.#.', '.#.', '.#.', '.#.', '###'],
    '3': ['###.', '...#', '...#', '.##.', '...#', '...#', '###.'],
    '.': ['.', '.', '.', '.', '.', '.', '#'],
    ' ': ['..', '..', '..', '..', '..', '..', '..'],
}


def text_width(text, scale):
    return sum((len(FONT[ch][0]) + 1) * scale for ch in text) - scale


def draw_text(pixels, text, x, y, scale, colour, shadow=None):
    """Blocky text at (x, y); an optional shadow one unit down and right."""
    passes = ([(scale // 2 or 1, shadow)] if shadow else []) + [(0, colour)]
    for offset, c in passes:
        cx = x
        for ch in text:
            glyph = FONT[ch]
            for gy, line in enumerate(glyph):
                for gx, bit in enumerate(line):
                    if bit == '#':
                        for yy in range(scale):
                            row = pixels[y + offset + gy * scale + yy]
                            for xx in range(scale):
                                row[cx + offset + gx * scale + xx] = c
            cx += (len(glyph[0]) + 1) * scale


def about_banner(version):
    """A slate banner with the key and the program's name. The About page
    copies it with blue as the transparent colour, which rounds the corners."""
    width, height = 396, 163
    cx, cy = width / 2, height / 2
    backdrop = gradient(0, 0, (94, 120, 172), 0, height, (46, 62, 104), steps=48)
    frame = subtract(box(cx, cy, cx - 4, cy - 4, 11), box(cx, cy, cx - 5, cy - 5, 10))
    banner = render([Layer(box(cx, cy, cx, cy), backdrop),
                     Layer(circle(84, 82, 64), WHITE, opacity=0.07),
                     Layer(circle(84, 82, 52), WHITE, opacity=0.06),
                     Layer(frame, WHITE, opacity=0.35)], width, height, 1.0)
    key = key_layers()
    shadow = Layer(moved(key[0].shape, 1.2, 1.6), (20, 28, 56), key[0].grow, 0.3)
    banner = over(banner, render([shadow] + key, 136, 136, 136 / 32), 16, 14)
    corners = box(cx, cy, cx, cy, 13)
    out = [[BLUE_KEY if corners(x + 0.5, y + 0.5) > 0 else rgb(p)
            for x, p in enumerate(row)] for y, row in enumerate(banner)]
    ink = (30, 40, 74)
    draw_text(out, 'Quillbrook', 170, 38, 4, WHITE, ink)
    draw_text(out, 'Tokenwerk', 170, 76, 4, WHITE, ink)
    draw_text(out, 'Version ' + version, 172, 122, 2, AMBER_LIGHT, ink)
    return out


def build(version):
    """Every file as name -> bytes; `version` as the About picture shows it ("3.1")."""
    on_slate = dict(disc=SLATE, ink=WHITE, edge=SLATE_DARK)
    on_red = dict(disc=RED, ink=WHITE, edge=RED_DARK)
    blank = [[BLUE_KEY] * 40 for _ in range(32)]
    blank20 = [[CLEAR] * 20 for _ in range(20)]
    return {
        'icon200.ico': ico(key_icon((16, 32, 48))),
        'icon68.ico': ico(key_icon((16,), (8,))),
        'icon203.ico': ico(key_icon((16,), (4,))),
        'icon201.ico': ico(notice_icon(EXCLAMATION16)),
        'icon202.ico': ico(notice_icon(QUESTION16)),
        'bitmap96.bmp': bmp24(toolbar(gear_layers())),
        'bitmap24.bmp': bmp24(toolbar(glyph_disc_layers(question(), **on_slate))),
        'bitmap31.bmp': bmp24(blank),
        'bitmap93.bmp': bmp24(toolbar(padlock_layers())),
        'bitmap26.bmp': bmp24(toolbar(floppy_layers())),
        'bitmap25.bmp': bmp24(toolbar(glyph_disc_layers(power(), **on_red))),
        'bitmap90.bmp': bmp24(menu_picture(window_layers())),
        'bitmap92.bmp': bmp24(menu_picture(padlock_layers())),
        'bitmap104.bmp': bmp24(menu_picture(clipboard_layers())),
        'bitmap87.bmp': bmp24(flatten(over(blank20, key16(), 2, 2), BLACK_KEY)),
        'bitmap89.bmp': bmp24(menu_picture(glyph_disc_layers(question(), **on_slate))),
        'bitmap88.bmp': bmp24(menu_picture(glyph_disc_layers(power(), **on_red))),
        'bitmap105.bmp': bmp24(about_banner(version)),
    }


def main(argv):
    if len(argv) != 3:
        sys.stderr.write('usage: generate_art.py OUTDIR VERSION\n')
        return 2
    folder = os.path.join(argv[1], 'art')
    os.makedirs(folder, exist_ok=True)
    for name, data in sorted(build(argv[2]).items()):
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
