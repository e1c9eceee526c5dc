#!/usr/bin/env python3
"""Draws the game's application icon: assets/icons/streetline-<N>.png for the
desktop sizes (16 to 512 pixels square).

A sunset over a road running to the horizon, on a rounded tile, in the same
signed-distance style as the UI atlas (tools/gen_ui_icons.py, whose shapes it
uses). Each size is drawn from the shapes at that size, so small icons stay
sharp instead of being scaled down.

Deterministic; standard library only.
Run: python3 tools/gen_app_icon.py   (from the repository root)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_ui_icons import (Cell, circle, hexrgb, intersect, polygon, rbox, subtract, union,  # noqa: E402
                          vgrad, write_png)

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
UNIT = 128.0  # the shapes are laid out on a 128-pixel tile


def scaled(f, k):
    """`f` laid out on the 128 tile, evaluated on a tile k times that size."""
    return lambda x, y: f(x / k, y / k) * k


def draw(n):
    k = n / UNIT
    cell = Cell(n, n)
    soft = 1.0
    tile = rbox(64, 64, 60, 60, 22)
    horizon = 74
    sky = intersect(tile, lambda x, y: y - horizon)
    ground = intersect(tile, lambda x, y: horizon - y)
    sun = intersect(circle(64, horizon + 4, 30), lambda x, y: y - horizon)
    road = intersect(tile, polygon([(54, horizon), (74, horizon), (118, 128), (10, 128)]))
    edge_l = intersect(tile, polygon([(53, horizon), (55, horizon), (22, 128), (12, 128)]))
    edge_r = intersect(tile, polygon([(73, horizon), (75, horizon), (116, 128), (106, 128)]))
    dashes = union(polygon([(63, 80), (65, 80), (66, 88), (62, 88)]),
                   polygon([(62, 95), (66, 95), (67.5, 108), (60.5, 108)]),
                   polygon([(60, 116), (68, 116), (70, 128), (58, 128)]))
    stripes = union(*[rbox(64, horizon - 6 - 7 * i, 40, 1.2 + 0.4 * i) for i in range(3)])

    def paint(shape, color):
        cell.paint(scaled(shape, k), color, soft=soft)

    paint(tile, (0.06, 0.07, 0.12, 1))
    paint(sky, vgrad(hexrgb("#2b1e5c"), hexrgb("#f0706a"), 4 * k, horizon * k))
    paint(sun, vgrad(hexrgb("#fff2a8"), hexrgb("#ff9a3c"), 44 * k, horizon * k))
    if n >= 32:
        paint(intersect(stripes, circle(64, horizon + 4, 30)), hexrgb("#f0706a", 0.9))
    paint(ground, vgrad(hexrgb("#3a2a4a"), hexrgb("#15121e"), horizon * k, 124 * k))
    paint(road, vgrad(hexrgb("#4a4458"), hexrgb("#23202c"), horizon * k, 128 * k))
    paint(union(edge_l, edge_r), hexrgb("#ffcf5a"))
    paint(intersect(dashes, tile), (1, 1, 1, 1))
    # A thin light rim keeps the tile readable on dark panels and docks.
    paint(subtract(tile, rbox(64, 64, 57.5, 57.5, 19.5)), (1, 1, 1, 0.18))
    cell.fill_background_rgb((0.06, 0.07, 0.12))
    rgba = bytearray()
    for p in cell.px:
        rgba.extend(int(max(0.0, min(1.0, c)) * 255 + 0.5) for c in p)
    return rgba


def main():
    out = os.path.join("assets", "icons")
    os.makedirs(out, exist_ok=True)
    for n in SIZES:
        write_png(os.path.join(out, "streetline-%d.png" % n), n, n, draw(n))
        print("wrote %s/streetline-%d.png" % (out, n))


if __name__ == "__main__":
    main()
