#!/usr/bin/env python3
"""Draws the viewer's skin pictures and icons into the given folder.

Flat dark theme: list and header backgrounds with a 1-pixel accent edge, scrollbar
track and thumbs, the layout popup's cells, the update notice's icon (an up arrow in
a blue disc) and close button, and the program icon (a grid of four image panes, one
showing a bright slice) at 16, 32 and 48 pixels; the toolbar's icons come from
toolbar_icons.py.
"""
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
from pngwrite import png  # noqa: E402
from toolbar_icons import pictures as toolbar_pictures  # noqa: E402

ACCENT = (51, 85, 170, 255)
ACCENT_LIGHT = (96, 140, 230, 255)


def panel(fill, edge, width=16, height=16):
    """A filled box whose left edge is 3 pixels of accent (list items, headers)."""
    return lambda x, y: edge if x < 3 else fill


def box(fill, border):
    return lambda x, y: border if min(x, y) == 0 or x == 15 or y == 15 else fill


def thumb(fill):
    """A rounded scrollbar thumb: 8 x 16 with transparent corners."""
    def pixel(x, y):
        if (x in (0, 7)) and (y in (0, 15)):
            return (0, 0, 0, 0)
        return fill
    return pixel


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return ((px - ax - t * dx) ** 2 + (py - ay - t * dy) ** 2) ** 0.5


def coverage(distance, half_width):
    """Antialiased coverage of a stroke at a pixel centre."""
    return max(0.0, min(1.0, half_width + 0.5 - distance))


def blend(under, over, alpha):
    return tuple(round(u + (o - u) * alpha) for u, o in zip(under, over))


def notice(x, y):
    """An up arrow in a blue disc."""
    cx = cy = 8.0
    px, py = x + 0.5, y + 0.5
    disc = coverage(((px - cx) ** 2 + (py - cy) ** 2) ** 0.5 - 7.0, 0.0)
    if disc <= 0:
        return (0, 0, 0, 0)
    arrow = max(coverage(segment_distance(px, py, 8, 4, 8, 12), 1.0),
                coverage(segment_distance(px, py, 8, 4, 4.5, 7.5), 1.0),
                coverage(segment_distance(px, py, 8, 4, 11.5, 7.5), 1.0))
    colour = blend(ACCENT_LIGHT[:3], (255, 255, 255), arrow)
    return colour + (round(255 * disc),)


def close_button(background):
    """A light cross, on a rounded square of the given colour (None: transparent)."""
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        cross = max(coverage(segment_distance(px, py, 8, 8, 16, 16), 0.8),
                    coverage(segment_distance(px, py, 16, 8, 8, 16), 0.8))
        if background is None:
            return (200, 204, 212, round(255 * cross))
        inside = coverage(max(abs(px - 12) - 8, abs(py - 12) - 8), 0.0)
        colour = blend(background, (255, 255, 255), cross)
        return colour + (round(255 * max(inside, cross)),)
    return pixel


def icon_pixel(size):
    """Four panes on a dark ground; the top-left one shows a bright round slice."""
    gap = max(1, size // 16)
    half = size // 2

    def pixel(x, y):
        if x < gap or y < gap or x >= size - gap or y >= size - gap or abs(x - half) < gap or abs(y - half) < gap:
            return (24, 28, 36, 255)
        if x < half and y < half:
            cx = cy = (half + gap) / 2
            r = (half - 2 * gap) / 2.2
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                return (235, 235, 235, 255)
            return (10, 10, 10, 255)
        return ACCENT if (x >= half) != (y >= half) else (70, 76, 90, 255)
    return pixel


def ico(sizes):
    """An icon file of 32-bit images (BMP form) with empty AND masks."""
    images = []
    for size in sizes:
        pixel = icon_pixel(size)
        rows = []
        for y in reversed(range(size)):
            rows.append(b"".join(bytes((p[2], p[1], p[0], p[3])) for p in (pixel(x, y) for x in range(size))))
        mask_row = ((size + 31) // 32) * 4
        header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        images.append(header + b"".join(rows) + b"\0" * mask_row * size)
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
pictures = {
    "item_hot.png": (16, 16, panel((40, 46, 58, 255), (70, 76, 90, 255))),
    "item_selected.png": (16, 16, panel((44, 62, 98, 255), ACCENT_LIGHT)),
    "header.png": (16, 16, panel((30, 34, 42, 255), ACCENT)),
    "header_hot.png": (16, 16, panel((38, 44, 56, 255), ACCENT_LIGHT)),
    "scroll_track.png": (8, 16, lambda x, y: (22, 22, 22, 255)),
    "scroll_thumb.png": (8, 16, thumb((78, 84, 96, 255))),
    "scroll_thumb_hot.png": (8, 16, thumb((120, 128, 144, 255))),
    "cell.png": (16, 16, box((58, 58, 58, 255), (80, 80, 80, 255))),
    "cell_selected.png": (16, 16, box((96, 140, 230, 255), (150, 185, 255, 255))),
    "notice.png": (16, 16, notice),
    "close.png": (24, 24, close_button(None)),
    "close_hot.png": (24, 24, close_button((190, 60, 60))),
}
pictures.update(toolbar_pictures())
for name, (width, height, pixel) in pictures.items():
    (out / name).write_bytes(png(width, height, pixel))
(out / "orvaview.ico").write_bytes(ico([16, 32, 48]))
