#!/usr/bin/env python3
"""Writes the garage: its scene (assets/scenes/Garage_new.json), the garage UI
(assets/ui/UIGarage.json), the title menu (assets/ui/UIMainMenu.json) and the
paint swatch template (assets/templates/UIPaintListItem.json).

The element names are the garage code's contract (src/garage/garage/): rename
them only together with it. Colours, fonts and panels follow the race HUD
(assets/ui/GameUI.json): deep blue panels, an orange accent, Bebas Neue.
Run from the repository root; unchanged, it rewrites its files byte for byte.
"""
import json
import math
import os

BEBAS = "fonts/BebasNeue-Bold.otf"
ACCENT = "#ffaf00"
ORANGE = "#ff8a1e"
PANEL = "#0a0f1ed0"
PANEL_SOLID = "#101a30f0"
LABEL = "#9fb3d9"
WHITE = "#ffffff"
RED = "#ff3b30"


# ---- layout helpers -----------------------------------------------------------

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    r = {"type": "RectTransform"}
    if anchor_max is None:
        r["anchor"] = list(anchor)
    else:
        r["anchorMin"] = list(anchor)
        r["anchorMax"] = list(anchor_max)
    if pivot is not None:
        r["pivot"] = list(pivot)
    r["pos"] = list(pos)
    r["size"] = list(size)
    return r


def full():
    return rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1))


def image(color, sprite=None, raycast=False, sliced=True):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
        if sliced and (sprite.startswith("rounded") or sprite.endswith("panel") or sprite.endswith("panel_light")
                       or sprite.startswith("ui/icons/btn")):
            c["imageType"] = "sliced"
    return c


def text(s, size, color=WHITE, align="MiddleCenter", bebas=True):
    t = {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align,
         "horizontalOverflow": "overflow", "verticalOverflow": "overflow"}
    if bebas:
        t["font"] = BEBAS
    return t


