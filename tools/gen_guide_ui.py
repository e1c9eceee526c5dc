#!/usr/bin/env python3
"""Writes the tutorial's part of the race HUD layout (assets/ui/GameUI.json):
the explanation panels under "GuideTips" ("Tilt" and "Touch", one panel a step
in the order Direction, Nitro1, Nitro2, Brake, Drift), the pointing hands
"GuideHandL" and "GuideHandR", and the touch set's second nitro button
"BtnNitroR"; and the nitro bar's end markers.

Each panel has a title, a short text, pictures of the buttons to press and,
under "Keys", the desktop keys that press them. Run it again after editing
the texts below; the rest of the layout is left as it is.
Run: python3 tools/gen_guide_ui.py   (from the repository root)
"""
import json
import os

LAYOUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "ui", "GameUI.json")
TITLE_FONT = "fonts/BebasNeue-Bold.otf"
GOLD = "#ffcf3a"

# (title, text, pictures, keys) per step (the tutorial's drift bend turns right). A picture is an icon of the atlas,
# "+" or a word; a key is a label or an icon drawn on a key cap.
TOUCH = [
    ("STEER", "Hold an arrow to turn. Try it now!", ["arrow_left", "arrow_right"], ["icon:arrow_left", "icon:arrow_right"]),
    ("NITRO", "Your tank is charged. Tap NITRO for a burst of speed!", ["nitro"], ["SHIFT", "N"]),
    ("PERFECT NITRO", "Tap NITRO again while the flame burns: a perfect nitro is even faster!",
     ["nitro", "+", "nitro"], ["SHIFT", "N"]),
    ("BRAKE", "A bend is coming. Tap BRAKE to slow down.", ["brake"], ["SPACE"]),
    ("DRIFT", "Hold BRAKE and steer into the bend to drift. Drifting fills your nitro!",
     ["brake", "+", "arrow_right"], ["SPACE", "+", "icon:arrow_right"]),
]
# Tilt mode steers by tilting; the nitro and brake buttons are the same.
TILT = [("STEER", "Tilt your phone left or right to turn. Try it now!", ["mode_tilt"],
         ["icon:arrow_left", "icon:arrow_right"])] + TOUCH[1:4] + [
    ("DRIFT", "Hold BRAKE and tilt into the bend to drift. Drifting fills your nitro!",
     ["brake", "+", "mode_tilt"], ["SPACE", "+", "icon:arrow_right"])]
STEPS = ["Direction", "Nitro1", "Nitro2", "Brake", "Drift"]
PANEL_W, PANEL_H = 700, 210
PIC = 74     # a button picture
KEY_H = 56   # a key cap
GAP = 12


def rect(anchor, pos, size, pivot=None, stretch=False):
    r = {"type": "RectTransform"}
    if stretch:
        r.update({"anchorMin": [0, 0], "anchorMax": [1, 1], "pos": [0, 0], "size": [0, 0]})
    else:
        r.update({"anchor": anchor, "pos": pos, "size": size})
    if pivot:
        r["pivot"] = pivot
    return r


def image(sprite, color="#ffffff", sliced=False):
    i = {"type": "Image", "color": color, "raycastTarget": False, "sprite": sprite}
    if sliced:
        i["imageType"] = "sliced"
    return i


def text(s, size, color="#ffffff", font=None, align="MiddleCenter", wrap=False):
    t = {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align,
         "horizontalOverflow": "wrap" if wrap else "overflow", "verticalOverflow": "overflow"}
    if font:
        t["font"] = font
    return t


def node(name, components, children=None, active=None):
    n = {"name": name}
    if active is not None:
        n["active"] = active
    n["components"] = components
    if children:
        n["children"] = children
    return n


def width_of_key(label):
    return KEY_H if label.startswith("icon:") or len(label) == 1 else 28 + 16 * len(label)


def row(items, widths, build, y):
    """Centres the items on a row; build(i, x, item) makes each node."""
    total = sum(widths) + GAP * (len(widths) - 1)
    x = -total / 2
    out = []
    for i, (item, w) in enumerate(zip(items, widths)):
        out.append(build(i, x + w / 2, item))
        x += w + GAP
    return out


def picture(i, x, item):
    if item == "+":
        return node("Plus%d" % i, [rect([0.5, 0.5], [x, 0], [24, PIC]), text("+", 40, GOLD, TITLE_FONT)])
    sprite = "ui/icons/btn_round_nitro" if item == "nitro" else "ui/icons/btn_round"
    return node("Pic%d" % i, [rect([0.5, 0.5], [x, 0], [PIC, PIC]), image(sprite, "#ffffffe6")],
                [node("Icon", [rect([0.5, 0.5], [0, 0], [PIC * 0.62, PIC * 0.62]), image("ui/icons/" + item)])])


