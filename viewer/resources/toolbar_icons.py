"""The toolbars' pictures (the main window's and the 3D window's): line icons drawn
from shapes on a 32-pixel cell, and strips of button states (normal, hot, pushed,
disabled; tool options: normal, disabled, selected) that the skin cuts with "source=".

Shapes are anti-aliased by 4 x 4 supersampling. Icons are one stroke width, light
grey on the dark strip, white when hot or selected, dim when disabled.
"""
import math

CELL = 32
STROKE = 1.8
SAMPLES = [(i + 0.5) / 4 for i in range(4)]

ICON = (208, 212, 222)
ICON_HOT = (255, 255, 255)
ICON_DISABLED = (92, 96, 106)
HOT = (60, 66, 80)
PUSHED = (40, 58, 98)
SELECTED = (51, 85, 170)
SELECTED_EDGE = (110, 150, 235)


# --- Shapes: each is a test (x, y) -> inside, in cell coordinates.

def segment_distance(x, y, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - x0 - t * dx, y - y0 - t * dy)


def line(x0, y0, x1, y1, w=STROKE):
    return lambda x, y: segment_distance(x, y, x0, y0, x1, y1) <= w / 2


def path(points, closed=False, w=STROKE):
    pairs = list(zip(points, points[1:] + (points[:1] if closed else [])))
    return lambda x, y: any(segment_distance(x, y, *a, *b) <= w / 2 for a, b in pairs)


def ring(cx, cy, r, w=STROKE, start=None, end=None):
    """A circle line, or the arc from start to end degrees (counted anticlockwise from +x)."""
    def inside(x, y):
        if abs(math.hypot(x - cx, y - cy) - r) > w / 2:
            return False
        if start is None:
            return True
        angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return (angle - start) % 360 <= (end - start) % 360
    return inside


