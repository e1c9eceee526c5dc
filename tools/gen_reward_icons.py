#!/usr/bin/env python3
"""Draws the reward atlas of the shop, mission and login dialogs:
assets/ui/rewards.png and assets/ui/rewards.json (sprites "ui/rewards/<name>").

Same house style and primitives as the UI icon atlas (tools/gen_ui_icons.py):
gold and diamond piles, the repair, paint and trial-drive rewards, the video
and gift marks, the five VIP badges, and the 9-sliced calendar tiles of the
seven-day login reward (a plain day and today's, lit).

Deterministic: the same script writes the same bytes. Standard library only.
Run: python3 tools/gen_reward_icons.py   (from the repository root)
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_ui_icons as g  # noqa: E402  (shares the primitives and the style)

C = g.C


def coin_at(c, cx, cy, r):
    disk = g.circle(cx, cy, r)
    g.styled(c, disk, "#ffe27a", "#e99a12", ow=3.5, box=(cy - r, cy + r), details=[
        (g.subtract(g.circle(cx, cy, r * 0.74), g.circle(cx, cy, r * 0.62)), g.hexrgb("#b86e08", 0.9)),
    ])


def icon_gold_pile(c):
    for cx, cy, r in [(40, 84, 26), (88, 84, 26), (64, 52, 28)]:
        coin_at(c, cx, cy, r)


def gem(cx, cy, s):
    top, mid, bot = cy - s * 0.55, cy - s * 0.2, cy + s * 0.6
    return g.polygon([(cx - s * 0.45, top), (cx + s * 0.45, top), (cx + s * 0.75, mid), (cx, bot),
                      (cx - s * 0.75, mid)]), mid


def gem_at(c, cx, cy, s):
    shape, mid = gem(cx, cy, s)
    g.styled(c, shape, "#8ff4ff", "#1a8fe0", ow=3.5, box=(cy - s * 0.55, cy + s * 0.6), details=[
        (g.polygon([(cx - s * 0.3, mid), (cx + s * 0.3, mid), (cx, cy + s * 0.6)]), g.hexrgb("#53c8f5", 0.9)),
        (g.polygon([(cx + s * 0.3, mid), (cx + s * 0.75, mid), (cx, cy + s * 0.6)]), g.hexrgb("#1572c4", 0.8)),
    ])


def icon_diamond_pile(c):
    gem_at(c, 38, 82, 34)
    gem_at(c, 90, 82, 34)
    gem_at(c, 64, 50, 40)


def icon_repair(c):
    # A spanner across the cell: a jaw at the upper left, a ring at the lower right.
    handle = g.segment(40, 88, 92, 36, 10)
    jaw = g.subtract(g.circle(34, 94, 22), g.rotate(g.rbox(22, 106, 9, 16, 2), 34, 94, 45))
    ring = g.subtract(g.circle(94, 34, 20), g.circle(94, 34, 9))
    g.styled(c, g.union(handle, jaw, ring), "#eef2fa", "#8b97b0", box=(12, 118))


def icon_paint(c):
    # A roller: the drum, the arm, the handle and a drip of fresh paint.
    drum = g.rbox(58, 34, 40, 18, 10)
    arm = g.polyline([(98, 34), (110, 34), (110, 60), (64, 70), (64, 82)], 5)
    grip = g.rbox(64, 100, 10, 20, 6)
    g.styled(c, g.union(arm, grip), "#d9dfeb", "#7d879c", box=(30, 120))
    g.styled(c, drum, "#ff8ad0", "#d1267e", box=(16, 52), details=[
        (g.rbox(58, 44, 40, 6, 3), g.hexrgb("#a3165f", 0.8)),
    ])
    g.styled(c, g.union(g.rbox(34, 58, 6, 10, 5), g.circle(34, 70, 7)), "#ff8ad0", "#d1267e", ow=3, box=(48, 78))


def car_shape(cx, cy):
    body = g.rbox(cx, cy + 6, 52, 14, 8)
    cabin = g.polygon([(cx - 30, cy - 6), (cx - 14, cy - 24), (cx + 18, cy - 24), (cx + 36, cy - 6)])
    return g.union(body, g.grow(cabin, 3))


def icon_trial_car(c):
    shape = car_shape(C, 60)
    g.styled(c, shape, "#6cc8ff", "#1a6fe0", box=(30, 84), details=[
        (g.polygon([(C - 22, 52), (C - 10, 40), (C + 2, 40), (C + 2, 52)]), g.hexrgb("#d9f2ff", 0.9)),
        (g.polygon([(C + 8, 52), (C + 8, 40), (C + 16, 40), (C + 28, 52)]), g.hexrgb("#d9f2ff", 0.9)),
    ])
    for wx in (C - 30, C + 30):
        g.styled(c, g.circle(wx, 82, 13), "#4a5068", "#1d2130", ow=3, box=(68, 96), details=[
            (g.circle(wx, 82, 5), g.hexrgb("#c9d0e0")),
        ])
    # A chequered flag corner: this car is on loan for one race.
    flag = g.rbox(100, 104, 16, 10, 2)
    g.styled(c, flag, "#ffffff", "#dfe5f0", ow=3, gloss=0, box=(94, 114), details=[
        (g.union(g.rbox(92, 99, 4, 4), g.rbox(100, 107, 4, 4), g.rbox(108, 99, 4, 4)), g.hexrgb("#1b1f2e")),
    ])


def icon_video(c):
    screen = g.rbox(C, C, 50, 38, 12)
    play = g.polygon([(52, 44), (88, C), (52, 84)])
    g.styled(c, screen, "#5cc4ff", "#1f6fe5", box=(26, 102), details=[(g.grow(play, 3), g.hexrgb("#ffffff"))])


def icon_gift(c):
    box = g.rbox(C, 80, 44, 32, 6)
    lid = g.rbox(C, 46, 50, 10, 5)
    bow = g.union(g.grow(g.polygon([(C, 34), (34, 16), (30, 36)]), 3), g.grow(g.polygon([(C, 34), (94, 16), (98, 36)]), 3))
    ribbon_v = g.rbox(C, 72, 9, 44)
    g.styled(c, g.union(box, lid), "#ff7a6a", "#c81e3a", box=(36, 112), details=[
        (ribbon_v, g.hexrgb("#ffd463")),
        (g.rbox(C, 46, 50, 3), g.hexrgb("#9a1418", 0.6)),
    ])
    g.styled(c, bow, "#ffe27a", "#e99a12", ow=3.5, box=(14, 40))


VIP_COLOURS = [
    ("#d9e1ee", "#8a96ad"),  # silver
    ("#8dff7a", "#1fb83a"),
    ("#6cc8ff", "#1a6fe0"),
    ("#c78bff", "#7a2fd6"),
    ("#ffd35a", "#f06a12"),  # gold
]


def icon_vip(c, level):
    top, bot = VIP_COLOURS[level - 1]
    shield = g.union(g.rbox(C, 56, 48, 40, 14), g.polygon([(16, 70), (112, 70), (C, 122)]))
    g.styled(c, shield, top, bot, box=(14, 122))
    crown = g.union(g.rbox(C, 58, 28, 8, 2),
                    g.polygon([(36, 54), (40, 28), (52, 42), (C, 22), (76, 42), (88, 28), (92, 54)]))
    c.paint(g.shift(g.grow(crown, 3), 0, 2), g.hexrgb("#000000", 0.35), soft=3)
    c.paint(g.grow(crown, 3), g.OUTLINE)
    c.paint(crown, g.WHITE)
    # One pip per level under the crown.
    w = 14
    x0 = C - (level - 1) * w / 2
    for i in range(level):
        pip = g.circle(x0 + i * w, 86, 5.5)
        c.paint(g.grow(pip, 2.5), g.OUTLINE)
        c.paint(pip, g.WHITE)


def tile(c, top, bottom, rim):
    shape = g.rbox(C, C, 54, 54, 18)
    c.paint(g.shift(g.grow(shape, 1), 0, 4), (0, 0, 0, 0.4), soft=6)
    c.paint(g.grow(shape, 3.5), g.hexrgb(rim))
    c.paint(shape, g.vgrad(g.hexrgb(top), g.hexrgb(bottom), 10, 118))
    # The calendar's binding strip along the top.
    c.paint(g.intersect(shape, g.rbox(C, 16, 60, 10)), g.hexrgb(rim, 0.9))


ICONS = [
    ("gold_pile", icon_gold_pile),
    ("diamond_pile", icon_diamond_pile),
    ("repair", icon_repair),
    ("paint", icon_paint),
    ("trial_car", icon_trial_car),
    ("video", icon_video),
    ("gift", icon_gift),
] + [("vip_%d" % lv, (lambda lv: lambda c: icon_vip(c, lv))(lv)) for lv in range(1, 6)]
SLICED = [
    ("calendar_day", lambda c: tile(c, "#2c3756", "#1a2136", "#55648c")),
    ("calendar_today", lambda c: tile(c, "#4a5f9e", "#2a3766", "#ffd463")),
    ("calendar_done", lambda c: tile(c, "#26304a", "#1a2030", "#3e8a52")),
]


def main():
    g.write_atlas("rewards", ICONS + SLICED, SLICED)


if __name__ == "__main__":
    main()
