#!/usr/bin/env python3
"""Draws the UI icon atlas: assets/ui/icons.png and assets/ui/icons.json.

Every icon is a signed distance field (pixels, negative inside) built from a few
shapes, drawn with analytic anti-aliasing in one house style: a soft drop
shadow, a dark outline, a vertical gradient fill, detail layers and a gloss on
the upper half. Control glyphs are white so the HUD can tint them; panels and
buttons are 9-sliced (their JSON entries carry the border).

Deterministic: the same script writes the same bytes. Standard library only.
Run: python3 tools/gen_ui_icons.py   (from the repository root)
"""
import json
import math
import os
import struct
import zlib

CELL = 128
COLS = 8
PAD = 6  # transparent gutter inside each cell, so mipmaps do not bleed

# ---- signed distance primitives (x right, y down, pixels) -------------------


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def rbox(cx, cy, hw, hh, r=0.0):
    def f(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return f


def segment(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy

    def f(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll)) if ll else 0.0
        return math.hypot(x - ax - dx * t, y - ay - dy * t) - r
    return f


def polyline(points, r):
    segs = [segment(*points[i], *points[i + 1], r) for i in range(len(points) - 1)]
    return union(*segs)


def polygon(points):
    n = len(points)

    def f(x, y):
        d = float("inf")
        s = 1.0
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            ex, ey = xj - xi, yj - yi
            wx, wy = x - xi, y - yi
            ll = ex * ex + ey * ey
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / ll)) if ll else 0.0
            bx, by = wx - ex * t, wy - ey * t
            d = min(d, bx * bx + by * by)
            c1 = y >= yi
            c2 = y < yj
            c3 = ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                s = -s
            j = i
        return s * math.sqrt(d)
    return f


def arc(cx, cy, radius, a0, a1, r):
    """A stroke of half-width r along a circle, from angle a0 to a1 (degrees,
    0 = right, clockwise on screen since y runs down)."""
    a0r, a1r = math.radians(a0), math.radians(a1)
    ends = [(cx + radius * math.cos(a), cy + radius * math.sin(a)) for a in (a0r, a1r)]
    span = (a1r - a0r) % (2 * math.pi) or 2 * math.pi

    def f(x, y):
        a = math.atan2(y - cy, x - cx)
        if (a - a0r) % (2 * math.pi) <= span:
            return abs(math.hypot(x - cx, y - cy) - radius) - r
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - r
    return f


