#!/usr/bin/env python3
"""Writes the race's dialog layouts: assets/ui/RatingDlg.json, RaceOverDlg.json
and PauseDlg.json, in the HUD's visual language (the icon atlas's panels and
buttons, numbers and titles in the display face with a drop shadow).

    python3 tools/gen_race_dialogs.py

Element names are the dialogs' contract with the code (src/race/results,
src/race/pause); rename them only together with it.
"""
import json
import os

FONT = "fonts/BebasNeue-Bold.otf"
SHADOW = "#00000099"
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "ui")


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, stretch=None):
    r = {"type": "RectTransform"}
    if stretch:
        r["anchorMin"], r["anchorMax"] = list(stretch[0]), list(stretch[1])
    else:
        r["anchor"] = list(anchor)
    if pivot:
        r["pivot"] = list(pivot)
    r["pos"] = list(pos)
    r["size"] = list(size)
    return r


def node(name, *components, children=None, active=True):
    n = {"name": name, "components": list(components)}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def image(sprite=None, color=None, sliced=False, raycast=False):
    i = {"type": "Image"}
    if sprite:
        i["sprite"] = sprite
    if sliced:
        i["imageType"] = "sliced"
    if color:
        i["color"] = color
    if not raycast:
        i["raycastTarget"] = False
    return i


def text(s, size, color="#ffffff", align="MiddleCenter", display=True):
    t = {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align,
         "horizontalOverflow": "overflow"}
    if display:
        t["font"] = FONT
    return t


def label(name, s, size, color, anchor=(0.5, 0.5), pos=(0, 0), box=(300, 60), align="MiddleCenter",
          pivot=None, shadow=True):
    """A display-face text with its drop shadow: "<name>Shadow" then "<name>"."""
    out = []
    if shadow:
        out.append(node(name + "Shadow", rect(anchor, (pos[0] + 2, pos[1] - 3), box, pivot),
                        text(s, size, SHADOW, align)))
    out.append(node(name, rect(anchor, pos, box, pivot), text(s, size, color, align)))
    return out


def pop(panel, enter, normal=None, exit_delay=0, last_in=False, last_out=False):
    """The PanelPop animation of one element, reporting to `panel`."""
    return [
        {"type": "CanvasGroup"},
        {"type": "Animator", "controller": "ui/anim/PanelPop"},
        {"type": "AnimatorControler", "进场动画延时": enter,
         "普通动画延时": normal if normal is not None else enter + 0.5,
         "出场动画延时": exit_delay, "选中动画时长": -1, "最后一个进场动画": last_in,
         "最后一个出场动画": last_out, "界面": panel},
    ]


def button(name, sprite, caption, pos, size, anchor=(0.5, 0), anim=None, icon=None, font_size=40):
    kids = []
    if icon:
        kids.append(node("Icon", rect((0.5, 0.5), (-size[0] / 2 + 40, 0), (52, 52)),
                         image("ui/icons/" + icon)))
    x = 22 if icon else 0
    kids += label("Label", caption, font_size, "#ffffff", pos=(x, 4), box=size)
    comps = [rect(anchor, pos, size), image("ui/icons/" + sprite, sliced=True, raycast=True), {"type": "Button"}]
    return node(name, *comps, *(anim or []), children=kids)


def mask(root):
    return node("Mask", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), image(color="#050810b0", raycast=True))


def full_screen():
    return rect(stretch=((0, 0), (1, 1)), size=(0, 0))


# ---- the rating --------------------------------------------------------------------

