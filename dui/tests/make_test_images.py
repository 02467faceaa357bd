#!/usr/bin/env python3
"""Writes the small PNG pictures the toolkit tests embed as resources.

swatch.png: 8 x 8, quadrants red (top left), green (top right), blue (bottom
left), white (bottom right). frame.png: 8 x 8, a 2-pixel red border around green.
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
from pngwrite import png  # noqa: E402

RED, GREEN, BLUE, WHITE = (255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 255, 255)


def swatch(x, y):
    return [[RED, GREEN], [BLUE, WHITE]][y // 4][x // 4]


def frame(x, y):
    return RED if min(x, y) < 2 or max(x, y) > 5 else GREEN


out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
(out / "swatch.png").write_bytes(png(8, 8, swatch))
(out / "frame.png").write_bytes(png(8, 8, frame))
