#!/usr/bin/env python3
"""Draws the library's mouse cursors and writes them as .cur files.

Each cursor is 32 x 32 and monochrome: white strokes with a one-pixel black
outline, so that it stays visible over dark images and light panels alike.
Usage: make_cursors.py OUTPUT_FOLDER
"""
import math
import struct
import sys
from pathlib import Path

SIZE = 32


class Picture:
    def __init__(self, hotspot):
        self.hotspot = hotspot
        self.white = set()
        self.black = set()

    def dot(self, x, y, layer=None):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            (self.white if layer is None else layer).add((x, y))

    def line(self, x0, y0, x1, y1, width=1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            for dx in range(width):
                for dy in range(width):
                    self.dot(x + dx, y + dy)

    def ellipse(self, cx, cy, rx, ry, start=0.0, end=360.0):
        steps = int(8 * max(rx, ry) * (end - start) / 360.0) + 1
        for i in range(steps + 1):
            a = math.radians(start + (end - start) * i / steps)
            self.dot(round(cx + rx * math.cos(a)), round(cy + ry * math.sin(a)))

    def ring(self, cx, cy, inner, outer, start=0.0, end=360.0):
        """Pixels between two radii, within the angles from start to end (degrees, y downward)."""
        for y in range(SIZE):
            for x in range(SIZE):
                angle = math.degrees(math.atan2(y - cy, x - cx)) % 360.0
                if inner <= math.hypot(x - cx, y - cy) <= outer and start <= angle <= end:
                    self.dot(x, y)

    def rectangle(self, x0, y0, x1, y1):
        self.line(x0, y0, x1, y0)
        self.line(x1, y0, x1, y1)
        self.line(x1, y1, x0, y1)
        self.line(x0, y1, x0, y0)

    def triangle(self, a, b, c, layer=None):
        """A filled triangle (corners inclusive)."""
        xs, ys = [p[0] for p in (a, b, c)], [p[1] for p in (a, b, c)]

        def side(p, q, x, y):
            return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

        for y in range(min(ys), max(ys) + 1):
            for x in range(min(xs), max(xs) + 1):
                s = (side(a, b, x, y), side(b, c, x, y), side(c, a, x, y))
                if all(v >= 0 for v in s) or all(v <= 0 for v in s):
                    self.dot(x, y, layer)

    def pixels(self):
        """Rows of 'w' (white), 'b' (black) and '.' (transparent)."""
        outline = set()
        for x, y in self.white:
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    outline.add((x + dx, y + dy))
        black = (outline | self.black) - self.white
        return [
            "".join("w" if (x, y) in self.white else "b" if (x, y) in black else "." for x in range(SIZE))
            for y in range(SIZE)
        ]


def crosshair(glyph):
    """A tool cursor: a cross-hair at the hotspot and the tool's glyph below right of it."""
    p = Picture((8, 8))
    p.line(1, 8, 6, 8)
    p.line(10, 8, 15, 8)
    p.line(8, 1, 8, 6)
    p.line(8, 10, 8, 15)
    p.dot(8, 8)
    glyph(p)
    return p


def pan():
    p = Picture((15, 15))
    p.line(5, 15, 25, 15)
    p.line(15, 5, 15, 25)
    p.triangle((15, 1), (11, 6), (19, 6))
    p.triangle((15, 29), (11, 24), (19, 24))
    p.triangle((1, 15), (6, 11), (6, 19))
    p.triangle((29, 15), (24, 11), (24, 19))
    return p


def window_level():
    """Half a disc white, half black: the contrast symbol."""
    p = Picture((15, 15))
    for y in range(SIZE):
        for x in range(SIZE):
            distance = math.hypot(x - 15, y - 15)
            if distance <= 11.5:
                p.dot(x, y, None if x <= 15 or distance >= 10.5 else p.black)
    return p


def zoom():
    p = Picture((12, 12))
    p.ring(12, 12, 7.5, 9.5)
    p.line(9, 12, 15, 12)
    p.line(12, 9, 12, 15)
    p.line(19, 19, 27, 27, width=3)
    return p


def ellipse_tool(p):
    p.ellipse(23, 23, 7, 5)


def length_tool(p):
    p.line(18, 28, 28, 18)
    p.line(16, 26, 20, 30)
    p.line(26, 16, 30, 20)


def rectangle_tool(p):
    p.rectangle(17, 18, 29, 28)


def angle_tool(p):
    p.line(17, 29, 30, 29)
    p.line(17, 29, 27, 17)
    p.ellipse(17, 29, 6, 6, 307, 360)


def value_tool(p):
    """The letter V."""
    p.line(18, 18, 23, 29)
    p.line(23, 29, 28, 18)


def slices_tool(p):
    p.line(17, 18, 17, 30)
    for y in (19, 24, 29):
        p.line(19, y, 30, y)


def rotate():
    """Three quarters of a circle ending in an arrow head."""
    p = Picture((15, 15))
    p.ring(15, 15, 8.5, 10.5, 0, 270)
    p.dot(15, 15)
    p.triangle((15, 1), (21, 5), (15, 9))
    return p


CURSORS = {
    "pan.cur": pan,
    "window_level.cur": window_level,
    "zoom.cur": zoom,
    "ellipse.cur": lambda: crosshair(ellipse_tool),
    "length.cur": lambda: crosshair(length_tool),
    "rectangle.cur": lambda: crosshair(rectangle_tool),
    "angle.cur": lambda: crosshair(angle_tool),
    "value.cur": lambda: crosshair(value_tool),
    "slices.cur": lambda: crosshair(slices_tool),
    "rotate.cur": rotate,
}


def cur_file(picture):
    """A .cur file of one 32 x 32 monochrome image: XOR and AND masks, bottom-up rows."""
    rows = picture.pixels()
    xor_mask, and_mask = b"", b""
    for row in reversed(rows):
        xor_bits = sum(1 << (31 - x) for x, c in enumerate(row) if c == "w")
        and_bits = sum(1 << (31 - x) for x, c in enumerate(row) if c == ".")
        xor_mask += struct.pack(">I", xor_bits)
        and_mask += struct.pack(">I", and_bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 1, 0, 0, 0, 0, 2, 0)
    colours = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    image = header + colours + xor_mask + and_mask
    hx, hy = picture.hotspot
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, hx, hy, len(image), 6 + 16)
    return directory + entry + image


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, draw in CURSORS.items():
        (out / name).write_bytes(cur_file(draw()))


if __name__ == "__main__":
    main()