def rating():
    P = "RatingDlg"
    star = lambda name, pos, s, enter: node(
        name, rect((0.5, 0.5), pos, (s, s)), image("ui/icons/star_empty"),
        children=[node("On", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), image("ui/icons/star"))])
    row = node("Item", rect((0.5, 1), (0, -18), (380, 36)),
               image("rounded:10", "#1c254014", sliced=True),
               children=[
                   node("Lab-ShowItems", rect((0, 0.5), (16, 0), (200, 36), pivot=(0, 0.5)),
                        text("Fly Time x", 24, "#2a3350", "MiddleLeft", display=False)),
                   node("Lab-ShowItemsValue", rect((0, 0.5), (160, 2), (90, 36), pivot=(0, 0.5)),
                        text("2.3", 32, "#1a8fe0", "MiddleLeft")),
                   node("Lab-ShowAddScore", rect((1, 0.5), (-14, 2), (120, 36), pivot=(1, 0.5)),
                        text("+11", 32, "#f39a12", "MiddleRight")),
               ], active=False)
    panel = node(
        "Panel", rect((0.5, 0.5), (0, 0), (800, 640)), image("ui/icons/panel_light", sliced=True, raycast=True),
        children=[
            node("Header", rect((0.5, 1), (0, -6), (780, 112), pivot=(0.5, 1)),
                 image("ui/icons/btn_orange", sliced=True), *pop(P, 0.0),
                 children=[
                     node("Rank", rect((0.5, 0.5), (0, 0), (400, 112)), children=[
                         *label("Value", "1", 104, "#ffffff", anchor=(0.5, 0.5), pos=(-150, 6), box=(200, 112),
                                align="MiddleRight"),
                         node("Suffix", rect((0.5, 0.5), (-40, 24), (80, 60), pivot=(0, 0.5)),
                              text("ST", 52, "#ffffff", "MiddleLeft")),
                         node("Place", rect((0.5, 0.5), (30, 8), (200, 60), pivot=(0, 0.5)),
                              text("PLACE", 64, "#ffffffd0", "MiddleLeft")),
                     ]),
                 ]),
            node("Stars", rect((0.5, 1), (0, -196), (440, 140)), *pop(P, 0.1), children=[
                star("Star1", (-135, -10), 104, 0.2),
                star("Star2", (0, 8), 132, 0.3),
                star("Star3", (135, -10), 104, 0.4),
            ]),
            node("Time", rect((0.5, 1), (0, -292), (440, 44)), *pop(P, 0.15), children=[
                node("Label", rect((0.5, 0.5), (-20, 0), (200, 44), pivot=(1, 0.5)),
                     text("RACE TIME", 32, "#5a6480", "MiddleRight")),
                node("Value", rect((0.5, 0.5), (0, 0), (240, 44), pivot=(0, 0.5)),
                     text("00:00:00", 38, "#1c2540", "MiddleLeft")),
            ]),
            node("Items", rect((0.5, 1), (-185, -468), (390, 260)), children=[row]),
            node("Score", rect((0.5, 1), (205, -380), (330, 110)), *pop(P, 0.25), children=[
                node("Label", rect((0.5, 1), (0, -14), (330, 34)), text("SCORE", 32, "#5a6480")),
                *label("Value", "0", 76, "#1c2540", pos=(0, -16), box=(330, 80)),
            ]),
            node("Coins", rect((0.5, 1), (205, -482), (330, 84)), image("rounded:14", "#1c254014", sliced=True),
                 *pop(P, 0.3), children=[
                     node("Icon", rect((0, 0.5), (48, 0), (60, 60)), image("ui/icons/coin")),
                     *label("Value", "0", 64, "#f39a12", anchor=(0, 0.5), pos=(96, 4), box=(220, 80),
                            align="MiddleLeft", pivot=(0, 0.5)),
                 ]),
            button("BtnRestart", "btn_blue", "RETRY", (-255, 64), (210, 84), anim=pop(P, 0.35, 0.85)),
            button("BtnRank", "btn_gray", "RANKS", (-45, 64), (170, 84), anim=pop(P, 0.4, 0.9), icon="trophy",
                   font_size=34),
            button("BtnNext", "btn_green", "NEXT", (215, 64), (290, 100),
                   anim=pop(P, 0.45, 0.95, last_in=True, last_out=True), font_size=52),
        ])
    return node(P, full_screen(), {"type": "RatingDlg", "maskBg": P + "/Mask", "itemDisY": 40},
                children=[mask(P), panel])


# ---- the race-over list ------------------------------------------------------------------

