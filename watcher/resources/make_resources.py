#!/usr/bin/env python3
"""Draws the start-up window's banner and the program's icon and writes them as Windows files.

    banner.bmp   114 x 25, 32 bits per pixel (blue, green, red, 255), rows from the bottom up
    quorvel.ico  four images of 64, 32, 24 and 16 pixels, 32 bits per pixel with alpha

Both pictures are vector drawings rasterised here with 8 x 8 supersampling, so the script needs
nothing beyond Python's standard library. Run it from any folder; it writes beside itself.
With --preview FOLDER it also writes PNG previews there, at eight times their size.
"""

import math
import os
import struct
import sys
import zlib

WINDOW_BACKGROUND = (37, 36, 94)
BAND = (60, 58, 142)
WHITE = (255, 255, 255)
AMBER = (242, 177, 52)
LAVENDER = (196, 194, 240)
INK = (120, 118, 190)

SUPERSAMPLING = 8


# --- Shapes: each answers whether a point (in the drawing's own units) lies inside it. ---

def capsule(x0, y0, x1, y1, width):
    """A stroke from (x0, y0) to (x1, y1) with round ends."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9
    radius2 = (width / 2) ** 2

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        ex, ey = x - (x0 + t * dx), y - (y0 + t * dy)
        return ex * ex + ey * ey <= radius2

    return inside


def arc(cx, cy, rx, ry, width, start_degrees, end_degrees):
    """An elliptical stroke between two angles, counted clockwise from the right (y is down)."""

    def inside(x, y):
        nx, ny = (x - cx) / rx, (y - cy) / ry
        r = math.hypot(nx, ny)
        if r == 0:
            return False
        # Distance from the ellipse, approximated along the normalised radius.
        scale = math.hypot(nx * rx, ny * ry) / r
        if abs(r - 1.0) * scale > width / 2:
            return False
        angle = math.degrees(math.atan2(ny, nx)) % 360
        return start_degrees <= angle <= end_degrees or start_degrees <= angle + 360 <= end_degrees

    return inside


def rounded_rect(x0, y0, x1, y1, radius):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius

    return inside


def rotated_rect(cx, cy, width, height, degrees):
    cos_a, sin_a = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))

    def inside(x, y):
        dx, dy = x - cx, y - cy
        u = dx * cos_a + dy * sin_a
        v = -dx * sin_a + dy * cos_a
        return abs(u) <= width / 2 and abs(v) <= height / 2

    return inside


def union(*shapes):
    return lambda x, y: any(shape(x, y) for shape in shapes)


# --- Rasterising: layers painted in order, each a shape with one colour. ---

def rasterise(width, height, units_per_pixel, layers, background=None):
    """Returns rows of (r, g, b, a) from the top; `background` None leaves the canvas clear."""
    rows = []
    samples = SUPERSAMPLING * SUPERSAMPLING
    for py in range(height):
        row = []
        for px in range(width):
            colour = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUPERSAMPLING):
                for sx in range(SUPERSAMPLING):
                    x = (px + (sx + 0.5) / SUPERSAMPLING) * units_per_pixel
                    y = (py + (sy + 0.5) / SUPERSAMPLING) * units_per_pixel
                    sample = background
                    for shape, layer_colour in layers:
                        if shape(x, y):
                            sample = layer_colour
                    if sample is not None:
                        for channel in range(3):
                            colour[channel] += sample[channel]
                        colour[3] += 1
            if colour[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                covered = colour[3]
                row.append(tuple(round(colour[c] / covered) for c in range(3)) +
                           (round(255 * covered / samples),))
        rows.append(row)
    return rows


# --- The banner: the word QUORVEL in white on a rounded band, with a small amber sheet mark. ---

STROKE = 2.1
TOP, BASELINE = 7.0, 18.0
MIDDLE = (TOP + BASELINE) / 2


def letter_q(x):
    return union(arc(x + 5.5, MIDDLE, 4.6, 4.6, STROKE, 0, 360),
                 capsule(x + 7.2, MIDDLE + 2.6, x + 10.2, BASELINE + 0.6, STROKE)), 11.0


def letter_u(x):
    bottom = BASELINE - 4.3
    return union(capsule(x + 1.0, TOP + 1.0, x + 1.0, bottom, STROKE),
                 capsule(x + 8.4, TOP + 1.0, x + 8.4, bottom, STROKE),
                 arc(x + 4.7, bottom, 3.7, 3.3, STROKE, 0, 180)), 9.4


def letter_o(x):
    return arc(x + 5.5, MIDDLE, 4.6, 4.6, STROKE, 0, 360), 11.0


def letter_r(x):
    bowl = TOP + 1.0 + 2.6
    return union(capsule(x + 1.0, TOP + 1.0, x + 1.0, BASELINE - 1.0, STROKE),
                 capsule(x + 1.0, TOP + 1.0, x + 4.6, TOP + 1.0, STROKE),
                 capsule(x + 1.0, bowl + 2.6, x + 4.6, bowl + 2.6, STROKE),
                 arc(x + 4.6, bowl, 2.9, 2.6, STROKE, 270, 450),
                 capsule(x + 4.4, bowl + 2.6, x + 7.8, BASELINE - 1.0, STROKE)), 8.8


def letter_v(x):
    return union(capsule(x + 1.0, TOP + 1.0, x + 4.9, BASELINE - 1.0, STROKE),
                 capsule(x + 8.8, TOP + 1.0, x + 4.9, BASELINE - 1.0, STROKE)), 9.8


def letter_e(x):
    return union(capsule(x + 1.0, TOP + 1.0, x + 1.0, BASELINE - 1.0, STROKE),
                 capsule(x + 1.0, TOP + 1.0, x + 6.8, TOP + 1.0, STROKE),
                 capsule(x + 1.0, MIDDLE, x + 5.8, MIDDLE, STROKE),
                 capsule(x + 1.0, BASELINE - 1.0, x + 6.8, BASELINE - 1.0, STROKE)), 7.8


def letter_l(x):
    return union(capsule(x + 1.0, TOP + 1.0, x + 1.0, BASELINE - 1.0, STROKE),
                 capsule(x + 1.0, BASELINE - 1.0, x + 6.6, BASELINE - 1.0, STROKE)), 7.6


def word(x, letters, tracking):
    shapes = []
    for letter in letters:
        shape, advance = letter(x)
        shapes.append(shape)
        x += advance + tracking
    return union(*shapes), x - tracking


def banner_rows():
    width, height = 114, 25
    letters = [letter_q, letter_u, letter_o, letter_r, letter_v, letter_e, letter_l]
    tracking = 2.4
    mark_width = 9.0
    _, word_end = word(0.0, letters, tracking)
    start = (width - (mark_width + 5.0 + word_end)) / 2
    # The mark: two sheets leaning into a tray, as in the icon.
    mark = [
        (rotated_rect(start + 4.2, 11.0, 5.0, 8.0, 16), LAVENDER),
        (rotated_rect(start + 5.2, 12.4, 5.0, 8.0, 16), WHITE),
        (capsule(start + 0.8, 17.4, start + mark_width - 0.4, 17.4, 2.0), AMBER),
    ]
    text, _ = word(start + mark_width + 5.0, letters, tracking)
    layers = [(rounded_rect(0.5, 0.5, width - 0.5, height - 0.5, 11.5), BAND)] + mark + [(text, WHITE)]
    return rasterise(width, height, 1.0, layers, background=WINDOW_BACKGROUND)


# --- The icon: a feeder, two sheets leaning into an amber tray on an indigo tile. ---

def icon_rows(size):
    unit = 64.0 / size  # the drawing is made on a 64-unit square
    layers = [
        (rounded_rect(2.0, 2.0, 62.0, 62.0, 12.0), WINDOW_BACKGROUND),
        (rotated_rect(35.0, 27.0, 24.0, 32.0, 14), LAVENDER),
        (rotated_rect(29.0, 31.0, 24.0, 32.0, 14), WHITE),
        (union(capsule(22.0, 24.0, 36.0, 27.5, 2.4),
               capsule(21.0, 30.0, 35.0, 33.5, 2.4),
               capsule(20.0, 36.0, 30.0, 38.5, 2.4)), INK),
        (union(capsule(12.0, 48.0, 52.0, 48.0, 7.0),
               capsule(12.0, 48.0, 9.0, 39.0, 5.0),
               capsule(52.0, 48.0, 55.0, 39.0, 5.0)), AMBER),
    ]
    return rasterise(size, size, unit, layers)


# --- Files ---

def bgra_bottom_up(rows, opaque):
    data = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            data += bytes((b, g, r, 255 if opaque else a))
    return bytes(data)


def bitmap_info_header(width, height, image_size):
    # 2835 pixels per metre: 72 dpi, the value Windows' own tools write.
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, 32, 0, image_size, 2835, 2835, 0, 0)


def banner_file(rows):
    width, height = len(rows[0]), len(rows)
    pixels = bgra_bottom_up(rows, opaque=True)
    offset = 14 + 40
    file_header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    return file_header + bitmap_info_header(width, height, len(pixels)) + pixels


def and_mask(rows):
    # One bit a pixel, set where the picture is clear; rows padded to 32 bits, bottom up.
    stride = ((len(rows[0]) + 31) // 32) * 4
    data = bytearray()
    for row in reversed(rows):
        line = bytearray(stride)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        data += line
    return bytes(data)


def icon_file(images):
    directory = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, bodies = b'', b''
    for rows in images:
        size = len(rows)
        pixels = bgra_bottom_up(rows, opaque=False)
        mask = and_mask(rows)
        body = bitmap_info_header(size, 2 * size, len(pixels) + len(mask)) + pixels + mask
        entries += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(body), offset)
        bodies += body
        offset += len(body)
    return directory + entries + bodies


def png_file(rows, scale):
    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF))

    width, height = len(rows[0]) * scale, len(rows) * scale
    raw = bytearray()
    for row in rows:
        line = bytearray(b'\0')
        for pixel in row:
            line += bytes(pixel) * scale
        raw += bytes(line) * scale
    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(bytes(raw)))
            + chunk(b'IEND', b''))


def main(arguments):
    here = os.path.dirname(os.path.abspath(__file__))
    banner = banner_rows()
    icons = [icon_rows(size) for size in (64, 32, 24, 16)]
    with open(os.path.join(here, 'banner.bmp'), 'wb') as out:
        out.write(banner_file(banner))
    with open(os.path.join(here, 'quorvel.ico'), 'wb') as out:
        out.write(icon_file(icons))
    if len(arguments) == 2 and arguments[0] == '--preview':
        with open(os.path.join(arguments[1], 'banner.png'), 'wb') as out:
            out.write(png_file(banner, 8))
        for rows in icons:
            name = 'icon%d.png' % len(rows)
            with open(os.path.join(arguments[1], name), 'wb') as out:
                out.write(png_file(rows, 512 // len(rows)))


if __name__ == '__main__':
    main(sys.argv[1:])