def key(i, x, label):
    if label == "+":
        return node("Plus%d" % i, [rect([0.5, 0.5], [x, 0], [24, KEY_H]), text("+", 36, GOLD, TITLE_FONT)])
    w = width_of_key(label)
    if label.startswith("icon:"):
        face = node("Icon", [rect([0.5, 0.5], [0, 3], [KEY_H * 0.55, KEY_H * 0.55]),
                             image("ui/icons/" + label[5:], "#2b3146")])
    else:
        face = node("Lab", [rect([0.5, 0.5], [0, 3], [w, KEY_H]), text(label, 30, "#2b3146", TITLE_FONT)])
    return node("Key%d" % i, [rect([0.5, 0.5], [x, 0], [w, KEY_H]), image("ui/icons/key", sliced=True)], [face])


def panel(step, title, body, pics, keys):
    pic_widths = [24 if p == "+" else PIC for p in pics]
    key_widths = [24 if k == "+" else width_of_key(k) for k in keys]
    return node(step, [rect([0.5, 0.5], [0, 0], [PANEL_W, PANEL_H])], [
        node("Plate", [rect(None, None, None, stretch=True), image("ui/icons/panel", "#0a0f1ee6", sliced=True)]),
        node("Title", [rect([0.5, 1], [0, -30], [PANEL_W - 40, 44]), text(title, 44, GOLD, TITLE_FONT)]),
        node("Text", [rect([0.5, 1], [0, -80], [PANEL_W - 60, 60]), text(body, 26, wrap=True)]),
        node("Buttons", [rect([0.5, 0], [-PANEL_W / 4 + 10, 52], [PANEL_W / 2 - 20, PIC])],
             row(pics, pic_widths, picture, 0)),
        node("Keys", [rect([0.5, 0], [PANEL_W / 4 - 10, 52], [PANEL_W / 2 - 20, KEY_H])],
             [node("Caption", [rect([0.5, 1], [0, 22], [200, 24]), text("KEYS", 22, "#9fb0d6", TITLE_FONT)])]
             + row(keys, key_widths, key, 0)),
    ], active=False)


def panels(name, steps):
    return node(name, [rect(None, None, None, stretch=True)],
                [panel(STEPS[i], *s) for i, s in enumerate(steps)], active=False)


def find(n, name):
    if n.get("name") == name:
        return n
    for c in n.get("children", []):
        r = find(c, name)
        if r:
            return r
    return None


def main():
    with open(LAYOUT) as f:
        layout = json.load(f)
    base = find(layout, "BaseUI")
    tips = find(base, "GuideTips")
    tips.clear()
    tips.update(node("GuideTips", [rect([0.5, 0.5], [0, 70], [PANEL_W, PANEL_H])],
                     [panels("Tilt", TILT), panels("Touch", TOUCH)], active=False))
    # The hands: the fingertip (top centre) is the point placed on a button.
    for hand in ("GuideHandL", "GuideHandR"):
        h = find(base, hand)
        h.clear()
        h.update(node(hand, [rect([0.5, 0.5], [0, 0], [92, 92], pivot=[0.5, 1.0]), image("ui/icons/hand")],
                      active=False))
    # The touch set's second nitro button, left of the screen, drives the first one's input.
    touch = find(base, "Control-Touch")
    if not find(touch, "BtnNitroR"):
        nitro = find(touch, "BtnNitroL")
        twin = json.loads(json.dumps(nitro))
        twin["name"] = "BtnNitroR"
        for c in twin["components"]:
            if c["type"] == "RectTransform":
                c.update({"anchor": [0, 0], "pos": [76, 300], "size": [120, 120]})
            if c["type"] == "XCarButtonInput":
                c["mainInput"] = "GameUI/BaseUI/Control-Touch/BtnNitroL"
        for c in twin.get("children", []):
            for comp in c["components"]:
                if comp["type"] == "RectTransform" and c["name"] == "Icon":
                    comp["size"] = [72, 72]
        touch["children"].insert(touch["children"].index(nitro) + 1, twin)
    # The nitro bar's ends: its handle gives way to "FULL" and "EMPTY" (HandleSlideSetActive).
    bar = find(base, "NitroBar")
    bar["children"] = [c for c in bar["children"] if c["name"] not in ("Full", "Empty")]
    bar["children"].append(node("Full", [rect([1, 0.5], [-34, 0], [60, 30]), text("FULL", 26, GOLD, TITLE_FONT)],
                                active=False))
    bar["children"].append(node("Empty", [rect([0, 0.5], [40, 0], [70, 30]), text("EMPTY", 24, "#9fb0d6", TITLE_FONT)],
                                active=False))
    path = "GameUI/BaseUI/Speedo/NitroBar"
    bar["components"] = [c for c in bar["components"] if c["type"] != "HandleSlideSetActive"]
    bar["components"].append({"type": "HandleSlideSetActive", "sli": path,
                              "tipObj": path + "/Handle Slide Area/Handle", "MaxObj": path + "/Full",
                              "MinObj": path + "/Empty", "Maxval": 0.96, "Minval": 0.03})
    with open(LAYOUT, "w") as f:
        json.dump(layout, f, indent=1)
        f.write("\n")
    print("wrote the guide panels, hands and BtnNitroR into assets/ui/GameUI.json")


if __name__ == "__main__":
    main()