def ellipse(cx, cy, rx, ry, w=STROKE):
    scale = min(rx, ry)
    return lambda x, y: abs(math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * scale <= w / 2


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def frame(x0, y0, x1, y1, w=STROKE):
    return path([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], closed=True, w=w)


def polygon(points):
    def inside(x, y):
        result = False
        for (xa, ya), (xb, yb) in zip(points, points[1:] + points[:1]):
            if (ya > y) != (yb > y) and x < xa + (y - ya) * (xb - xa) / (yb - ya):
                result = not result
        return result
    return inside


def rounded(x0, y0, x1, y1, radius):
    def inside(x, y):
        dx = max(x0 + radius - x, 0, x - (x1 - radius))
        dy = max(y0 + radius - y, 0, y - (y1 - radius))
        return x0 <= x <= x1 and y0 <= y <= y1 and math.hypot(dx, dy) <= radius
    return inside


def arrow_head(tip, towards, size=4.0):
    """A filled triangle pointing at tip, coming from the direction of towards."""
    (tx, ty), (fx, fy) = tip, towards
    length = math.hypot(tx - fx, ty - fy)
    ux, uy = (tx - fx) / length, (ty - fy) / length
    bx, by = tx - ux * size, ty - uy * size
    return polygon([(tx, ty), (bx - uy * size * 0.7, by + ux * size * 0.7), (bx + uy * size * 0.7, by - ux * size * 0.7)])


# --- The icons: lists of (shape, colour or None for the icon colour).

def rotate_icon():
    start, end, r = 40, 290, 8
    ex, ey = 16 + r * math.cos(math.radians(end)), 16 - r * math.sin(math.radians(end))
    bx, by = 16 + r * math.cos(math.radians(end - 30)), 16 - r * math.sin(math.radians(end - 30))
    return [ring(16, 16, r, start=start, end=end - 10), arrow_head((ex, ey), (bx, by), 5)]


def pan_icon():
    shapes = [line(16, 8, 16, 24), line(8, 16, 24, 16)]
    for tip, back in (((16, 5), (16, 16)), ((16, 27), (16, 16)), ((5, 16), (16, 16)), ((27, 16), (16, 16))):
        shapes.append(arrow_head(tip, back, 4.5))
    return [(s, None) for s in shapes]


ICONS = {
    "open": [(path([(6, 9), (12, 9), (14, 11.5), (26, 11.5), (26, 24), (6, 24)], closed=True), None),
             (line(6, 15, 26, 15), None)],
    "layout": [(frame(6, 7, 26, 25), None), (line(16, 7, 16, 25), None), (line(6, 16, 26, 16), None)],
    "tag": [(frame(6, 7, 26, 25), None), (line(9.5, 11, 15, 11), None), (line(9.5, 14.5, 13, 14.5), None),
            (line(17, 18, 22.5, 18), None), (line(19, 21.5, 22.5, 21.5), None)],
    "pan": pan_icon(),
    "zoom": [(ring(14, 14, 6.5), None), (line(19, 19, 25.5, 25.5, 3), None), (line(11, 14, 17, 14), None),
             (line(14, 11, 14, 17), None)],
    "line": [(line(9, 23, 23, 9), None), (disc(9, 23, 2.4), None), (disc(23, 9, 2.4), None)],
    "ellipse": [(ellipse(16, 16, 10, 6.5), None)],
    "rectangle": [(frame(7, 9, 25, 23), None)],
    "angle": [(path([(25, 24), (8, 24), (19, 8)]), None), (ring(8, 24, 8, start=0, end=56), None)],
    "window": [(ring(16, 16, 9), None), (lambda x, y: math.hypot(x - 16, y - 16) <= 9 and x <= 16, None)],
    "rotate": [(s, None) for s in rotate_icon()],
    "camera": [(path([(6, 11), (11, 11), (13, 8), (19, 8), (21, 11), (26, 11), (26, 24), (6, 24)], closed=True),
                None), (ring(16, 17.5, 4), None)],
    "colors": [(box(7, 7, 15.2, 15.2), (230, 70, 60)), (box(16.8, 7, 25, 15.2), (240, 200, 60)),
               (box(7, 16.8, 15.2, 25), (70, 190, 100)), (box(16.8, 16.8, 25, 25), (70, 130, 235))],
    "hist": [(line(6, 25, 26, 25), None), (box(8, 17, 10.5, 24), None), (box(12, 10, 14.5, 24), None),
             (box(16, 7, 18.5, 24), None), (box(20, 14, 22.5, 24), None)],
    "3d": [(path([(16, 6), (25, 11), (25, 21), (16, 26), (7, 21), (7, 11)], closed=True), None),
           (path([(7, 11), (16, 16), (25, 11)]), None), (line(16, 16, 16, 26), None)],
    "app": [(rounded(7 + 7 * i, 7 + 7 * j, 11 + 7 * i, 11 + 7 * j, 1), None) for i in range(3) for j in range(3)],
    "contact": [(frame(6, 9, 26, 23), None), (path([(6, 9), (16, 17), (26, 9)]), None)],
}


# --- The 3D window's icons. Plane colours as the 3D view draws them.
AXIAL = (255, 235, 10)
SAGITTAL = (0, 170, 255)
CORONAL = (255, 56, 89)


def planes_icon(axial, coronal, sagittal):
    """The three MPR planes through one centre, seen from above at an angle; only the
    planes that are on."""
    cx, cy = 16, 16
    x, y, z = (8, 0), (5, -3.5), (0, -8)

    def plane(u, v):
        return path([(cx - u[0] - v[0], cy - u[1] - v[1]), (cx + u[0] - v[0], cy + u[1] - v[1]),
                     (cx + u[0] + v[0], cy + u[1] + v[1]), (cx - u[0] + v[0], cy - u[1] + v[1])], closed=True)
    shapes = []
    if sagittal:
        shapes.append((plane(y, z), SAGITTAL))
    if coronal:
        shapes.append((plane(x, z), CORONAL))
    if axial:
        shapes.append((plane(x, y), AXIAL))
    return shapes


def orbit_icon():
    """A small cube inside a turning arrow."""
    start, end, r = 60, 320, 11
    ex, ey = 16 + r * math.cos(math.radians(end)), 16 - r * math.sin(math.radians(end))
    bx, by = 16 + r * math.cos(math.radians(end - 30)), 16 - r * math.sin(math.radians(end - 30))
    return [(ring(16, 16, r, start=start, end=end - 10), None), (arrow_head((ex, ey), (bx, by), 5), None),
            (path([(16, 10), (21, 13), (21, 19), (16, 22), (11, 19), (11, 13)], closed=True, w=1.5), None),
            (path([(11, 13), (16, 16), (21, 13)], w=1.5), None), (line(16, 16, 16, 22, 1.5), None)]


def chip_icon():
    shapes = [(frame(10, 10, 22, 22), None), (box(13.5, 13.5, 18.5, 18.5), None)]
    for p in (13, 16, 19):
        shapes += [(line(p, 5.5, p, 10, 1.5), None), (line(p, 22, p, 26.5, 1.5), None),
                   (line(5.5, p, 10, p, 1.5), None), (line(22, p, 26.5, p, 1.5), None)]
    return shapes


ICONS.update({
    "layout3d": [(frame(6, 7, 26, 25), None), (line(13, 7, 13, 25), None), (line(6, 13, 13, 13), None),
                 (line(6, 19, 13, 19), None), (ring(19.5, 16, 3.5), None)],
    "axis": [(line(5, 16, 12.5, 16), AXIAL), (line(19.5, 16, 27, 16), AXIAL),
             (line(16, 5, 16, 12.5), SAGITTAL), (line(16, 19.5, 16, 27), SAGITTAL), (disc(16, 16, 1.6), None)],
    "mprbox": [(frame(6, 12, 20, 26), CORONAL), (path([(6, 12), (12, 6), (26, 6), (20, 12)], closed=True), AXIAL),
               (path([(20, 12), (26, 6), (26, 20), (20, 26)], closed=True), SAGITTAL)],
    "orbit": orbit_icon(),
    "cut": [(line(11, 20, 23, 6), None), (line(21, 20, 9, 6), None), (ring(9.5, 23.5, 3.2), None),
            (ring(22.5, 23.5, 3.2), None)],
    "crop": [(frame(9, 9, 23, 23, 1.2), None)] + [(box(x - 2.5, y - 2.5, x + 2.5, y + 2.5), None)
                                                  for x in (9, 23) for y in (9, 23)],
    "cpu": chip_icon(),
    "gpu": [(frame(4, 9, 28, 22), None), (ring(11.5, 15.5, 4), None), (disc(11.5, 15.5, 1.3), None),
            (ring(20.5, 15.5, 4), None), (disc(20.5, 15.5, 1.3), None), (line(8, 25, 22, 25, 2.2), None)],
    "planes_acs": planes_icon(True, True, True),
    "planes_a": planes_icon(True, False, False),
    "planes_c": planes_icon(False, True, False),
    "planes_s": planes_icon(False, False, True),
    "planes_ac": planes_icon(True, True, False),
    "planes_as": planes_icon(True, False, True),
    "planes_cs": planes_icon(False, True, True),
})


def render(shapes, width=CELL, height=CELL, offset=0):
    """RGBA rows of the shapes (icon colour white, alpha from coverage), shifted right by offset."""
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            r = g = b = a = 0.0
            for shape, colour in shapes:
                hits = sum(shape(x - offset + sx, y + sy) for sx in SAMPLES for sy in SAMPLES)
                if hits:
                    c = hits / 16
                    colour = colour or (255, 255, 255)
                    # Paint over what the earlier shapes left.
                    r, g, b = (r * a * (1 - c) + colour[0] * c, g * a * (1 - c) + colour[1] * c,
                               b * a * (1 - c) + colour[2] * c)
                    a = c + a * (1 - c)
                    r, g, b = r / a, g / a, b / a
            row.append((r, g, b, a))
        pixels.append(row)
    return pixels


def tint(pixel, colour, monochrome):
    r, g, b, a = pixel
    if monochrome:
        return (colour[0], colour[1], colour[2], a)
    if colour == ICON_DISABLED:
        grey = (r + g + b) / 3 * 0.4
        return (grey, grey, grey, a)
    return pixel


def over(top, bottom):
    """Porter-Duff over of two RGBA pixels with alpha 0 to 1."""
    ta, ba = top[3], bottom[3]
    a = ta + ba * (1 - ta)
    if a == 0:
        return (0, 0, 0, 0)
    return tuple((top[i] * ta + bottom[i] * ba * (1 - ta)) / a for i in range(3)) + (a,)


def background(width, fill, edge=None):
    body = render([(rounded(1, 1, width - 1, CELL - 1, 4), fill)], width)
    if edge is None:
        return body
    ring_ = render([(rounded(1, 1, width - 1, CELL - 1, 4), edge)], width)
    inner = render([(rounded(2, 2, width - 2, CELL - 2, 3), fill)], width)
    return [[over(i, e) for i, e in zip(ri, re)] for ri, re in zip(inner, ring_)]


def compose(icon, width, ground, colour, monochrome):
    """One frame: the icon (at the left, tinted) over a background (or none)."""
    rows = []
    for y in range(CELL):
        row = []
        for x in range(width):
            base = ground[y][x] if ground else (0, 0, 0, 0)
            if icon and x < len(icon[y]):
                base = over(tint(icon[y][x], colour, monochrome), base)
            row.append(base)
        rows.append(row)
    return rows


def strip(frames):
    """Frames side by side as one pixel function for pngwrite (alpha 0 to 255)."""
    widths = [len(f[0]) for f in frames]

    def pixel(x, y):
        for frame_, w in zip(frames, widths):
            if x < w:
                r, g, b, a = frame_[y][x]
                return (round(r), round(g), round(b), round(a * 255))
            x -= w
    return sum(widths), CELL, pixel


ARROW = [(polygon([(4.5, 14), (11.5, 14), (8, 18.5)]), None)]


# Buttons and their width (48 where an arrow part sits at the right), and tool options.
BUTTONS = {"open": 48, "layout": 32, "tag": 48, "rotate": 48, "camera": 48, "colors": 32, "hist": 32, "3d": 32,
           "app": 32, "contact": 32}
OPTIONS = ["pan", "zoom", "line", "ellipse", "rectangle", "angle", "window"]
# The 3D window's own: buttons (picture name -> icon, width) and options.
BUTTONS_3D = {"layout": ("layout3d", 48), "overlay": ("tag", 32), "axis": ("axis", 32), "mprbox": ("mprbox", 32)}
OPTIONS_3D = ["orbit", "cut", "crop", "cpu", "gpu", "planes_acs", "planes_a", "planes_c", "planes_s", "planes_ac",
              "planes_as", "planes_cs"]


def names():
    """File names of the toolbar's pictures."""
    return ([f"tb_{n}.png" for n in list(BUTTONS) + OPTIONS] + ["tb_arrow.png", "tb_back_32.png", "tb_back_48.png"]
            + [f"tb3_{n}.png" for n in list(BUTTONS_3D) + OPTIONS_3D])


def pictures():
    """name -> (width, height, pixel) of every toolbar picture."""
    out = {}

    def ground(kind, width):
        return {"hot": lambda: background(width, HOT), "pushed": lambda: background(width, PUSHED),
                "selected": lambda: background(width, SELECTED, SELECTED_EDGE)}[kind]()

    def button_states(icon, width, mono):
        return strip([
            compose(icon, width, None, ICON, mono),
            compose(icon, width, ground("hot", width), ICON_HOT, mono),
            compose(icon, width, ground("pushed", width), ICON_HOT, mono),
            compose(icon, width, None, ICON_DISABLED, mono),
        ])

    def monochrome(shapes):
        return all(c is None for _, c in shapes)

    def option_states(shapes):
        icon, mono = render(shapes), monochrome(shapes)
        return strip([
            compose(icon, CELL, None, ICON, mono),
            compose(icon, CELL, None, ICON_DISABLED, mono),
            compose(icon, CELL, ground("selected", CELL), ICON_HOT, mono),
        ])

    for name, width in BUTTONS.items():
        shapes = ICONS[name]
        out[f"tb_{name}.png"] = button_states(render(shapes), width, monochrome(shapes))
    for name in OPTIONS:
        out[f"tb_{name}.png"] = option_states(ICONS[name])
    for name, (icon, width) in BUTTONS_3D.items():
        shapes = ICONS[icon]
        out[f"tb3_{name}.png"] = button_states(render(shapes), width, monochrome(shapes))
    for name in OPTIONS_3D:
        out[f"tb3_{name}.png"] = option_states(ICONS[name])
    arrow = render(ARROW, 16)
    out["tb_arrow.png"] = strip([compose(arrow, 16, None, ICON, True), compose(arrow, 16, None, ICON_DISABLED, True)])
    # Backgrounds of the buttons under tool options; the 48-pixel one carries the arrow.
    out["tb_back_32.png"] = button_states(None, 32, True)
    out["tb_back_48.png"] = button_states(render(ARROW, 48, offset=32), 48, True)
    return out
