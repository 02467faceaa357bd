#!/usr/bin/env python3
"""Writes the small PNG pictures the toolkit tests embed as resources.

swatch.png: 8 x 8, quadrants red (top left), green (top right), blue (bottom
left), white (bottom right). frame.png: 8 x 8, a 2-pixel red border around green.
"""
import struct
import sys
import zlib
from pathlib import Path

RED, GREEN, BLUE, WHITE = (255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 255, 255)


def png(width, height, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def swatch(x, y):
    return [[RED, GREEN], [BLUE, WHITE]][y // 4][x // 4]


def frame(x, y):
    return RED if min(x, y) < 2 or max(x, y) > 5 else GREEN


out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
(out / "swatch.png").write_bytes(png(8, 8, swatch))
(out / "frame.png").write_bytes(png(8, 8, frame))
