"""Runs generate_art.py and reads back every file it writes by its headers."""

import os
import struct
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'generate_art.py')

BLUE = (0, 0, 255)
BLACK = (0, 0, 0)

# name -> (width, height, transparent colour)
BITMAPS = {
    'bitmap96.bmp': (40, 32, BLUE), 'bitmap24.bmp': (40, 32, BLUE),
    'bitmap31.bmp': (40, 32, BLUE), 'bitmap93.bmp': (40, 32, BLUE),
    'bitmap26.bmp': (40, 32, BLUE), 'bitmap25.bmp': (40, 32, BLUE),
    'bitmap87.bmp': (20, 20, BLACK), 'bitmap88.bmp': (20, 20, BLACK),
    'bitmap89.bmp': (20, 20, BLACK), 'bitmap90.bmp': (20, 20, BLACK),
    'bitmap92.bmp': (20, 20, BLACK), 'bitmap104.bmp': (20, 20, BLACK),
    'bitmap105.bmp': (396, 163, BLUE),
}

# name -> [(size, bits)] in file order
ICONS = {
    'icon200.ico': [(s, b) for s in (16, 32, 48) for b in (4, 8, 32)],
    'icon68.ico': [(16, 8)],
    'icon203.ico': [(16, 4)],
    'icon201.ico': [(16, 4), (16, 8), (16, 32)],
    'icon202.ico': [(16, 4), (16, 8), (16, 32)],
}