RACE_OVER_ANIM = {
    "parameters": [],
    "defaultState": "RaceOverIn",
    "states": [{"name": "RaceOverIn", "clip": "In"}, {"name": "RaceOverOut", "clip": "Out"}],
    "transitions": [],
    "clips": {
        "In": {"length": 0.4, "tracks": [
            {"path": "", "property": "scale", "x": [[0, 0.85], [0.3, 1.03], [0.4, 1]],
             "y": [[0, 0.85], [0.3, 1.03], [0.4, 1]]},
            {"path": "", "property": "alpha", "curve": [[0, 0], [0.25, 1]]}]},
        "Out": {"length": 0.5, "tracks": [
            {"path": "", "property": "scale", "x": [[0, 1], [0.5, 1.08]], "y": [[0, 1], [0.5, 1.08]]},
            {"path": "", "property": "alpha", "curve": [[0, 1], [0.45, 0]]}]},
    },
}

ORDINALS = ["1ST", "2ND", "3RD", "4TH", "5TH", "6TH"]


def race_over():
    P = "RaceOverDlg"
    cols = {"rank": -360, "player": -250, "car": 90, "time": 380}
    rows = []
    for i, o in enumerate(ORDINALS):
        rows.append(node(
            "Row%d" % (i + 1), rect((0.5, 1), (0, -34 - 62 * i), (860, 56)),
            image("rounded:12", "#0b0f1a99", sliced=True),
            children=[
                node("Highlight", rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
                     image("rounded:12", "#5cf26b38", sliced=True), active=False),
                node("Lab-Rank", rect((0.5, 0.5), (cols["rank"], 2), (90, 56)), text(o, 38)),
                node("Lab-Player", rect((0.5, 0.5), (cols["player"], 0), (320, 56), pivot=(0, 0.5)),
                     text("Driver", 26, align="MiddleLeft", display=False)),
                node("Lab-Car", rect((0.5, 0.5), (cols["car"], 2), (220, 56), pivot=(0, 0.5)),
                     text("CAR", 32, align="MiddleLeft")),
                node("Lab-Time", rect((0.5, 0.5), (cols["time"], 2), (160, 56), pivot=(1, 0.5)),
                     text("00:00:00", 36, align="MiddleRight")),
            ]))
    heads = [("POS", cols["rank"], "MiddleCenter", None), ("DRIVER", cols["player"], "MiddleLeft", (0, 0.5)),
             ("CAR", cols["car"], "MiddleLeft", (0, 0.5)), ("TIME", cols["time"], "MiddleRight", (1, 0.5))]
    header_row = node("Columns", rect((0.5, 1), (0, -122), (860, 36)), children=[
        node("Col" + h, rect((0.5, 0.5), (x, 0), (160, 36), pivot=p), text(h, 28, "#8ff4ff", a))
        for h, x, a, p in heads])
    panel = node(
        "Panel", rect((0.5, 0.5), (0, 10), (920, 620)), image("ui/icons/panel", sliced=True, raycast=True),
        {"type": "CanvasGroup"}, {"type": "Animator", "controller": RACE_OVER_ANIM},
        children=[
            node("Header", rect((0.5, 1), (0, -8), (900, 92), pivot=(0.5, 1)),
                 image("ui/icons/btn_blue", sliced=True),
                 children=label("Title", "RACE OVER", 72, "#ffffff", pos=(0, 4), box=(880, 92))),
            header_row,
            node("List", rect((0.5, 1), (0, -148), (860, 380), pivot=(0.5, 1)), children=rows),
            button("BtnNext", "btn_green", "NEXT", (300, 58), (260, 92), font_size=52),
        ])
    return node(P, full_screen(), {"type": "RaceOverDlg", "maskBg": P + "/Mask"}, children=[mask(P), panel])


# ---- the pause dialog ----------------------------------------------------------------------

def slider(name, caption, y, root):
    path = root + "/Panel/Settings/" + name + "/Slider"
    return node(name, rect((0.5, 1), (0, y), (460, 70)), children=[
        node("Label", rect((0, 0.5), (0, 20), (300, 34), pivot=(0, 0.5)), text(caption, 30, "#c9d3ea", "MiddleLeft")),
        node("Slider", rect((0.5, 0.5), (0, -16), (460, 22)), image("rounded:11", "#0b0f1a", sliced=True, raycast=True),
             {"type": "Slider", "value": 1, "fillRect": path + "/Fill Area/Fill",
              "handleRect": path + "/Handle Slide Area/Handle"},
             children=[
                 node("Fill Area", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), children=[
                     node("Fill", rect(stretch=((0, 0), (1, 1)), size=(0, 0)),
                          image("rounded:11", "#27c3f2", sliced=True))]),
                 node("Handle Slide Area", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), children=[
                     node("Handle", rect((1, 0.5), (0, 0), (40, 40)), image("disc", "#ffffff", raycast=True))]),
             ]),
    ])


