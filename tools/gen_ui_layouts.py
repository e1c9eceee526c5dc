#!/usr/bin/env python3
"""Writes the layouts of the level and match selection, the car sale offer and
the two upgrade screens: assets/ui/UISelectLevel.json, UISelectMatch.json,
CarSaleDlg.json, UpgradeCarDlg.json, UpgradePanel.json and the match list's
entry template assets/templates/UIMatchListItem.json.

The element names are the code's contract (see the screens' headers); this
script only places and paints them. Canvas units of the 1280 x 720 reference,
y up. Deterministic. Standard library only.
Run: python3 tools/gen_ui_layouts.py   (from the repository root)
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
DISPLAY = "fonts/BebasNeue-Bold.otf"

# The house palette (the loading screen's): deep navy, orange accent.
BG = "#0b1222"
BAR = "#060a14e0"
CARD = "#16213a"
CARD_HI = "#1f2e50"
ACCENT = "#ff8a1e"
TEXT = "#ffffff"
MUTED = "#9fb0cc"
GOLD = "#ffd35a"

# Each map level's own colours: the card band, its glow and the title tint.
LEVEL_COLOURS = [
    ("#ff8a1e", "#6a3810", "Downtown"),    # city dusk: amber
    ("#1fb5c9", "#0d5260", "Coastline"),   # sea: teal
    ("#e0452b", "#6a1c10", "Red Canyon"),  # rock: red
]
LEVEL_TRACKS = ["LV1_City", "LV2_Coast", "LV3_Canyon"]


# ---- building blocks ------------------------------------------------------------

def rt(pos=(0, 0), size=(100, 100), anchor=None, amin=None, amax=None, pivot=None):
    r = {"type": "RectTransform", "pos": list(pos), "size": list(size)}
    if anchor is not None:
        r["anchor"] = list(anchor)
    if amin is not None:
        r["anchorMin"] = list(amin)
        r["anchorMax"] = list(amax)
    if pivot is not None:
        r["pivot"] = list(pivot)
    return r


def fill():
    return rt((0, 0), (0, 0), amin=(0, 0), amax=(1, 1))


def node(name, comps, children=None, active=True):
    n = {"name": name, "components": comps}
    if children:
        n["children"] = children
    if not active:
        n["active"] = False
    return n


def image(color="#ffffff", sprite=None, sliced=False, raycast=False, aspect=False):
    i = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        i["sprite"] = sprite
    if sliced:
        i["imageType"] = "sliced"
    if aspect:
        i["preserveAspect"] = True
    return i


def text(t, size=24, color=TEXT, align="MiddleLeft", display=False, wrap=False):
    x = {"type": "Text", "text": t, "fontSize": size, "color": color, "alignment": align,
         "horizontalOverflow": "wrap" if wrap else "overflow"}
    if display:
        x["font"] = DISPLAY
    return x


def label(name, t, pos, box, anchor=(0.5, 0.5), **kw):
    """A text whose pos is its left edge for left-aligned text, its right edge
    for right-aligned text, else its centre."""
    align = kw.get("align", "MiddleLeft")
    pivot = (0, 0.5) if align.endswith("Left") else (1, 0.5) if align.endswith("Right") else (0.5, 0.5)
    return node(name, [rt(pos, box, anchor=anchor, pivot=pivot), text(t, **kw)])


def icon(name, sprite, pos, size, anchor=(0.5, 0.5), children=None, active=True, color="#ffffff"):
    return node(name, [rt(pos, (size, size), anchor=anchor), image(color, "ui/icons/" + sprite)], children,
                active)


def button(name, pos, size, colour="green", caption=None, anchor=(0.5, 0.5), children=None, fs=30):
    kids = []
    if caption:
        kids.append(node("Caption", [fill(), text(caption, fs, TEXT, "MiddleCenter", display=True)]))
    return node(name, [rt(pos, size, anchor=anchor), image("#ffffff", "ui/icons/btn_" + colour, True, True),
                       {"type": "Button"}], kids + (children or []))


def panel(name, pos, size, anchor=(0.5, 0.5), children=None, colour="#ffffff", active=True, sprite="panel",
          pivot=None):
    return node(name, [rt(pos, size, anchor=anchor, pivot=pivot), image(colour, "ui/icons/" + sprite, True, True)],
                children, active)


def price_icon(name, sprite, pos, size=40, label_size=28, anchor=(0.5, 0.5), active=True, lab="Lab-Price"):
    """A currency icon with its price written to its right."""
    return icon(name, sprite, pos, size, anchor, [
        node(lab, [rt((size / 2 + 8, 0), (160, size), anchor=(1, 0.5), pivot=(0, 0.5)),
                   text("0", label_size, GOLD, "MiddleLeft", display=True)])], active)


def screen_root(name, children, comps=None, colour=BG):
    return node(name, [fill(), image(colour, raycast=True)] + (comps or []), children)


def title_bar(title, children=()):
    return node("Title", [rt((0, 0), (0, 96), amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)), image(BAR)], [
        node("Accent", [rt((0, 0), (0, 4), amin=(0, 0), amax=(1, 0), pivot=(0.5, 1)), image(ACCENT)]),
        label("Name", title, (130, -48), (600, 70), anchor=(0, 1), size=56, display=True),
    ] + list(children))


def back_button(name="Btn-Back"):
    return node(name, [rt((56, -48), (76, 76), anchor=(0, 1)), image("#ffffff", "ui/icons/btn_round", raycast=True),
                       {"type": "Button"}], [icon("Icon", "back", (0, 0), 48)])


def write(path, doc):
    full = os.path.join(ROOT, path)
    with open(full, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print("wrote assets/" + path)


# ---- UISelectLevel ----------------------------------------------------------------

def level_card(i):
    band, glow, _ = LEVEL_COLOURS[i]
    w, h = 360, 470
    x = (i - 1) * 400
    return node("Level%d" % i, [rt((x, -20), (w, h)), image(glow, "ui/icons/panel_light", True, True),
                                {"type": "Button"}], [
        node("Art", [rt((0, -20), (w - 28, 170), anchor=(0.5, 1), pivot=(0.5, 1)),
                     image("#ffffff", "ui/covers/%s/cover" % LEVEL_TRACKS[i])]),
        node("Band", [rt((0, -190), (w - 28, 10), anchor=(0.5, 1), pivot=(0.5, 1)), image(band)]),
        label("Index", "MAP %d" % (i + 1), (0, -232), (w - 40, 40), anchor=(0.5, 1), size=30, color="#ffffffb0",
              align="MiddleCenter", display=True),
        label("Name", "LEVEL", (0, -282), (w - 40, 64), anchor=(0.5, 1), size=58, align="MiddleCenter",
              display=True),
        node("AllStar", [rt((0, 70), (220, 56), anchor=(0.5, 0)), image("#00000080", "rounded:14", True)], [
            icon("Star", "star", (-70, 0), 44),
            label("Text", "0/30", (24, 0), (140, 50), size=40, align="MiddleCenter", display=True),
        ]),
        node("BlackMask", [fill(), image("#05070dc8", "rounded:18", True)]),
        node("UnlockStar", [rt((0, 125), (300, 150)), image("#00000000")], [
            icon("Lock", "lock", (0, 40), 84),
            icon("Star", "star", (-50, -38), 44),
            label("Text", "20", (-20, -38), (120, 50), size=44, color=GOLD, align="MiddleLeft", display=True),
        ]),
        node("New", [rt((-18, -18), (96, 40), anchor=(1, 1), pivot=(1, 1)), image("#e0282d", "rounded:12", True)],
             [label("Text", "NEW", (0, 0), (96, 40), size=28, align="MiddleCenter", display=True)]),
    ])


def select_level():
    root = screen_root("UISelectLevel", [
        node("Glow", [rt((0, 0), (0, 0), amin=(0, 0), amax=(1, 0.55), pivot=(0.5, 0)), image("#1d2f5c55")]),
        title_bar("SELECT MAP", [back_button()]),
        node("Levels", [rt((0, -30), (1280, 520))], [level_card(i) for i in range(3)]),
        label("Hint", "EARN STARS TO OPEN THE NEXT MAP", (0, 40), (900, 40), anchor=(0.5, 0), size=28,
              color=MUTED, align="MiddleCenter", display=True),
    ])
    write("ui/UISelectLevel.json", root)


# ---- UIMatchListItem (template) ------------------------------------------------------

ITEM_W, ITEM_H = 700, 124


def match_item():
    stars = []
    for k in range(3):
        stars.append(icon("Gray%d" % k, "star_empty", (-118 + k * 40, 30), 36, anchor=(1, 0)))
    for k in range(3):
        stars.append(icon("Star%d" % k, "star", (-118 + k * 40, 30), 36, anchor=(1, 0)))
    item = node("UIMatchListItem", [
        rt((0, 0), (-16, ITEM_H - 10), amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)),
        image(CARD, "rounded:14", True, True),
        {"type": "Toggle", "graphic": "UIMatchListItem/Selected"},
        {"type": "UIMatchListItem"},
    ], [
        node("Selected", [fill(), image(CARD_HI, "rounded:14", True)]),
        node("Edge", [rt((0, 0), (6, -16), amin=(0, 0), amax=(0, 1), pivot=(0, 0.5)), image(ACCENT)]),
        node("Cover", [rt((14, 0), (200, 100), anchor=(0, 0.5), pivot=(0, 0.5)), image("#ffffff")]),
        icon("TypeIcon", "match_Classic", (250, 24), 40, anchor=(0, 0.5)),
        label("Type", "CLASSIC", (280, 24), (250, 34), anchor=(0, 0.5), size=26, color=ACCENT, display=True),
        label("Field", "MATCH", (232, -14), (330, 40), anchor=(0, 0.5), size=34, display=True),
        node("LimitCar", [rt((232, -44), (300, 26), anchor=(0, 0.5), pivot=(0, 0.5)),
                          text("Any Car", 18, MUTED, "MiddleLeft")]),
        node("Stars", [rt((0, 0), (0, 0), amin=(0, 0), amax=(1, 1))], stars),
        node("LimitStar", [rt((-20, -40), (220, 30), anchor=(1, 1), pivot=(1, 0.5)), image("#00000000")], [
            node("Text", [fill(), text("0 stars needed to unlock", 17, GOLD, "MiddleRight")]),
        ]),
        node("Lock", [rt((14, 0), (200, 100), anchor=(0, 0.5), pivot=(0, 0.5)), image("#05070d99", "rounded:10", True)], [
            icon("Icon", "lock", (-30, 0), 60),
            icon("Star", "star", (28, 0), 34),
            label("Text", "0", (62, 0), (60, 40), size=36, color=GOLD, display=True),
        ]),
        node("New", [rt((-14, -12), (70, 30), anchor=(1, 1), pivot=(1, 1)), image("#e0282d", "rounded:10", True)],
             [label("Text", "NEW", (0, 0), (70, 30), size=22, align="MiddleCenter", display=True)]),
    ])
    write("templates/UIMatchListItem.json", item)


# ---- UISelectMatch ---------------------------------------------------------------------

def select_match():
    pages = [node("Page%d" % i, [rt((i * 34 - 34, 0), (22, 22)), image("#ffffff", "disc")]) for i in range(3)]
    lst = node("List", [rt((40, -120), (720, 560), anchor=(0, 1), pivot=(0, 1)), image("#00000000", raycast=True),
                        {"type": "MatchListDrag"},
                        {"type": "ScrollRect", "content": "UISelectMatch/List/Content", "horizontal": False,
                         "vertical": True}, {"type": "RectMask"}], [
        node("Content", [rt((0, 0), (0, 1240), amin=(0, 1), amax=(1, 1), pivot=(0.5, 1)),
                         {"type": "ToggleGroup"}]),
    ])
    detail = panel("Panel", (-40, -120), (440, 560), anchor=(1, 1), pivot=(1, 1), children=[
        node("Picture", [rt((0, -18), (404, 202), anchor=(0.5, 1), pivot=(0.5, 1)), image("#ffffff")]),
        icon("TypeIcon", "match_Classic", (40, -250), 44, anchor=(0, 1)),
        label("TypeName", "CLASSIC", (72, -250), (300, 40), anchor=(0, 1), size=30, color=ACCENT, display=True),
        label("FieldName", "", (20, -294), (400, 50), anchor=(0, 1), size=42, display=True),
        node("ModeInfo", [rt((220, -350), (400, 60), anchor=(0, 1)), text("", 18, MUTED, "UpperLeft", wrap=True)]),
        label("BestLabel", "BEST", (20, -404), (100, 34), anchor=(0, 1), size=26, color=MUTED, display=True),
        label("BestTime", "--:--:--", (100, -404), (220, 40), anchor=(0, 1), size=34, color=GOLD, display=True),
        node("LimitCar", [rt((220, -440), (400, 30), anchor=(0, 1)), text("Any Car", 20, TEXT, "MiddleLeft")]),
        node("Need", [rt((220, -468), (400, 26), anchor=(0, 1)), text("", 20, GOLD, "MiddleLeft")]),
        button("Btn-RaceNow", (0, 48), (300, 72), "green", "RACE NOW", anchor=(0.5, 0)),
    ])
    unlock = node("Unlock", [rt((40, -120), (720, 560), anchor=(0, 1), pivot=(0, 1)),
                             image("#05070df0", "rounded:18", True, True)], [
        icon("Lock", "lock", (0, 170), 110),
        label("Caption", "THIS MAP IS LOCKED", (0, 90), (600, 56), size=48, align="MiddleCenter", display=True),
        node("top", [rt((0, 30), (400, 50))], [
            icon("Star", "star", (-80, 0), 46),
            label("StarNum", "0/20", (30, 0), (200, 50), size=44, color=GOLD, align="MiddleCenter", display=True),
        ]),
        node("bottom", [rt((0, -24), (600, 40))], [
            label("Before", "EARN", (-150, 0), (100, 40), size=30, color=MUTED, align="MiddleRight", display=True),
            label("StarNum (1)", "20 ", (-118, 0), (60, 40), size=34, color=GOLD, align="MiddleCenter",
                  display=True),
            label("After", "MORE STARS OR OPEN IT NOW", (-86, 0), (360, 40), size=30, color=MUTED, display=True),
        ]),
        button("Btn-Unlock", (0, -110), (320, 76), "orange", None, children=[
            label("Caption", "OPEN", (-80, 0), (120, 60), size=36, align="MiddleCenter", display=True),
            icon("IconGold", "coin", (0, 0), 40),
            icon("IconDiamond", "diamond", (0, 0), 40),
            label("Price", "0", (80, 0), (130, 50), size=36, color="#2a1400", align="MiddleLeft", display=True),
        ]),
        node("Btn-Close", [rt((-36, -36), (56, 56), anchor=(1, 1)), image("#ffffff", "ui/icons/close", raycast=True),
                           {"type": "Button"}]),
    ])
    title = title_bar("MAP", [
        back_button(),
        node("BG", [rt((-150, -48), (220, 60), anchor=(1, 1)), image("#00000080", "rounded:14", True)], [
            icon("Star", "star", (-70, 0), 44),
            label("Lab-StarCount", "0/30", (24, 0), (140, 50), size=40, align="MiddleCenter", display=True),
        ]),
        node("LevelName", [rt((130, -48), (560, 70), anchor=(0, 1), pivot=(0, 0.5)),
                           text("DOWNTOWN", 56, TEXT, "MiddleLeft", display=True)]),
        node("Btn-Left", [rt((-520, -48), (64, 64), anchor=(1, 1)), image("#ffffff", "ui/icons/btn_round", raycast=True),
                          {"type": "Button"}], [icon("Icon", "arrow_left", (0, 0), 40)]),
        node("Pages", [rt((-430, -48), (120, 30), anchor=(1, 1))], pages),
        node("Btn-Right", [rt((-340, -48), (64, 64), anchor=(1, 1)), image("#ffffff", "ui/icons/btn_round", raycast=True),
                           {"type": "Button"}], [icon("Icon", "arrow_right", (0, 0), 40)]),
    ])
    # The title's own "Name" holds the screen's caption; the level name sits in LevelName.
    title["children"] = [c for c in title["children"] if c["name"] != "Name"]
    root = screen_root("UISelectMatch", [title, lst, detail, unlock])
    write("ui/UISelectMatch.json", root)


# ---- CarSaleDlg ---------------------------------------------------------------------------

def sale_panel(name, buy, title, before):
    kids = [
        label("Title", title, (0, -40), (560, 50), anchor=(0.5, 1), size=44, color=ACCENT, align="MiddleCenter",
              display=True),
        icon("Class", "class_C", (-200, -130), 80, anchor=(0.5, 1)),
        label("CarName", "CAR", (40, -130), (400, 70), anchor=(0.5, 1), size=60, align="MiddleCenter", display=True),
        label("Stats", "", (0, -215), (560, 40), anchor=(0.5, 1), size=30, color=MUTED, align="MiddleCenter",
              display=True),
        icon("IconGold", "coin", (-70, 150), 52, anchor=(0.5, 0)),
        icon("IconDiamond", "diamond", (-70, 150), 52, anchor=(0.5, 0)),
        label("PriceAfter", "0", (-30, 150), (220, 60), anchor=(0.5, 0), size=56, color=GOLD, align="MiddleLeft",
              display=True),
        button(buy, (0, 60), (300, 76), "green", "BUY NOW", anchor=(0.5, 0)),
    ]
    if before:
        kids += [
            label("PriceBefore", "0", (-30, 205), (200, 40), anchor=(0.5, 0), size=34, color=MUTED, display=True),
            node("Strike", [rt((-30, 205), (110, 4), anchor=(0.5, 0), pivot=(0, 0.5)), image("#e0282d")]),
            node("Off", [rt((190, 205), (120, 50), anchor=(0.5, 0)), image("#e0282d", "rounded:12", True)],
                 [label("Text", "-20%", (0, 0), (120, 50), size=38, align="MiddleCenter", display=True)]),
        ]
    return panel(name, (0, 10), (640, 480), children=kids, active=False)


def car_sale():
    root = screen_root("CarSaleDlg", [
        sale_panel("OnlyCarPanel", "OnlyCar", "THIS RACE NEEDS", False),
        sale_panel("TestDrivePanel", "TestCar", "LIKED THE TEST DRIVE?", True),
        panel("LevelCarPanel", (0, 10), (640, 480), active=False),
        button("ads", (200, -290), (300, 70), "blue", "FREE TRIAL", fs=28),
        button("Btn-NotBuy", (-200, -290), (300, 70), "gray", "NO THANKS", fs=28),
    ], colour="#05070dd8")
    write("ui/CarSaleDlg.json", root)


# ---- UpgradeCarDlg (race scene) ------------------------------------------------------------

STATS = [("TopSpeed", "TOP SPEED", "km/h"), ("Acc", "0-100", "s"), ("NosSpeed", "NITRO", "km/h"),
         ("Handle", "HANDLING", "deg")]


def dlg_stat(i):
    name, caption, unit = STATS[i]
    x = -390 + i * 260
    return node(name, [rt((x, 30), (240, 330)), image("#ffffff", "ui/icons/panel_light", True, True)], [
        label("Name", caption, (0, -36), (220, 44), anchor=(0.5, 1), size=36, color="#1b2233", align="MiddleCenter",
              display=True),
        label("Lab-Level", "Level 1", (0, -76), (220, 34), anchor=(0.5, 1), size=26, color="#4d5568",
              align="MiddleCenter", display=True),
        node("Max", [rt((0, 160), (220, 50), anchor=(0.5, 0))], [
            label("Lab-Before", "0", (-60, 0), (100, 44), size=34, color="#4d5568", align="MiddleCenter", display=True),
            label("Arrow", ">", (0, 0), (30, 44), size=34, color="#23a83b", align="MiddleCenter", display=True),
        ]),
        label("Lab- After", "0", (60, 160), (110, 44), anchor=(0.5, 0), size=40, color="#137a28",
              align="MiddleCenter", display=True),
        label("Unit", unit, (0, 118), (200, 26), anchor=(0.5, 0), size=22, color="#7b859b", align="MiddleCenter"),
        button("Btn", (0, 56), (200, 70), "green", None, anchor=(0.5, 0)),
        price_icon("Icon-Gold", "coin", (-40, 56), 40, 32, anchor=(0.5, 0)),
        price_icon("Icon-Diamond", "diamond", (-40, 56), 40, 32, anchor=(0.5, 0)),
        node("upgrade", [fill(), image("#7dea5560", "rounded:16", True)], [
            label("Text", "LEVEL UP!", (0, 50), (220, 60), size=44, color="#ffffff", align="MiddleCenter",
                  display=True)], active=False),
    ])


def upgrade_dlg():
    root = node("UpgradeCarDlg", [fill()], [
        node("Mask", [fill(), image("#05070dc8", raycast=True)]),
        panel("Panel", (0, 0), (1120, 620), children=[
            label("Title", "UPGRADE", (0, -44), (600, 60), anchor=(0.5, 1), size=56, align="MiddleCenter",
                  display=True),
            label("CarName", "CAR", (0, -96), (600, 40), anchor=(0.5, 1), size=34, color=ACCENT,
                  align="MiddleCenter", display=True),
        ] + [dlg_stat(i) for i in range(4)] + [
            button("Btn-Full", (-250, 60), (400, 76), "orange", None, anchor=(0.5, 0), children=[
                label("Caption", "FULL UPGRADE", (-90, 0), (200, 60), size=32, align="MiddleCenter", display=True),
                icon("Icon-Gold", "coin", (40, 0), 40),
                icon("Icon-Diamond", "diamond", (40, 0), 40),
                label("Price", "0", (66, 0), (120, 50), size=32, color="#2a1400", display=True),
            ]),
            button("Btn-FreeCoin", (120, 60), (260, 76), "blue", None, anchor=(0.5, 0), children=[
                icon("Coin", "coin", (-80, 0), 44),
                label("Caption", "FREE GOLD", (20, 0), (160, 60), size=32, align="MiddleCenter", display=True),
            ]),
            button("Btn-Next", (400, 60), (220, 76), "green", "NEXT", anchor=(0.5, 0)),
        ]),
    ])
    write("ui/UpgradeCarDlg.json", root)


# ---- UpgradePanel (garage) --------------------------------------------------------------------

BARS = [("TopSpeed", "TOP SPD", "TopSpd", "Image", "Prog-TOP SPD"),
        ("Acc", "ACC", "Acc", "Image (1)", "Prog-ACC"),
        ("NosSpeed", "NOS SPD", "NosSpd", "Image (2)", "Prog-NOS SPD"),
        ("Handle", "HANDLE", "Handle", "Image (3)", "Prog-HANDLE")]


def upgrade_row(i):
    key, caption, _, _, _ = BARS[i]
    y = 150 - i * 100
    return node("Btn-" + key, [rt((-200, y), (360, 88), anchor=(1, 0.5)), image("#ffffff", "ui/icons/btn_green", True, True),
                               {"type": "Button"}], [
        label("Name", caption, (-100, 14), (160, 40), size=34, align="MiddleLeft", display=True),
        label("Lab-Level", "Level 1", (-100, -20), (160, 30), size=24, color="#dff7d4", align="MiddleLeft",
              display=True),
        price_icon("Icon-Gold", "coin", (50, 0), 40, 32),
        price_icon("Icon-Diamond", "diamond", (50, 0), 40, 32),
        node("upgrade", [fill(), image("#ffffff70", "rounded:16", True)], [
            label("Text", "LEVEL UP!", (0, 0), (300, 60), size=40, align="MiddleCenter", display=True)], active=False),
    ])


def stat_bar(i):
    _, caption, current, _, prog = BARS[i]
    y = -150 - i * 72
    # The bar's track is 640 wide at the reference scale, shown at half size.
    return node(prog, [rt((24, y), (640, 22), anchor=(0, 1), pivot=(0, 0.5)), image("#0b1222", "rounded:6", True),
                       {"type": "UIProgressBar", "imgFill": "UpgradePanel/C-LB-CarArgument/%s/Fill" % prog}], [
        node("Fill2", [rt((0, 0), (640, 22), anchor=(0, 0.5), pivot=(0, 0.5)), image("#7dea5580", "rounded:6", True)]),
        node("Fill", [rt((0, 0), (640, 22), anchor=(0, 0.5), pivot=(0, 0.5)), image("#23a83b", "rounded:6", True)]),
        label("Caption", caption, (0, 26), (200, 30), anchor=(0, 0.5), size=26, color=MUTED, display=True),
    ])


def upgrade_panel():
    arg_children = [
        node("CarTitle", [rt((24, -30), (600, 60), anchor=(0, 1), pivot=(0, 1))], [
            label("Name", "CAR", (80, -30), (500, 60), anchor=(0, 1), size=54, display=True),
            node("NotMoveNode", [rt((30, -30), (60, 60), anchor=(0, 1))], [
                node("Range", [rt((0, 0), (56, 56)), image("#ffffff", "ui/icons/class_D")])]),
        ]),
    ] + [stat_bar(i) for i in range(4)] + [
        node("CurrentAbility", [rt((0, 0), (0, 0), amin=(0, 0), amax=(1, 1))],
             [label(BARS[i][2], "0", (450, -122 - i * 72), (200, 30), anchor=(0, 1), size=28, align="MiddleRight",
                    display=True) for i in range(4)]),
        node("NextAbility", [rt((0, 0), (0, 0), amin=(0, 0), amax=(1, 1))],
             [icon(BARS[i][3], "arrow_right", (475, -122 - i * 72), 26, anchor=(0, 1), color="#7dea55")
              for i in range(4)] +
             [label(BARS[i][2], "0", (500, -122 - i * 72), (200, 30), anchor=(0, 1), size=28, color="#7dea55",
                    display=True) for i in range(4)]),
        node("BG-CarValue", [rt((24, 24), (320, 56), anchor=(0, 0), pivot=(0, 0)), image("#00000080", "rounded:14", True)], [
            label("Caption", "PERFORMANCE", (90, 0), (180, 50), anchor=(0, 0.5), size=30, color=MUTED, display=True),
            label("Lab-Value", "0", (250, 0), (120, 50), anchor=(0, 0.5), size=40, color=GOLD, display=True),
        ]),
    ]
    # Fill2 (the preview) must sit behind the fill; the stat bars above keep that order.
    root = node("UpgradePanel", [fill()], [
        panel("C-LB-CarArgument", (30, 30), (700, 470), anchor=(0, 0), pivot=(0, 0), children=arg_children),
        node("UpgradeList", [rt((0, 0), (0, 0), amin=(0, 0), amax=(1, 1))], [upgrade_row(i) for i in range(4)]),
        button("Btn-FullUpgrade", (-200, -240), (360, 70), "orange", "FULL UPGRADE", anchor=(1, 0.5), fs=30),
        node("Icon", [rt((-200, -300), (260, 46), anchor=(1, 0.5)), image("#00000080", "rounded:12", True)], [
            icon("Icon-Gold", "coin", (-60, 0), 38),
            icon("Icon-Diamond", "diamond", (-60, 0), 38),
            label("Price", "0", (30, 0), (140, 44), size=32, color=GOLD, display=True),
        ]),
    ])
    write("ui/UpgradePanel.json", root)


def main():
    select_level()
    match_item()
    select_match()
    car_sale()
    upgrade_dlg()
    upgrade_panel()


if __name__ == "__main__":
    main()