def stride(width, bits):
    return ((width * bits + 31) // 32) * 4


def read_bmp(data):
    """Returns (width, height, bits, rows of (r, g, b) top-down) of a 24-bit BMP."""
    magic, size, _, _, offset = struct.unpack_from('<2sIHHI', data, 0)
    assert magic == b'BM' and size == len(data), (magic, size, len(data))
    (header, width, height, planes, bits, compression,
     image_size) = struct.unpack_from('<IiiHHII', data, 14)
    assert (header, planes, compression, offset) == (40, 1, 0, 54)
    assert height > 0, 'rows must be stored bottom-up'
    row_bytes = stride(width, bits)
    assert image_size == row_bytes * height == len(data) - offset
    rows = []
    for y in range(height):
        start = offset + (height - 1 - y) * row_bytes
        rows.append([tuple(data[start + 3 * x + i] for i in (2, 1, 0)) for x in range(width)])
    return width, height, bits, rows


def read_ico(data):
    """Returns a list of images: dict(size, bits, colour_count, pixels, mask),
    pixels as palette indices or (b, g, r, a), mask as 0/1, top-down."""
    reserved, kind, count = struct.unpack_from('<HHH', data, 0)
    assert (reserved, kind) == (0, 1)
    images, spans = [], []
    for i in range(count):
        (width, height, colour_count, zero, planes, bits,
         length, offset) = struct.unpack_from('<BBBBHHII', data, 6 + 16 * i)
        assert zero == 0 and planes == 1 and width == height
        assert offset >= 6 + 16 * count and offset + length <= len(data)
        spans.append((offset, offset + length))
        (header, w, h, planes, ibits, compression) = struct.unpack_from('<IiiHHI', data, offset)
        assert (header, w, h, planes, ibits, compression) == (40, width, 2 * height, 1, bits, 0)
        palette = 4 * (1 << bits) if bits <= 8 else 0
        xor_at = offset + 40 + palette
        and_at = xor_at + stride(width, bits) * height
        assert and_at + stride(width, 1) * height == offset + length, 'image length'

        def cells(start, cell_bits):
            out = []
            for y in range(height):
                row_at = start + (height - 1 - y) * stride(width, cell_bits)
                if cell_bits == 32:
                    out.append([tuple(data[row_at + 4 * x:row_at + 4 * x + 4]) for x in range(width)])
                    continue
                row = []
                for x in range(width):
                    bit = x * cell_bits
                    byte = data[row_at + bit // 8]
                    row.append((byte >> (8 - cell_bits - bit % 8)) & ((1 << cell_bits) - 1))
                out.append(row)
            return out

        images.append(dict(size=width, bits=bits, colour_count=colour_count,
                           pixels=cells(xor_at, bits), mask=cells(and_at, 1)))
    spans.sort()
    for (_, end), (start, _) in zip(spans, spans[1:]):
        assert end <= start, 'images overlap'
    return images


def generate(folder):
    subprocess.run([sys.executable, SCRIPT, folder, '3.1'], check=True)
    art = os.path.join(folder, 'art')
    files = {}
    for name in sorted(os.listdir(art)):
        with open(os.path.join(art, name), 'rb') as f:
            files[name] = f.read()
    return files


class GeneratedArtTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory() as first, tempfile.TemporaryDirectory() as second:
            cls.files = generate(first)
            cls.again = generate(second)

    def test_writes_exactly_the_expected_files(self):
        self.assertEqual(sorted(self.files), sorted(list(BITMAPS) + list(ICONS)))

    def test_two_runs_give_identical_bytes(self):
        for name, data in self.files.items():
            self.assertEqual(data, self.again[name], name)

    def test_bitmaps_have_their_size_and_depth(self):
        for name, (width, height, _) in BITMAPS.items():
            with self.subTest(name=name):
                w, h, bits, _ = read_bmp(self.files[name])
                self.assertEqual((w, h, bits), (width, height, 24))

    def test_bitmaps_keep_a_transparent_background_around_a_picture(self):
        for name, (width, height, key) in BITMAPS.items():
            with self.subTest(name=name):
                rows = read_bmp(self.files[name])[3]
                corners = [rows[0][0], rows[0][-1], rows[-1][0], rows[-1][-1]]
                self.assertEqual(corners, [key] * 4)
                drawn = sum(1 for row in rows for p in row if p != key)
                if name == 'bitmap31.bmp':
                    self.assertEqual(drawn, 0, 'the gap picture is all background')
                else:
                    self.assertGreater(drawn, width * height // 5, 'picture too small')

    def test_about_picture_is_opaque_inside_its_rounded_frame(self):
        rows = read_bmp(self.files['bitmap105.bmp'])[3]
        inner = [p for row in rows[16:-16] for p in row[16:-16]]
        self.assertNotIn(BLUE, inner)

    def test_pictures_are_the_right_way_up(self):
        # the About backdrop darkens downwards
        rows = read_bmp(self.files['bitmap105.bmp'])[3]
        self.assertGreater(sum(rows[8][200]), sum(rows[-8][200]))
        # the key's bow sits top left, its bit bottom right
        for image in read_ico(self.files['icon200.ico']):
            half = image['size'] // 2
            shown = [[not m for m in row] for row in image['mask']]
            top_left = sum(sum(row[:half]) for row in shown[:half])
            bottom_left = sum(sum(row[:half]) for row in shown[half:])
            self.assertGreater(top_left, 2 * bottom_left, (image['size'], image['bits']))

    def test_icons_hold_the_expected_images(self):
        for name, expected in ICONS.items():
            with self.subTest(name=name):
                images = read_ico(self.files[name])
                self.assertEqual([(i['size'], i['bits']) for i in images], expected)
                for image in images:
                    self.assertEqual(image['colour_count'], 16 if image['bits'] == 4 else 0)

    def test_icon_masks_agree_with_the_colour_bitmaps(self):
        for name in ICONS:
            for image in read_ico(self.files[name]):
                with self.subTest(name=name, size=image['size'], bits=image['bits']):
                    cells = [(p, m) for prow, mrow in zip(image['pixels'], image['mask'])
                             for p, m in zip(prow, mrow)]
                    shown = [p for p, m in cells if not m]
                    self.assertGreater(len(shown), image['size'] ** 2 // 4)
                    self.assertLess(len(shown), image['size'] ** 2)
                    if image['bits'] == 32:
                        alphas = {p[3] for p, m in cells if not m}
                        self.assertNotIn(0, alphas)
                        self.assertEqual({p for p, m in cells if m}, {(0, 0, 0, 0)})
                        self.assertIn(255, alphas)
                    else:
                        self.assertEqual({p for p, m in cells if m}, {0})

    def test_large_true_colour_icons_are_anti_aliased(self):
        for image in read_ico(self.files['icon200.ico']):
            if image['bits'] == 32 and image['size'] > 16:
                alphas = {p[3] for row in image['pixels'] for p in row}
                self.assertGreater(len(alphas - {0, 255}), 3, image['size'])

    def test_notice_and_question_icons_differ(self):
        first = read_ico(self.files['icon201.ico'])
        second = read_ico(self.files['icon202.ico'])
        for a, b in zip(first, second):
            self.assertNotEqual(a['pixels'], b['pixels'], a['bits'])


if __name__ == '__main__':
    unittest.main()