def star(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        rr = ro if i % 2 == 0 else ri
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return polygon(pts)


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def subtract(a, *bs):
    return lambda x, y: max(a(x, y), *(-b(x, y) for b in bs))


def intersect(*fs):
    return lambda x, y: max(f(x, y) for f in fs)


def grow(f, w):
    return lambda x, y: f(x, y) - w


def shift(f, dx, dy):
    return lambda x, y: f(x - dx, y - dy)


def rotate(f, cx, cy, degrees):
    c, s = math.cos(math.radians(-degrees)), math.sin(math.radians(-degrees))
    return lambda x, y: f(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c)


# ---- drawing ----------------------------------------------------------------


def hexrgb(h, a=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)


class Cell:
    """One RGBA cell (straight alpha), painted back to front."""

    def __init__(self, w=CELL, h=CELL):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def paint(self, sdf, color, soft=1.0):
        """Composites `color` (rgba, or a function (x, y) -> rgba) where sdf < 0,
        with a coverage ramp `soft` pixels wide across the edge."""
        for y in range(self.h):
            py = y + 0.5
            row = y * self.w
            for x in range(self.w):
                d = sdf(x + 0.5, py)
                cov = 0.5 - d / soft
                if cov <= 0:
                    continue
                cov = 1.0 if cov > 1 else cov
                c = color(x + 0.5, py) if callable(color) else color
                a = c[3] * cov
                p = self.px[row + x]
                out_a = a + p[3] * (1 - a)
                if out_a <= 0:
                    continue
                for i in range(3):
                    p[i] = (c[i] * a + p[i] * p[3] * (1 - a)) / out_a
                p[3] = out_a

    def fill_background_rgb(self, rgb):
        """Colour of fully transparent pixels: what linear filtering blends in
        at the rims (avoids light or dark fringes)."""
        for p in self.px:
            if p[3] == 0:
                p[0], p[1], p[2] = rgb


def vgrad(top, bottom, y0, y1):
    def c(x, y):
        t = max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return tuple(top[i] + (bottom[i] - top[i]) * t for i in range(4))
    return c


OUTLINE = hexrgb("#1b1f2e")
WHITE = (1, 1, 1, 1)


def styled(cell, shape, top, bottom, details=(), outline=OUTLINE, ow=4.5, gloss=0.30, box=(8, 120)):
    """The house style: shadow, outline, gradient fill, details, gloss."""
    cell.paint(shift(grow(shape, ow + 1), 0, 4), (0, 0, 0, 0.35), soft=5)
    cell.paint(grow(shape, ow), outline)
    cell.paint(shape, vgrad(hexrgb(top), hexrgb(bottom), box[0], box[1]))
    for sdf, color in details:
        cell.paint(intersect(sdf, shape), color)
    if gloss > 0:
        sheen = intersect(grow(shape, -ow * 0.5), circle(64, -70, 140))
        cell.paint(sheen, (1, 1, 1, gloss), soft=2)


def glyph(cell, shape, color=WHITE):
    """A white control glyph with a soft shadow and a thin dark edge, readable
    over any track and tintable by the HUD."""
    cell.paint(shift(grow(shape, 3), 0, 3), (0, 0, 0, 0.45), soft=6)
    cell.paint(grow(shape, 2.5), (0.08, 0.1, 0.16, 0.85))
    cell.paint(shape, color)


# ---- letters for the class badges (strokes on a 0..1 em box) ------------------


def letter(ch, cx, cy, size, r):
    s = size
    L, R, T, B = cx - s * 0.32, cx + s * 0.32, cy - s * 0.5, cy + s * 0.5
    if ch == "D":
        return union(segment(L, T, L, B, r), segment(L, T, cx, T, r), segment(L, B, cx, B, r),
                     arc(cx - s * 0.02, cy, s * 0.5, -90, 90, r))
    if ch == "C":
        return arc(cx + s * 0.05, cy, s * 0.47, 45, 315, r)
    if ch == "B":
        m = cy - s * 0.02
        return union(segment(L, T, L, B, r), segment(L, T, cx, T, r), segment(L, m, cx, m, r),
                     segment(L, B, cx + s * 0.02, B, r),
                     arc(cx, (T + m) / 2, (m - T) / 2, -90, 90, r),
                     arc(cx + s * 0.02, (m + B) / 2, (B - m) / 2, -90, 90, r))
    if ch == "A":
        return union(segment(cx, T, L - s * 0.05, B, r), segment(cx, T, R + s * 0.05, B, r),
                     segment(cx - s * 0.2, cy + s * 0.18, cx + s * 0.2, cy + s * 0.18, r))
    raise ValueError(ch)


def s_letter(cx, cy, size, r):
    # Upper bowl opens to the lower right, lower bowl to the upper left.
    q = size * 0.25
    return union(arc(cx, cy - q, q, 90, 360, r), arc(cx, cy + q, q, 270, 540, r))


# ---- the icons ----------------------------------------------------------------

C = 64  # cell centre


def icon_coin(c):
    disk = circle(C, C, 50)
    styled(c, disk, "#ffe27a", "#e99a12", details=[
        (subtract(circle(C, C, 38), circle(C, C, 33)), hexrgb("#b86e08", 0.9)),
        (grow(arc(C + 2, C, 17, 40, 320, 0), 6.5), hexrgb("#b86e08")),
        (grow(arc(C + 2, C - 2, 17, 40, 320, 0), 6.5), hexrgb("#fff3b8")),
    ])


def icon_diamond(c):
    top, mid, bot = 24, 48, 108
    gem = polygon([(34, top), (94, top), (114, mid), (C, bot), (14, mid)])
    styled(c, gem, "#8ff4ff", "#1a8fe0", box=(24, 108), details=[
        (polygon([(34, top), (50, mid), (14, mid)]), hexrgb("#c9fbff", 0.85)),
        (polygon([(50, mid), (78, mid), (C, bot)]), hexrgb("#53c8f5", 0.9)),
        (polygon([(78, mid), (114, mid), (C, bot)]), hexrgb("#1572c4", 0.8)),
        (polygon([(64, top), (78, mid), (50, mid)]), hexrgb("#e6feff", 0.7)),
        (polygon([(94, top), (114, mid), (78, mid)]), hexrgb("#36aee8", 0.7)),
    ])


def icon_star(c, filled=True):
    rounded = grow(star(C, C + 4, 48, 21), 4)
    if filled:
        styled(c, rounded, "#fff07a", "#f2a10c", details=[
            (grow(star(C, C + 4, 26, 11), 2), hexrgb("#ffe24a", 0.6)),
        ])
    else:
        styled(c, rounded, "#59607a", "#363b50", gloss=0.12, details=[
            (grow(star(C, C + 4, 28, 12), 3), hexrgb("#2a2e3f", 0.9)),
        ])


def icon_lock(c):
    body = rbox(C, 80, 38, 30, 10)
    shackle = arc(C, 52, 24, 180, 360, 8)
    legs = union(segment(40, 52, 40, 62, 8), segment(88, 52, 88, 62, 8))
    shape = union(body, shackle, legs)
    hole = union(circle(C, 76, 8), rbox(C, 88, 4, 10, 3))
    styled(c, shape, "#ffd463", "#d98a0f", box=(24, 110), details=[
        (subtract(union(shackle, legs), body), vgrad(hexrgb("#dfe6f2"), hexrgb("#8a96ad"), 24, 64)),
        (hole, hexrgb("#4a2a05")),
    ])


BADGES = {
    "D": ("#9aa4b8", "#59627a"),
    "C": ("#6ee08a", "#1f9a4a"),
    "B": ("#6cc8ff", "#1a6fe0"),
    "A": ("#c78bff", "#7a2fd6"),
    "S": ("#ffd35a", "#f06a12"),
}


def icon_badge(c, ch):
    top, bot = BADGES[ch]
    shield = union(rbox(C, 50, 44, 30, 12), polygon([(20, 60), (108, 60), (C, 118)]))
    shield = grow(intersect(shield, rbox(C, C, 44, 60, 0)), 0)
    styled(c, shield, top, bot, box=(12, 118))
    mark = s_letter(C, 58, 46, 7) if ch == "S" else letter(ch, C, 58, 46, 7)
    c.paint(shift(grow(mark, 4), 0, 2), hexrgb("#000000", 0.35), soft=3)
    c.paint(grow(mark, 3.5), OUTLINE)
    c.paint(mark, WHITE)


def chevron_arrow(direction):
    # A bold arrow head with a short tail: steering, left or right.
    pts = [(20, C), (66, 20), (66, 46), (108, 46), (108, 82), (66, 82), (66, 108)]
    if direction > 0:
        pts = [(128 - x, y) for x, y in pts]
    return grow(polygon(pts), 4)


def icon_arrow(c, direction):
    glyph(c, chevron_arrow(direction))


def icon_brake(c):
    ring = subtract(circle(C, C, 30), circle(C, C, 21))
    bang = union(segment(C, 48, C, 66, 6), circle(C, 79, 6))
    left = arc(C, C, 44, 130, 230, 6)
    right = arc(C, C, 44, -50, 50, 6)
    glyph(c, union(ring, bang, left, right))


def tongue(cx, cy, s, tilt=0.0):
    """A teardrop flame tongue: round at the bottom, pointed at the top."""
    body = circle(cx, cy + 0.22 * s, 0.40 * s)
    tip = polygon([(cx - 0.39 * s, cy + 0.14 * s), (cx + 0.05 * s, cy - 0.78 * s), (cx + 0.39 * s, cy + 0.14 * s)])
    return rotate(union(body, tip), cx, cy + 0.22 * s, tilt)


def flame(cx, cy, s):
    return union(tongue(cx, cy, s), tongue(cx - 0.28 * s, cy + 0.2 * s, 0.62 * s, -28),
                 tongue(cx + 0.28 * s, cy + 0.2 * s, 0.62 * s, 28))


def icon_nitro(c):
    outer = grow(flame(C, 56, 66), 2)
    inner = grow(tongue(C, 78, 34), 1)
    c.paint(shift(grow(outer, 3), 0, 3), (0, 0, 0, 0.45), soft=6)
    c.paint(grow(outer, 2.5), (0.05, 0.08, 0.2, 0.9))
    c.paint(outer, vgrad(hexrgb("#8ff6ff"), hexrgb("#1d4dff"), 14, 112))
    c.paint(inner, vgrad(hexrgb("#ffffff"), hexrgb("#c8f8ff"), 52, 104))


def icon_pause(c):
    glyph(c, union(rbox(46, C, 11, 38, 5), rbox(82, C, 11, 38, 5)))


def icon_camera(c):
    body = union(rbox(C, 72, 48, 32, 10), rbox(C, 40, 18, 10, 5))
    lens = union(subtract(circle(C, 72, 22), circle(C, 72, 15)), circle(C, 72, 8))
    cut = subtract(body, subtract(circle(C, 72, 26), lens))
    glyph(c, cut)


def icon_touch(c):
    finger = segment(56, 56, 56, 92, 10)
    fist = union(rbox(70, 98, 24, 16, 11), segment(72, 84, 72, 92, 9), segment(86, 86, 86, 94, 8))
    thumb = segment(36, 92, 48, 104, 7)
    ripples = union(arc(56, 50, 20, 200, 340, 4), arc(56, 50, 33, 210, 330, 4))
    glyph(c, union(finger, fist, thumb, ripples))


def icon_tilt(c):
    phone = rotate(subtract(rbox(C, C, 22, 40, 8), rbox(C, C - 2, 15, 30, 3)), C, C, 25)
    arrows = union(arc(C, C, 52, 200, 250, 4.5), arc(C, C, 52, 20, 70, 4.5),
                   polygon([(8, 70), (22, 70), (13, 86)]),
                   polygon([(120, 58), (106, 58), (115, 42)]))
    glyph(c, union(phone, arrows))


def icon_check(c):
    mark = polyline([(28, 66), (52, 90), (100, 38)], 11)
    styled(c, mark, "#8dff7a", "#1fb83a", ow=4, box=(30, 100))


def icon_close(c):
    x = union(segment(36, 36, 92, 92, 11), segment(92, 36, 36, 92, 11))
    styled(c, x, "#ff8a7a", "#e0262b", ow=4, box=(30, 100))


def icon_back(c):
    head = polyline([(60, 30), (28, 62), (60, 94)], 10)
    tail = segment(32, 62, 100, 62, 10)
    glyph(c, union(head, tail))


def icon_plus(c):
    p = union(segment(C, 30, C, 98, 12), segment(30, C, 98, C, 12))
    styled(c, p, "#8dff7a", "#1fb83a", ow=4, box=(28, 100))


def icon_gear(c):
    teeth = [rotate(rbox(C, 20, 10, 14, 3), C, C, i * 45) for i in range(8)]
    g = subtract(union(circle(C, C, 36), *teeth), circle(C, C, 14))
    styled(c, g, "#e9eef8", "#8f9ab3", box=(10, 118), gloss=0.25)


def icon_trophy(c):
    cup = union(intersect(circle(C, 34, 38), rbox(C, 52, 38, 30)), rbox(C, 26, 38, 8, 2))
    handles = union(arc(26, 46, 14, 90, 270, 5), arc(102, 46, 14, -90, 90, 5))
    stem = rbox(C, 86, 7, 10)
    base = union(rbox(C, 100, 26, 6, 3), rbox(C, 112, 34, 7, 4))
    t = union(cup, handles, stem, base)
    styled(c, t, "#fff07a", "#e58a0c", box=(16, 118), details=[
        (grow(star(C, 48, 14, 6), 1), hexrgb("#fff8c8", 0.9)),
    ])


def icon_round_button(c, top, bottom, rim):
    disk = circle(C, C, 54)
    c.paint(shift(circle(C, C, 56), 0, 4), (0, 0, 0, 0.35), soft=6)
    c.paint(circle(C, C, 56), rim)
    c.paint(disk, vgrad(top, bottom, 10, 118))
    c.paint(intersect(circle(C, C, 50), circle(C, -60, 112)), (1, 1, 1, 0.12), soft=2)


# ---- 9-sliced panels and buttons ----------------------------------------------

SLICE = 36  # border, pixels, of every sliced sprite


def panel_dark(c):
    shape = rbox(C, C, 56, 56, 22)
    c.paint(shift(grow(shape, 1), 0, 4), (0, 0, 0, 0.45), soft=6)
    c.paint(grow(shape, 3), vgrad(hexrgb("#6d7fa8"), hexrgb("#2c3550"), 8, 120))
    c.paint(shape, vgrad(hexrgb("#222b44", 0.96), hexrgb("#141a2b", 0.96), 8, 120))
    c.paint(intersect(grow(shape, -3), rbox(C, 20, 60, 12)), (1, 1, 1, 0.05))


def panel_light(c):
    shape = rbox(C, C, 56, 56, 22)
    c.paint(shift(grow(shape, 1), 0, 4), (0, 0, 0, 0.35), soft=6)
    c.paint(grow(shape, 3), hexrgb("#aab6cf"))
    c.paint(shape, vgrad(hexrgb("#ffffff"), hexrgb("#dfe5f0"), 8, 120))


BUTTONS = {
    "green": ("#7dea55", "#23a83b", "#137a28"),
    "blue": ("#5cc4ff", "#1f6fe5", "#1149a8"),
    "orange": ("#ffd24a", "#f28a13", "#b5560a"),
    "red": ("#ff7a6a", "#e0282d", "#9a1418"),
    "gray": ("#b9c1d1", "#7b859b", "#4d5568"),
}


def button_bg(c, key):
    top, bottom, lip = (hexrgb(h) for h in BUTTONS[key])
    shape = rbox(C, C - 3, 56, 53, 22)
    c.paint(shift(rbox(C, C + 2, 57, 56, 23), 0, 3), (0, 0, 0, 0.35), soft=5)
    c.paint(rbox(C, C + 2, 57, 56, 23), OUTLINE)  # dark edge and the 3D lip below
    c.paint(rbox(C, C + 1, 55, 54, 21), lip)
    c.paint(shape, vgrad(top, bottom, 14, 110))
    c.paint(intersect(grow(shape, -4), rbox(C, 28, 60, 18)), (1, 1, 1, 0.22), soft=2)


# ---- the tutorial's pictures ------------------------------------------------------


def icon_hand(c):
    """A pointing hand, the fingertip at the top centre (the HUD pins that
    point on the button it shows)."""
    finger = segment(C, 16, C, 70, 11)
    palm = rbox(C + 10, 94, 30, 22, 14)
    knuckles = union(segment(C + 16, 70, C + 16, 80, 10), segment(C + 32, 74, C + 32, 84, 9),
                     segment(C + 44, 80, C + 44, 90, 8))
    thumb = segment(C - 22, 76, C - 8, 96, 9)
    hand = union(finger, palm, knuckles, thumb)
    styled(c, hand, "#ffffff", "#d6deee", details=[(segment(C - 7, 20, C + 7, 20, 3), (1, 0.82, 0.25, 1))],
           ow=4, gloss=0.2, box=(14, 118))


def key_cap(c):
    """A keyboard key, 9-sliced so one sprite serves letters and the space bar."""
    shape = rbox(C, C, 56, 56, 20)
    c.paint(shift(grow(shape, 1), 0, 5), (0, 0, 0, 0.45), soft=6)
    c.paint(grow(shape, 3), hexrgb("#4a5470"))
    c.paint(shape, vgrad(hexrgb("#c4cad8"), hexrgb("#8d96ab"), 8, 120))
    c.paint(rbox(C, C - 6, 48, 46, 16), vgrad(hexrgb("#ffffff"), hexrgb("#e3e8f2"), 12, 110))
# ---- match types (the match list's entries and details) -----------------------


def icon_match_classic(c):
    # A chequered flag on its pole.
    pole = segment(26, 20, 26, 114, 5)
    cloth = polygon([(30, 22), (108, 30), (104, 76), (30, 70)])
    styled(c, union(pole, cloth), "#ffffff", "#c9d2e4", box=(20, 114))
    for i in range(4):
        for j in range(3):
            if (i + j) % 2 == 0:
                x0, y0 = 30 + i * 19.5, 24 + j * 16
                c.paint(intersect(polygon([(x0, y0), (x0 + 19.5, y0 + 2), (x0 + 19.5, y0 + 18), (x0, y0 + 16)]), cloth),
                        hexrgb("#1b2233"))


def icon_match_elimination(c):
    # A red shield struck through: the last car is knocked out.
    shield = union(rbox(C, 46, 42, 26, 10), polygon([(22, 56), (106, 56), (C, 118)]))
    styled(c, shield, "#ff7a6a", "#c0202a", box=(16, 118))
    x = union(segment(44, 40, 84, 84, 8), segment(84, 40, 44, 84, 8))
    c.paint(grow(x, 3), OUTLINE)
    c.paint(x, WHITE)


def icon_match_duel(c):
    # Two chevrons meeting head on.
    left = polyline([(18, 30), (52, 64), (18, 98)], 11)
    right = polyline([(110, 30), (76, 64), (110, 98)], 11)
    styled(c, left, "#6cc8ff", "#1a6fe0", ow=4, box=(28, 100))
    styled(c, right, "#ffd24a", "#f28a13", ow=4, box=(28, 100))


def icon_match_time_trial(c):
    # A stopwatch.
    body = union(circle(C, 72, 42), rbox(C, 22, 10, 8, 3), rbox(C, 30, 5, 6, 1))
    styled(c, body, "#8ff4ff", "#1a8fe0", box=(14, 116))
    face = circle(C, 72, 31)
    c.paint(face, hexrgb("#f4fbff"))
    hand = union(segment(C, 72, C, 50, 4), segment(C, 72, 80, 80, 4))
    c.paint(hand, hexrgb("#16365c"))
    c.paint(circle(C, 72, 5), hexrgb("#e0282d"))


def icon_match_test_drive(c):
    # A steering wheel.
    rim = subtract(circle(C, C, 48), circle(C, C, 36))
    hub = circle(C, C, 12)
    spokes = union(segment(C - 36, C, C + 36, C, 7), segment(C, C, C, C + 38, 7))
    styled(c, union(rim, hub, spokes), "#c9f59a", "#3a9a2a", box=(16, 112))


# ---- the atlas ------------------------------------------------------------------

ICONS = [
    ("coin", icon_coin),
    ("diamond", icon_diamond),
    ("star", lambda c: icon_star(c, True)),
    ("star_empty", lambda c: icon_star(c, False)),
    ("lock", icon_lock),
    ("trophy", icon_trophy),
    ("gear", icon_gear),
    ("check", icon_check),
    ("class_D", lambda c: icon_badge(c, "D")),
    ("class_C", lambda c: icon_badge(c, "C")),
    ("class_B", lambda c: icon_badge(c, "B")),
    ("class_A", lambda c: icon_badge(c, "A")),
    ("class_S", lambda c: icon_badge(c, "S")),
    ("close", icon_close),
    ("plus", icon_plus),
    ("back", icon_back),
    ("arrow_left", lambda c: icon_arrow(c, -1)),
    ("arrow_right", lambda c: icon_arrow(c, 1)),
    ("brake", icon_brake),
    ("nitro", icon_nitro),
    ("pause", icon_pause),
    ("camera", icon_camera),
    ("mode_touch", icon_touch),
    ("mode_tilt", icon_tilt),
    ("match_Classic", icon_match_classic),
    ("match_Elimination", icon_match_elimination),
    ("match_OneVsOne", icon_match_duel),
    ("match_TimeTrail", icon_match_time_trial),
    ("match_TestDrive", icon_match_test_drive),
    ("btn_round", lambda c: icon_round_button(c, hexrgb("#2a3350", 0.72), hexrgb("#121726", 0.72),
                                              hexrgb("#ffffff", 0.55))),
    ("btn_round_nitro", lambda c: icon_round_button(c, hexrgb("#2b7bff", 0.8), hexrgb("#0c2a8a", 0.8),
                                                    hexrgb("#9ff3ff", 0.8))),
]
SLICED = [
    ("panel", panel_dark),
    ("panel_light", panel_light),
] + [("btn_" + k, (lambda k: lambda c: button_bg(c, k))(k)) for k in BUTTONS]
# Appended last, so the cells above keep their places in the atlas.
GUIDE = [("hand", icon_hand)]
GUIDE_SLICED = [("key", key_cap)]


def write_png(path, w, h, rgba):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        raw.extend(rgba[y * w * 4:(y + 1) * w * 4])

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_atlas(name, entries, sliced, cols=COLS):
    """Draws `entries` ((name, draw) pairs; those in `sliced` 9-sliced) into
    assets/ui/<name>.png with its sprite list assets/ui/<name>.json."""
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "ui")
    rows = (len(entries) + cols - 1) // cols
    W, H = cols * CELL, rows * CELL
    atlas = bytearray(W * H * 4)
    sprites = {}
    for i, (sprite, draw) in enumerate(entries):
        cell = Cell()
        draw(cell)
        rim = next((p[:3] for p in cell.px if p[3] > 0.5), [0.1, 0.1, 0.15])
        cell.fill_background_rgb(rim)
        ox, oy = (i % cols) * CELL, (i // cols) * CELL
        for y in range(CELL):
            for x in range(CELL):
                p = cell.px[y * CELL + x]
                o = ((oy + y) * W + ox + x) * 4
                atlas[o:o + 4] = bytes(max(0, min(255, int(v * 255 + 0.5))) for v in p)
        entry = {"rect": [ox + PAD, oy + PAD, CELL - 2 * PAD, CELL - 2 * PAD]}
        if (sprite, draw) in sliced:
            entry["border"] = [SLICE - PAD] * 4
        sprites[sprite] = entry
    write_png(os.path.join(root, name + ".png"), W, H, atlas)
    with open(os.path.join(root, name + ".json"), "w") as f:
        json.dump({"texture": "ui/%s.png" % name, "sprites": sprites}, f, indent=1, sort_keys=True)
        f.write("\n")
    print("wrote assets/ui/%s.png (%dx%d, %d sprites) and assets/ui/%s.json" % (name, W, H, len(sprites), name))


def main():
    write_atlas("icons", ICONS + SLICED + GUIDE + GUIDE_SLICED, SLICED + GUIDE_SLICED)


if __name__ == "__main__":
    main()