def toggle(name, caption, pos, root, group=None, width=220):
    path = root + "/Panel/Settings/" + name
    t = {"type": "Toggle", "isOn": True, "graphic": path + "/Box/Check"}
    if group:
        t["group"] = group
    return node(name, rect((0.5, 1), pos, (width, 52)), image(color="#00000000", raycast=True), t, children=[
        node("Box", rect((0, 0.5), (22, 0), (44, 44)), image("rounded:10", "#0b0f1a", sliced=True), children=[
            node("Check", rect(stretch=((0, 0), (1, 1)), size=(-14, -14)), image("rounded:7", "#27ae60", sliced=True))]),
        node("Label", rect((0, 0.5), (58, 0), (width - 58, 44), pivot=(0, 0.5)), text(caption, 30, "#ffffff", "MiddleLeft")),
    ])


HELP = ("STEER   LEFT / RIGHT  OR  A / D\n"
        "BRAKE & DRIFT   SPACE\n"
        "NITRO   LEFT SHIFT  OR  N\n"
        "CAMERA   V\n"
        "PAUSE   ESC  OR  P")


def pause():
    P = "PauseDlg"
    settings = node("Settings", rect((0, 1), (290, -120), (500, 400), pivot=(0.5, 1)), children=[
        slider("Music", "MUSIC", -10, P),
        slider("Sound", "SOUND", -90, P),
        toggle("Blur", "MOTION BLUR", (-120, -180), P),
        toggle("Shake", "CAMERA SHAKE", (120, -180), P),
        node("QualityLabel", rect((0.5, 1), (0, -244), (460, 34)), text("QUALITY", 30, "#c9d3ea", "MiddleLeft")),
        node("Quality", rect((0.5, 1), (0, -300), (460, 52)), {"type": "ToggleGroup", "allowSwitchOff": False}),
        toggle("QualityHigh", "HIGH", (-120, -300), P, group=P + "/Panel/Settings/Quality"),
        toggle("QualityMedium", "SMOOTH", (120, -300), P, group=P + "/Panel/Settings/Quality"),
    ])
    help_panel = node("Help", rect((1, 1), (-230, -130), (400, 320), pivot=(0.5, 1)),
                      image("rounded:14", "#0b0f1a88", sliced=True), children=[
        node("Title", rect((0.5, 1), (0, -30), (360, 40)), text("CONTROLS", 36, "#8ff4ff")),
        node("Text", rect((0.5, 1), (0, -180), (360, 240)),
             {"type": "Text", "text": HELP, "fontSize": 28, "color": "#ffffff", "alignment": "MiddleCenter",
              "font": FONT, "lineSpacing": 1.3}),
    ])
    panel = node(
        "Panel", rect((0.5, 0.5), (0, 0), (1000, 620)), image("ui/icons/panel", sliced=True, raycast=True),
        children=[
            node("Header", rect((0.5, 1), (0, -8), (980, 92), pivot=(0.5, 1)),
                 image("ui/icons/btn_blue", sliced=True),
                 children=label("Title", "PAUSED", 72, "#ffffff", pos=(0, 4), box=(960, 92))),
            settings, help_panel,
            button("BtnExit", "btn_red", "GARAGE", (-320, 62), (230, 84)),
            button("BtnRestart", "btn_blue", "RESTART", (-70, 62), (230, 84)),
            button("BtnContinue", "btn_green", "CONTINUE", (250, 62), (330, 100), font_size=52),
        ])
    return node(P, full_screen(), {"type": "PauseDlg", "maskBg": P + "/Mask"}, children=[mask(P), panel])


def write(name, tree):
    with open(os.path.join(ROOT, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(tree, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write("RatingDlg", rating())
    write("RaceOverDlg", race_over())
    write("PauseDlg", pause())