def node(name, components, children=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = components
    if children:
        o["children"] = children
    return o


def label(name, s, size, r, color=WHITE, align="MiddleCenter", bebas=True):
    return node(name, [r, text(s, size, color, align, bebas)])


def icon(name, sprite, r, color=WHITE):
    return node(name, [r, image(color, "ui/icons/" + sprite, sliced=False)])


def new_badge(active=False):
    """The red "New" dot of a button (top right)."""
    return node("New", [rect((1, 1), (-6, -6), (30, 30)), image(RED, "disc")],
                [label("Text", "!", 24, full())], active=active)


def button(name, r, caption=None, sprite="ui/icons/btn_blue", color=WHITE, caption_size=32, children=None,
           gray=False, active=True):
    comps = [r, image(color, sprite, raycast=True), {"type": "Button"}]
    if gray:
        comps.append({"type": "ButtonToGray"})
    kids = []
    if caption is not None:
        kids.append(label("Caption", caption, caption_size, full()))
    kids += children or []
    return node(name, comps, kids, active=active)


def round_button(name, r, sprite, caption, new=False):
    """The garage's round side buttons: an icon on a dark disc with a caption."""
    return node(name, [r, image("#1b2640f0", "disc", raycast=True), {"type": "Button"}], [
        node("Ring", [rect((0.5, 0.5), (0, 0), (84, 84)), image(ACCENT + "90", "disc")]),
        node("Disc", [rect((0.5, 0.5), (0, 0), (76, 76)), image("#141d33", "disc")]),
        icon("Icon", sprite, rect((0.5, 0.5), (0, 4), (42, 42))),
        label("Caption", caption, 20, rect((0.5, 0), (0, -14), (140, 24)), LABEL),
        new_badge(new),
    ])


# ---- the garage UI ---------------------------------------------------------------

def currency(name, sprite, x, value):
    return node(name, [rect((1, 0.5), (x, 0), (190, 52), pivot=(1, 0.5)), image("#141d33e0", "rounded:24")], [
        icon("Icon", sprite, rect((0, 0.5), (30, 0), (44, 44))),
        label("Text", value, 36, rect((0, 0), (62, 0), (-74, 0), pivot=(0, 0.5), anchor_max=(1, 1)), WHITE,
              "MiddleLeft"),
    ])


def top_bar():
    bg = node("BG", [rect((0, 1), (0, 0), (0, 96), pivot=(0.5, 1), anchor_max=(1, 1)), image(PANEL)], [
        node("Accent", [rect((0, 0), (0, 0), (0, 4), pivot=(0.5, 0), anchor_max=(1, 0)), image(ORANGE)]),
        button("BtnBack", rect((0, 0.5), (60, 0), (72, 72)), sprite="disc", color="#1b2640",
               children=[icon("Icon", "back", rect((0.5, 0.5), (0, 0), (40, 40)))], active=False),
        node("Brand", [rect((0, 0.5), (112, 12), (260, 40), pivot=(0, 0.5))], [
            label("Text", "STREETLINE", 30, full(), ACCENT, "MiddleLeft")]),
        label("lab-title", "SELECT CAR", 44, rect((0, 0.5), (112, -16), (500, 50), pivot=(0, 0.5)), WHITE,
              "MiddleLeft"),
        currency("Star", "star", -470, "0"),
        currency("Gold", "coin", -250, "0"),
        currency("Diamond", "diamond", -30, "0"),
        round_button("BtnMission", rect((1, 1), (-66, -150), (88, 88)), "trophy", "MISSIONS"),
        round_button("BtnShop", rect((1, 1), (-66, -250), (88, 88)), "diamond", "SHOP"),
        round_button("BtnFreeGold", rect((1, 1), (-66, -350), (88, 88)), "coin", "FREE GOLD", new=True),
        round_button("BtnDriver", rect((1, 1), (-66, -450), (88, 88)), "trophy", "DRIVER"),
        round_button("BtnSetting", rect((1, 1), (-66, -550), (88, 88)), "gear", "SETTINGS"),
    ])
    # The per-button cost of the bar's anchor: the round buttons hang below it.
    tip = node("BuyCarTip", [rect((0.5, 0.5), (0, -300), (560, 300), pivot=(0.5, 1)),
                             image(PANEL_SOLID, "ui/icons/panel", raycast=True)], [
        node("Stripe", [rect((0, 1), (0, -6), (-16, 6), pivot=(0.5, 1), anchor_max=(1, 1)), image(ORANGE)]),
        label("Title", "SPECIAL OFFER", 48, rect((0.5, 1), (0, -54), (520, 56)), ACCENT),
        label("Line", "20% OFF THIS CAR - TODAY ONLY", 26, rect((0.5, 1), (0, -104), (520, 30)), LABEL),
        icon("Gold", "coin", rect((0.5, 0.5), (-90, -10), (52, 52))),
        icon("Diamond", "diamond", rect((0.5, 0.5), (-90, -10), (52, 52))),
        label("Price", "0", 56, rect((0.5, 0.5), (30, -10), (200, 60)), WHITE, "MiddleLeft"),
        button("GetNow", rect((0.5, 0), (-120, 50), (220, 70)), "GET NOW", "ui/icons/btn_orange"),
        button("Later", rect((0.5, 0), (120, 50), (220, 70)), "LATER", "ui/icons/btn_gray"),
    ], active=False)
    return node("TOP", [full()], [
        node("Shade", [rect((0, 1), (0, 0), (0, 180), pivot=(0.5, 1), anchor_max=(1, 1)),
                       image("#00000040")]),
        bg, tip])


def car_title():
    return node("CarTitle", [rect((0, 1), (40, -118), (620, 110), pivot=(0, 1)), {"type": "UICarTitle"}], [
        node("Tag", [rect((0, 1), (0, 0), (150, 30), pivot=(0, 1)), image(ORANGE, "rounded:8")], [
            label("Text", "YOUR RIDE", 24, full(), "#140a00")]),
        node("Range", [rect((0, 0), (28, 30), (56, 56)), image(WHITE, "ui/icons/class_D", sliced=False)]),
        label("Name", "CAR", 64, rect((0, 0), (70, 30), (540, 70), pivot=(0, 0.5)), WHITE, "MiddleLeft"),
    ])


STATS = [("TopSpd", "TOP SPEED"), ("Acc", "0-100 KM/H"), ("NosSpd", "NITRO"), ("Handle", "HANDLING")]


def stat_bars(group, color, y0):
    bars = []
    for i, (key, _) in enumerate(STATS):
        y = y0 - 62 * i
        fill_path = "UIGarage/CarArgument/%s/%s/Fill" % (group, key)
        bars.append(node(key, [rect((0, 1), (24, y), (300, 10), pivot=(0, 0.5)),
                               {"type": "UIProgressBar", "imgFill": fill_path, "maxValue": 100}], [
            node("Fill", [rect((0, 0.5), (0, 0), (300, 10), pivot=(0, 0.5)), image(color, "rounded:5")])]))
    return node(group, [full()], bars)


def car_argument():
    rows = []
    for i, (key, caption) in enumerate(STATS):
        y = -112 - 62 * i
        rows.append(label("Label" + key, caption, 24, rect((0, 1), (24, y), (180, 26), pivot=(0, 0.5)), LABEL,
                          "MiddleLeft"))
        rows.append(label(key, "0", 26, rect((1, 1), (-24, y), (150, 26), pivot=(1, 0.5)), WHITE, "MiddleRight"))
        rows.append(node("Track" + key, [rect((0, 1), (24, y - 22), (300, 10), pivot=(0, 0.5)),
                                          image("#ffffff20", "rounded:5")]))
    return node("CarArgument", [rect((0, 0.5), (40, -40), (348, 380), pivot=(0, 0.5)),
                                image(PANEL, "ui/icons/panel"),
                                {"type": "UICarArgumentPanel", "topSpd": "UIGarage/CarArgument/Bars/TopSpd",
                                 "acc": "UIGarage/CarArgument/Bars/Acc", "nosSpd": "UIGarage/CarArgument/Bars/NosSpd",
                                 "handle": "UIGarage/CarArgument/Bars/Handle"}], [
        node("Accent", [rect((0, 1), (0, -4), (-24, 5), pivot=(0.5, 1), anchor_max=(1, 1)),
                        image(ACCENT, "rounded:2")]),
        node("BG-CarValue", [rect((0, 1), (24, -24), (300, 56), pivot=(0, 1))], [
            label("Label", "PERFORMANCE", 26, rect((0, 0.5), (0, 0), (180, 40), pivot=(0, 0.5)), LABEL, "MiddleLeft"),
            label("Lab-Value", "0", 52, rect((1, 0.5), (0, 0), (140, 56), pivot=(1, 0.5)), ACCENT, "MiddleRight"),
        ]),
    ] + rows + [stat_bars("UpgradeBars", "#ff8a1e80", -134), stat_bars("Bars", ACCENT, -134)])


def menu_button(name, caption, x, sprite="ui/icons/btn_blue", width=190, new=False):
    kids = [new_badge(new)] if new is not None else []
    return button(name, rect((0.5, 0), (x, 0), (width, 76), pivot=(0.5, 0)), caption, sprite, gray=True,
                  children=kids)


def operate_menu():
    return node("OperateMenu", [full()], [
        button("Btn-Left", rect((0.5, 0.5), (-200, -20), (84, 84)), sprite="disc", color="#1b2640e0",
               children=[icon("Icon", "arrow_left", rect((0.5, 0.5), (0, 0), (46, 46)))]),
        button("Btn-Right", rect((0.5, 0.5), (400, -20), (84, 84)), sprite="disc", color="#1b2640e0",
               children=[icon("Icon", "arrow_right", rect((0.5, 0.5), (0, 0), (46, 46)))]),
        label("CarIndex", "1/1", 34, rect((0.5, 0), (60, 136), (200, 40)), LABEL),
        node("Others", [full()], [icon("Icon-Lock", "lock", rect((0.5, 0), (-20, 136), (34, 34)))]),
        node("NeedsMaintain", [rect((0.5, 0), (60, 186), (420, 40)), image("#ff3b30d0", "rounded:12")], [
            label("Text", "NEEDS SERVICE BEFORE IT CAN RACE", 26, full())], active=False),
        node("MenuList", [rect((0.5, 0), (60, 34), (920, 80), pivot=(0.5, 0))], [
            menu_button("Btn-Upgrade", "UPGRADE", -330),
            menu_button("Btn-ChangeColor", "PAINT", -125, new=None),
            menu_button("Btn-Maintain", "SERVICE", 80),
            menu_button("Btn-Next", "RACE", 320, "ui/icons/btn_orange", width=260, new=None),
        ]),
        node("CarLocked", [rect((0.5, 0), (60, 30), (620, 96), pivot=(0.5, 0)), image(PANEL, "ui/icons/panel")], [
            icon("Lock", "lock", rect((0, 0.5), (52, 0), (50, 50))),
            icon("Icon-Gold", "coin", rect((0, 0.5), (130, 0), (46, 46))),
            icon("Icon-Diamond", "diamond", rect((0, 0.5), (130, 0), (46, 46))),
            label("Text", "0", 52, rect((0, 0.5), (164, 0), (220, 60), pivot=(0, 0.5)), WHITE, "MiddleLeft"),
            label("LoginOnly", "A LOGIN REWARD CAR", 30, rect((0, 0.5), (100, 0), (300, 60), pivot=(0, 0.5)), LABEL,
                  "MiddleLeft"),
            button("Btn-Buy", rect((1, 0.5), (-110, 0), (190, 72)), "BUY", "ui/icons/btn_orange"),
        ], active=False),
    ])


def operate_color():
    return node("OperateColor", [full()], [
        node("Panel", [rect((0.5, 0), (0, 20), (980, 200), pivot=(0.5, 0)), image(PANEL, "ui/icons/panel")], [
            node("Accent", [rect((0, 1), (0, -4), (-24, 5), pivot=(0.5, 1), anchor_max=(1, 1)),
                            image(ACCENT, "rounded:2")])]),
        node("Bottom", [rect((0.5, 0), (0, 20), (980, 200), pivot=(0.5, 0))], [
            node("CarTitle", [rect((0, 1), (24, -14), (600, 44), pivot=(0, 1))], [
                node("NotMoveNode", [full()], [
                    node("Range", [rect((0, 0.5), (20, 0), (40, 40)),
                                   image(WHITE, "ui/icons/class_D", sliced=False)])]),
                label("Name", "CAR", 40, rect((0, 0.5), (50, 0), (500, 44), pivot=(0, 0.5)), WHITE, "MiddleLeft"),
            ]),
            node("BG-CarValue", [rect((1, 1), (-24, -14), (300, 44), pivot=(1, 1))], [
                label("Label", "PERFORMANCE", 24, rect((0, 0.5), (0, 0), (160, 40), pivot=(0, 0.5)), LABEL,
                      "MiddleLeft"),
                label("Lab-Value", "0", 40, rect((1, 0.5), (0, 0), (130, 44), pivot=(1, 0.5)), ACCENT, "MiddleRight"),
            ]),
        ]),
        # Swatches sit 80 units apart in the row; the row is drawn at 0.6 so
        # the whole colour table fits beside the paint button.
        dict(node("Colors", [rect((0.5, 0), (-470, 95), (800, 70), pivot=(0, 0.5))]), scale=[0.6, 0.6, 1]),
        button("Btn-Painting", rect((0.5, 0), (400, 50), (160, 70)), "PAINT", "ui/icons/btn_orange", children=[
            node("Icon", [rect((0.5, 1), (0, 22), (120, 34)), image("#141d33e0", "rounded:14")], [
                icon("Diamond", "diamond", rect((0, 0.5), (20, 0), (28, 28))),
                label("Price", "0", 30, rect((0, 0.5), (44, 0), (70, 34), pivot=(0, 0.5)), WHITE, "MiddleLeft")])]),
        button("ads", rect((0.5, 0), (-160, 150), (220, 46)), "FREE BY VIDEO", "ui/icons/btn_green", caption_size=24,
               active=False),
    ], active=False)


def garage_ui():
    return node("UIGarage", [full()], [
        # Behind every control: drags anywhere else turn the car.
        node("DragRegion", [full(), image("#00000000", raycast=True), {"type": "EventTrigger"}]),
        car_title(),
        car_argument(),
        operate_menu(),
        operate_color(),
        top_bar(),
        node("WaitMask", [full(), image("#000000a0", raycast=True)], active=False),
    ])


# ---- the title menu ---------------------------------------------------------------

def panel_anim(delay, last_in=False, last_out=False, out=0.0):
    return {"type": "AnimatorControler", "进场动画延时": delay, "出场动画延时": out, "最后一个进场动画": last_in,
            "最后一个出场动画": last_out, "界面": "UIMainMenu"}


def main_menu():
    anim = {"type": "Animator", "controller": "ui/anim/PanelPop"}
    return node("UIMainMenu", [full(), {"type": "UIMainMenu"}], [
        node("Shade", [full(), image("#060a14b0")]),
        node("Band", [rect((0, 0.5), (0, 90), (0, 230), anchor_max=(1, 0.5)), image("#0a0f1ee0")], [
            node("AccentTop", [rect((0, 1), (0, 0), (0, 4), pivot=(0.5, 1), anchor_max=(1, 1)), image(ORANGE)]),
            node("AccentBottom", [rect((0, 0), (0, 0), (0, 4), pivot=(0.5, 0), anchor_max=(1, 0)), image(ORANGE)]),
        ]),
        node("Logo", [rect((0.5, 0.5), (0, 110), (900, 160)), anim, panel_anim(0.0)], [
            label("Title", "STREETLINE", 150, full(), WHITE),
            label("Sub", "STREET RACING - DRIFT - NITRO", 30, rect((0.5, 0), (0, -10), (900, 34)), ACCENT),
        ]),
        node("BtnStart", [rect((0.5, 0.5), (0, -110), (360, 96)), image(WHITE, "ui/icons/btn_orange", raycast=True),
                          {"type": "Button"}, anim, panel_anim(0.15, last_in=True, last_out=True)], [
            label("Caption", "START", 54, full(), "#1a0d00")]),
        node("BtnSetting", [rect((1, 0), (-70, 70), (96, 96)), image("#1b2640f0", "disc", raycast=True),
                            {"type": "Button"}, anim, panel_anim(0.25)], [
            icon("Icon", "gear", rect((0.5, 0.5), (0, 0), (50, 50)))]),
        label("Hint", "TAP START - DRAG THE CAR TO TURN IT", 26, rect((0.5, 0), (0, 40), (900, 30)), LABEL),
    ], active=False)


def paint_item():
    return node("UIPaintListItem", [rect((0, 0.5), (0, 0), (64, 64)), image(WHITE, "rounded:32", raycast=True),
                                    {"type": "UIButton"}], [
        node("Gloss", [rect((0.5, 0.5), (-9, 11), (22, 14)), image("#ffffff60", "rounded:7")]),
        node("Icon-Lock", [rect((1, 0), (-8, 8), (28, 28)), image("#0a0f1ee0", "disc")], [
            icon("Icon", "lock", rect((0.5, 0.5), (0, 0), (18, 18)))]),
    ])


# ---- the scene -----------------------------------------------------------------------

def mesh(shape, size, color, **mat):
    m = {"color": color}
    m.update(mat)
    return {"type": "MeshRenderer", "mesh": {"shape": shape, "size": size}, "material": m}


def obj(name, components, position=None, rotation=None, children=None, **extra):
    o = {"name": name}
    if position is not None:
        o["position"] = position
    if rotation is not None:
        o["rotation"] = rotation
    o.update(extra)
    o["components"] = components
    if children:
        o["children"] = children
    return o


def spotlight(name, x, z, colour="#fff1dc"):
    """A ceiling lamp: a glowing disc and its light sprite."""
    return obj(name, [], position=[x, 6.2, z], children=[
        obj("Lamp", [mesh("cylinder", [0.7, 0.12, 0.7], "#1c1c22", emission=[1.0, 0.95, 0.85, 1.0])]),
        obj("Glow", [{"type": "LightSprite", "color": colour, "size": 2.2, "intensity": 1.3}], position=[0, -0.1, 0]),
    ])


def skyline():
    """Towers of the city behind the glass: dark blocks with lit windows, hazed by the fog."""
    towers = []
    x = -34.0
    i = 0
    while x < 34:
        # A fixed sequence, so the file is the same on every run. The towers
        # stand beyond the fog's reach as dark silhouettes on the night sky.
        h = 8 + (i * 37 % 11) * 2.2
        w = 3 + (i * 13 % 5) * 0.8
        z = 34 + (i * 7 % 4) * 5
        lit = 0.03 + (i * 5 % 3) * 0.015
        towers.append(obj("Tower%d" % i, [mesh("box", [w, h, 3], "#0b1020", fog=False,
                                                emission=[round(lit * 0.8, 3), round(lit, 3),
                                                          round(lit * 1.6, 3), 1.0])],
                          position=[round(x + w / 2, 3), round(h / 2, 3), z]))
        x += w + 0.6 + (i * 3 % 4) * 0.5
        i += 1
    return towers


def camera_controller():
    base = [0, 1.95, -7.4]
    low = [0, 1.2, -6.2]

    def move(a, b):
        return {"length": 0.6, "tracks": [{"path": "", "property": "position",
                                            "x": [[0, a[0]], [0.6, b[0]]], "y": [[0, a[1]], [0.6, b[1]]],
                                            "z": [[0, a[2]], [0.6, b[2]]]}]}
    return {"parameters": [], "defaultState": "Idle",
            "states": [{"name": "Idle"}, {"name": "CameraUpgradeDown", "clip": "Down"},
                       {"name": "CameraUpgradeUp", "clip": "Up"}],
            "transitions": [], "clips": {"Down": move(base, low), "Up": move(low, base)}}


def scene():
    objects = [
        obj("XGameConfigs", [{"type": "XGameConfigs", "file": "config/game.json"}]),
        obj("XGlobal", [{"type": "XGlobal"},
                        {"type": "XGamePrefabs", "uiPaintListItem": "UIPaintListItem", "projector": "Projector",
                         "fxImpact": "FxImpact", "fxDriftSmoke": "FxDriftSmoke",
                         "obstacleAiCar": ["Traffic00", "Traffic01", "Traffic02"]}]),
        obj("UILoading", [{"type": "Canvas", "sortOrder": 100}, {"type": "UILayout", "layout": "UILoading"},
                          {"type": "UILoading", "loadCompleteClip": "sfx_load_complete"}]),
        obj("OrvexSdkListener", [{"type": "OrvexSdkListener"}]),
        obj("Environment", [{"type": "SceneEnvironment", "skyTop": "#05070d", "skyHorizon": "#141a2c",
                             "skyGround": "#07080c", "sunColor": "#fff0dc", "sunSize": 0,
                             "ambientSky": [0.42, 0.44, 0.55], "ambientGround": [0.16, 0.15, 0.18],
                             "fog": True, "fogColor": "#141a2c", "fogStart": 16, "fogEnd": 70}]),
        obj("Sun", [{"type": "Light", "color": "#fff3e4", "intensity": 0.95}], rotation=[52, 160, 0]),
        obj("MainCamera", [{"type": "Camera", "fieldOfView": 42, "nearClip": 0.3, "farClip": 120, "clear": "Sky"},
                           {"type": "AudioListener"}, {"type": "Animator", "controller": camera_controller()}],
            position=[0, 1.95, -7.4], rotation=[9, 0, 0], tag="MainCamera"),
        obj("Showroom", [], children=[
            # A dark, glossy floor that catches the sky and the lamps.
            obj("Floor", [mesh("plane", [60, 1, 60], "#15161c", specular=0.7, shininess=90, reflectivity=0.35)]),
            obj("FloorGrid", [mesh("plane", [14, 1, 14], "#1d2030", specular=0.8, shininess=120, reflectivity=0.4)],
                position=[0, 0.005, 0]),
            # The back is a glass front onto the city at night: a low wall,
            # window posts and a header, the skyline beyond.
            obj("BackWall", [mesh("box", [40, 0.9, 0.4], "#0e1220", specular=0.1)], position=[0, 0.45, 9]),
            obj("Header", [mesh("box", [40, 1.4, 0.4], "#0c101b")], position=[0, 6.5, 9]),
        ] + [
            obj("Post%d" % i, [mesh("box", [0.25, 6, 0.3], "#151a28", specular=0.3)], position=[x, 3.5, 9])
            for i, x in enumerate([-10, -6, -2, 2, 6, 10])
        ] + skyline() + [
            obj("WallStripe", [mesh("box", [40, 0.06, 0.1], "#7a3c0c", emission=[0.6, 0.3, 0.06, 1.0])],
                position=[0, 0.5, 8.75]),
            obj("LeftWall", [mesh("box", [0.4, 12, 30], "#0c101b")], position=[-12, 6, 0]),
            obj("RightWall", [mesh("box", [0.4, 12, 30], "#0c101b")], position=[12, 6, 0]),
            obj("Ceiling", [mesh("box", [40, 0.3, 30], "#07090f")], position=[0, 7.2, 0]),
            obj("Plinth", [mesh("cylinder", [5.6, 0.06, 5.6], "#b85a10", emission=[0.5, 0.22, 0.03, 1.0])],
                position=[0, 0.02, 0]),
            obj("Turntable", [{"type": "RigidBody", "mass": 200, "useGravity": False, "angularDrag": 0.9,
                               "sleepingAllowed": False},
                              {"type": "DragRotate", "dragRegion": "UIGarage/UIGarage/DragRegion",
                               "minAngularSpeed": 0.22, "dragSensitivity": 0.3},
                              mesh("cylinder", [5.4, 0.12, 5.4], "#262a36", specular=0.6, shininess=80,
                                   reflectivity=0.3)],
                position=[0, 0.08, 0], rotation=[0, 145, 0]),
            light_ring(),
            spotlight("SpotFront", 0, -2.5),
            spotlight("SpotLeft", -3.2, 1.5),
            spotlight("SpotRight", 3.2, 1.5),
            spotlight("SpotBack", 0, 4.5, "#ffd9a8"),
        ] + [
            obj("WallLamp%d" % i, [{"type": "LightSprite", "color": "#ffd7a0", "size": 1.1, "intensity": 0.9}],
                position=[x, 3.1, 8.6]) for i, x in enumerate([-9, -4.5, 4.5, 9])
        ] + [
        ]),
        obj("GarageScene", [{"type": "GarageScene", "bgMusicName": "BGM-Garage", "carUnlockEffect": "FxCarUnlock"}]),
        obj("UIGarage", [{"type": "Canvas", "sortOrder": 10}, {"type": "UILayout", "layout": "UIGarage"}]),
        obj("UIMainMenuCanvas", [{"type": "Canvas", "sortOrder": 20}, {"type": "UILayout", "layout": "UIMainMenu"}]),
    ] + screens_and_dialogs()
    return {"objects": objects}


def screens_and_dialogs():
    """The screens and dialogs the garage opens by name or by bus message; each
    has its layout under assets/ui (written by its own tool)."""
    return [
        {"name": "TipManager", "components": [{"type": "Canvas", "sortOrder": 60}, {"type": "TipManager"}]},
        {"name": "MaintainDlg", "components": [{"type": "Canvas", "sortOrder": 60}, {"type": "UILayout", "layout": "MaintainDlg"}]},
        {"name": "MaintainTimerDlg", "components": [{"type": "Canvas", "sortOrder": 61}, {"type": "UILayout", "layout": "MaintainTimerDlg"}]},
        {"name": "DriverInfo", "components": [{"type": "Canvas", "sortOrder": 62}, {"type": "UILayout", "layout": "DriverInfo"}]},
        {"name": "RankDlg", "components": [{"type": "Canvas", "sortOrder": 63}, {"type": "UILayout", "layout": "RankDlg"}]},
        {"name": "ChangeNameDlg", "components": [{"type": "Canvas", "sortOrder": 64}, {"type": "UILayout", "layout": "ChangeNameDlg"}]},
        {"name": "CDKeyDlg", "components": [{"type": "Canvas", "sortOrder": 65}, {"type": "UILayout", "layout": "CDKeyDlg"}]},
        {"name": "NoticeDlg", "components": [{"type": "Canvas", "sortOrder": 66}, {"type": "UILayout", "layout": "NoticeDlg"}]},
        {"name": "SettingDlg", "components": [{"type": "Canvas", "sortOrder": 67}, {"type": "UILayout", "layout": "SettingDlg"}]},
        {"name": "MissionDlg", "components": [{"type": "Canvas", "sortOrder": 50}, {"type": "UILayout", "layout": "MissionDlg"}]},
        {"name": "ShopDlg", "components": [{"type": "Canvas", "sortOrder": 52}, {"type": "UILayout", "layout": "ShopDlg"}]},
        {"name": "LoginRewardDlg", "components": [{"type": "Canvas", "sortOrder": 51}, {"type": "UILayout", "layout": "LoginRewardDlg"}]},
        {"name": "FreeCoinDlg", "components": [{"type": "Canvas", "sortOrder": 51}, {"type": "UILayout", "layout": "FreeCoinDlg"}]},
        {"name": "AutoplayCollect", "components": [{"type": "AutoplayCollect"}]},
        {"name": "UISelectLevel", "components": [{"type": "Canvas", "sortOrder": 10}, {"type": "UILayout", "layout": "UISelectLevel"}, {"type": "UISelectLevel"}]},
        {"name": "UISelectMatch", "components": [{"type": "Canvas", "sortOrder": 10}, {"type": "UILayout", "layout": "UISelectMatch"}, {"type": "UISelectMatch"}]},
        {"name": "CarSaleDlg", "components": [{"type": "Canvas", "sortOrder": 30}, {"type": "UILayout", "layout": "CarSaleDlg"}, {"type": "CarSaleDlg"}]},
        {"name": "uiOperateUpgrade", "components": [{"type": "Canvas", "sortOrder": 10}, {"type": "UILayout", "layout": "UpgradePanel"}, {"type": "UpgradePanel"}]},
    ]


def unlock_effect():
    """The burst of gold sparks and a rising glow when a car is bought or upgraded."""
    return {"name": "FxCarUnlock", "components": [
        {"type": "ParticleSystem", "maxParticles": 160, "emissionRate": 0, "bursts": [{"time": 0, "count": 120}],
         "duration": 0.3, "looping": False, "lifetime": [0.8, 1.6], "speed": [3, 7], "size": [0.06, 0.14],
         "coneAngle": 70, "gravity": [0, -3, 0], "drag": 1.2, "sizeStart": 1, "sizeEnd": 0.3,
         "colorStart": [1, 0.85, 0.35, 1], "colorEnd": [1, 0.45, 0.05, 0], "blend": "Additive"},
        {"type": "FxAutoDestruct"}],
        "rotation": [-90, 0, 0]}


def light_ring():
    """Lamps round the turntable's rim, slowly circling it."""
    lamps = []
    for i in range(8):
        a = 2 * 3.14159265 * i / 8
        lamps.append(obj("Lamp%d" % i, [{"type": "LightSprite", "color": "#ffb347", "size": 0.5, "intensity": 0.8}],
                         position=[round(2.85 * math.cos(a), 4), 0.12, round(2.85 * math.sin(a), 4)]))
    return obj("LightRing", [{"type": "AutoRotate", "axis": 1, "angularSpeed": 12}], children=lamps)


def write(path, doc, compact=False):
    with open(path, "w", encoding="utf-8") as f:
        if compact:
            f.write("{\n  \"objects\": [\n")
            lines = [json.dumps(o, ensure_ascii=False) for o in doc["objects"]]
            f.write(",\n".join("    " + line for line in lines))
            f.write("\n  ]\n}\n")
        else:
            json.dump(doc, f, indent=1, ensure_ascii=False)
            f.write("\n")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    write(os.path.join(root, "assets/ui/UIGarage.json"), garage_ui())
    write(os.path.join(root, "assets/ui/UIMainMenu.json"), main_menu())
    write(os.path.join(root, "assets/templates/UIPaintListItem.json"), paint_item())
    write(os.path.join(root, "assets/templates/FxCarUnlock.json"), unlock_effect())
    write(os.path.join(root, "assets/scenes/Garage_new.json"), scene(), compact=True)


if __name__ == "__main__":
    main()
