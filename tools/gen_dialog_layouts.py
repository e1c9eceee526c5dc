#!/usr/bin/env python3
"""Writes the layouts of the maintenance, profile and settings dialogs
(assets/ui/<Dialog>.json). The element names are the dialogs' contract with
their code (src/dialogs/); change them together.

    python3 tools/gen_dialog_layouts.py
"""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "ui")
INK = "#2a3350"
SOFT = "#5a6480"
FONT = "fonts/BebasNeue-Bold.otf"
POP = ["进场动画延时", "普通动画延时", "出场动画延时", "选中动画时长", "最后一个进场动画", "最后一个出场动画", "界面"]


def rt(pos=(0, 0), size=(100, 40), anchor=(0.5, 0.5), pivot=None):
    r = {"type": "RectTransform", "anchor": list(anchor), "pos": list(pos), "size": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def obj(name, comps, children=None, active=True):
    o = {"name": name, "components": comps}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def text(name, s, pos, size, fs=26, color=INK, align="MiddleCenter", font=None, rich=True, anchor=(0.5, 0.5)):
    t = {"type": "Text", "text": s, "fontSize": fs, "color": color, "alignment": align}
    if font:
        t["font"] = font
    if not rich:
        t["richText"] = False
    return obj(name, [rt(pos, size, anchor), t])


def image(name, pos, size, sprite=None, color=None, sliced=False, raycast=False, children=None, active=True):
    i = {"type": "Image", "raycastTarget": raycast}
    if sprite:
        i["sprite"] = "ui/icons/" + sprite
    if color:
        i["color"] = color
    if sliced:
        i["imageType"] = "sliced"
    return obj(name, [rt(pos, size), i], children, active)


def button(name, label, pos, size=(220, 72), style="btn_green", fs=30, children=None, active=True):
    priced = any(c["name"] == "Price" for c in children or [])
    lx, lw = (-50, size[0] - 110) if priced else (0, size[0] - 16)
    kids = [text("Label", label, (lx, 0), (lw, size[1] - 8), fs, "#ffffff", font=FONT)]
    kids += children or []
    return obj(name, [rt(pos, size), {"type": "Image", "sprite": "ui/icons/" + style, "imageType": "sliced"},
                      {"type": "Button"}], kids, active)


def price(icon, amount, x):
    """A price tag (icon and "Num") on a button's right side."""
    return obj("Price", [rt((x, 0), (90, 44))], [
        image("Icon", (-22, 0), (36, 36), icon),
        text("Num", amount, (22, 0), (50, 40), 28, "#ffffff", font=FONT)])


def close_button(name="Btn-Close", pos=(-14, -14)):
    return obj(name, [rt(pos, (60, 60), (1, 1), (1, 1)), {"type": "Image", "sprite": "ui/icons/btn_red", "imageType": "sliced"},
                      {"type": "Button"}], [image("Icon", (0, 0), (34, 34), "close")])


def toggle(name, label, pos, group=None, width=180):
    t = {"type": "Toggle", "graphic": "{root}/" + "{path}/Box/Check"}
    if group:
        t["group"] = "{root}/" + group
    return obj(name, [rt(pos, (width, 48)), {"type": "Image", "color": "#00000000", "raycastTarget": True}, t], [
        image("Box", (-width / 2 + 24, 0), (40, 40), "btn_gray", sliced=True, children=[
            image("Check", (0, 0), (30, 30), "check")]),
        text("Label", label, (22, 0), (width - 50, 44), 24, INK, "MiddleLeft")])


def slider(name, pos, width=360):
    return obj(name, [rt(pos, (width, 36)), {"type": "Slider", "value": 1, "fillRect": "{root}/{path}/Fill Area/Fill",
                                               "handleRect": "{root}/{path}/Handle Slide Area/Handle"}], [
        image("Background", (0, 0), (width, 14), "btn_gray", sliced=True, raycast=True),
        obj("Fill Area", [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5], "pos": [0, 0], "size": [-20, 14]}], [
            obj("Fill", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pos": [0, 0], "size": [0, 0]},
                         {"type": "Image", "sprite": "ui/icons/btn_blue", "imageType": "sliced", "raycastTarget": False}])]),
        obj("Handle Slide Area", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pos": [0, 0], "size": [-20, 0]}], [
            obj("Handle", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "pos": [0, 0], "size": [34, 8]},
                           {"type": "Image", "sprite": "disc", "color": "#ffffff"}])])])


def input_field(name, placeholder, pos, size, max_len):
    return obj(name, [rt(pos, size), {"type": "Image", "sprite": "rounded:14", "imageType": "sliced", "color": "#ffffff"},
                      {"type": "InputField", "maxLength": max_len, "textComponent": "{root}/{path}/Text",
                       "placeholder": "{root}/{path}/Placeholder"}], [
        text("Text", "", (0, 0), (size[0] - 30, size[1] - 10), 28, INK, "MiddleLeft", rich=False),
        text("Placeholder", placeholder, (0, 0), (size[0] - 30, size[1] - 10), 26, "#8890a8", "MiddleLeft")])


def row(name, label, y, child):
    """A labelled settings row: the label on the left, the control on the right."""
    child["name"] = child["name"]
    return obj(name, [rt((0, y), (720, 52))], [text("Label", label, (-250, 0), (200, 44), 26, INK, "MiddleLeft", font=FONT), child])


def dialog(name, comp, size, title, content):
    """A full-screen popup: a dimming mask and a centred card that pops in."""
    header = obj("Header", [rt((0, -8), (size[0] - 24, 80), (0.5, 1), (0.5, 1)),
                            {"type": "Image", "sprite": "ui/icons/btn_orange", "imageType": "sliced", "raycastTarget": False}],
                 [text("Title", title, (0, 0), (size[0] - 120, 70), 46, "#ffffff", font=FONT)])
    pop = dict(zip(POP, [0.0, 0.5, 0.0, -1, True, True, name]))
    panel = obj("Panel", [rt((0, 0), size), {"type": "Image", "sprite": "ui/icons/panel_light", "imageType": "sliced", "raycastTarget": True},
                          {"type": "CanvasGroup"}, {"type": "Animator", "controller": "ui/anim/PanelPop"},
                          dict({"type": "AnimatorControler"}, **pop)], [header] + content)
    mask = obj("Mask", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pos": [0, 0], "size": [0, 0]},
                        {"type": "Image", "color": "#05081090", "raycastTarget": True}])
    root = obj(name, [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pos": [0, 0], "size": [0, 0]},
                      dict({"type": name, "maskBg": name + "/Mask"}, **comp)], [mask, panel])
    resolve(root, name, "")
    return root


def resolve(o, root, path):
    """Fills the "{root}" and "{path}" placeholders of references: the layout's
    root name and the path of the object holding the component."""
    here = root + "/" + path if path else root
    for c in o["components"]:
        for k, v in list(c.items()):
            if isinstance(v, str) and "{root}" in v:
                c[k] = v.replace("{root}/{path}", here).replace("{root}", root)
    for ch in o.get("children", []):
        resolve(ch, root, path + "/" + ch["name"] if path else ch["name"])


def progress():
    return obj("Progress", [rt((0, 10), (520, 34)), {"type": "Image", "sprite": "ui/icons/btn_gray", "imageType": "sliced"},
                            {"type": "UIProgressBar", "imgFill": "{root}/Panel/Progress/Fill", "maxValue": 100}], [
        obj("Fill", [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5], "pos": [6, 0], "size": [508, 22]},
                     {"type": "Image", "color": "#3fd46a", "raycastTarget": False}]),
        image("Light", (250, 0), (40, 40), "star", active=False)])


def maintain_dlg():
    return dialog("MaintainDlg", {}, (680, 500), "MAINTENANCE", [
        text("Wear", "WEAR 0%", (0, 120), (560, 50), 40, INK, font=FONT),
        text("State", "", (0, 74), (600, 40), 24, SOFT),
        progress(),
        text("Time", "00:00:00", (0, -40), (300, 48), 40, INK, font=FONT),
        button("BtnRepair", "REPAIR", (-170, -120), (290, 80), "btn_green", children=[price("coin", "0", 90)]),
        button("BtnFinish", "INSTANT", (170, -120), (290, 80), "btn_orange", children=[price("diamond", "2", 90)]),
        button("BtnFreeRepair", "WATCH A VIDEO", (-170, -208), (290, 64), "btn_blue", 26),
        button("BtnNext", "NEXT", (170, -208), (290, 64), "btn_green", 28),
        close_button("BtnClose")])


def maintain_timer_dlg():
    return dialog("MaintainTimerDlg", {}, (600, 400), "REPAIRING", [
        text("State", "Your car is in the workshop", (0, 80), (540, 40), 26, SOFT),
        progress(),
        text("Time", "00:00:00", (0, -40), (300, 48), 40, INK, font=FONT),
        button("BtnFinish", "FINISH NOW", (-140, -130), (260, 80), "btn_orange", children=[price("diamond", "2", 80)]),
        button("BtnFreeRepair", "WATCH A VIDEO", (140, -130), (260, 80), "btn_blue", 26),
        close_button("BtnClose")])


def stat(name, label, y, icon):
    return obj(name, [rt((-120, y), (380, 56))], [
        image("Icon", (-160, 0), (44, 44), icon),
        text("Label", label, (-20, 0), (200, 48), 30, SOFT, "MiddleLeft", font=FONT),
        text("Value", "0/0", (130, 0), (140, 48), 34, INK, "MiddleRight", font=FONT)])


def driver_info():
    return dialog("DriverInfo", {}, (820, 560), "DRIVER PROFILE", [
        text("Name", "NewPlayer", (0, 160), (700, 60), 44, INK, font=None, rich=False),
        stat("Career", "CAREER", 90, "trophy"),
        stat("Star", "STARS", 30, "star"),
        stat("Car", "CARS", -30, "class_S"),
        stat("Achieve", "ACHIEVEMENTS", -90, "check"),
        button("Btn-Rank", "LEADERBOARD", (250, 30), (240, 76), "btn_blue", 28),
        input_field("Input", "New driver name", (-120, -170), (440, 64), 16),
        button("Btn-ChangeName", "RENAME", (230, -170), (200, 64), "btn_green", 28),
        text("Status", "", (0, -230), (760, 36), 22, "#c0392b"),
        close_button()])


def rank_item():
    medals = [image("Icon%d" % m, (0, 0), (40, 40), "star" if m == 1 else "trophy",
                    color=["#ffd34d", "#c8d0dc", "#d9975b"][m - 1]) for m in (1, 2, 3)]
    return obj("Item", [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "pos": [0, 0], "size": [0, 44]},
                        {"type": "Image", "color": "#ffffff30", "raycastTarget": False}], [
        obj("RankIcon", [rt((-300, 0), (44, 44))], medals + [text("RankNum", "1", (0, -2), (40, 30), 20, INK, font=FONT)]),
        text("RankNum", "4", (-300, 0), (60, 40), 28, INK, font=FONT),
        text("Name", "Player", (-40, 0), (380, 40), 26, INK, "MiddleLeft", rich=False),
        text("Time", "00:00:00", (250, 0), (160, 40), 28, INK, "MiddleRight", font=FONT)])


def rank_dlg():
    player = obj("Player", [rt((0, 0), (700, 60))], [
        text("RankNum", "-", (-300, 0), (80, 50), 34, "#ffffff", font=FONT),
        text("Name", "You", (-40, 0), (380, 50), 28, "#ffffff", "MiddleLeft", rich=False),
        text("Time", "--:--:--", (250, 0), (160, 50), 32, "#ffffff", "MiddleRight", font=FONT)])
    bg = obj("BG", [rt((0, 170), (720, 64)), {"type": "Image", "sprite": "ui/icons/btn_blue", "imageType": "sliced", "raycastTarget": False}], [player])
    content = obj("Content", [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "pos": [0, 0], "size": [0, 920]}], [rank_item()])
    lst = obj("List", [rt((0, -40), (700, 340)), {"type": "Image", "color": "#00000010", "raycastTarget": True}, {"type": "RectMask"},
                       {"type": "ScrollRect", "content": "RankDlg/Panel/List/Content", "horizontal": False}], [content])
    return dialog("RankDlg", {}, (780, 600), "LEADERBOARD", [
        bg, lst,
        button("Change", "CHANGE NAME", (-150, -250), (260, 64), "btn_green", 26),
        button("Close", "CLOSE", (150, -250), (260, 64), "btn_red", 26)])


def change_name_dlg():
    return dialog("ChangeNameDlg", {}, (640, 380), "NEW NAME", [
        text("Current", "Now: NewPlayer", (0, 90), (560, 40), 26, SOFT, rich=False),
        input_field("Input", "Up to 16 characters", (0, 20), (520, 68), 16),
        text("Status", "", (0, -40), (580, 36), 22, "#c0392b"),
        button("Submit", "SAVE", (120, -120), (220, 72), "btn_green"),
        button("Close", "CANCEL", (-120, -120), (220, 72), "btn_red")])


def cd_key_dlg():
    return dialog("CDKeyDlg", {}, (680, 420), "GIFT CODE", [
        text("Hint", "Enter a gift code (letters and digits)", (0, 100), (600, 40), 24, SOFT),
        input_field("Input", "Gift code", (0, 35), (520, 68), 24),
        text("Status", "", (0, -50), (600, 80), 22, "#c0392b"),
        button("Confirm", "CONFIRM", (0, -140), (240, 72), "btn_green"),
        button("FaceBook", "COMMUNITY", (-120, -140), (220, 72), "btn_blue", 26),
        close_button()])


def notice_dlg():
    return dialog("NoticeDlg", {}, (700, 460), "NOTICE", [
        text("Text", "No Message", (0, 20), (620, 260), 26, INK, "UpperLeft"),
        button("Close", "OK", (0, -160), (220, 72), "btn_green")])


def binding_cell(i, x, y):
    """One race action: its name and the button showing (and rebinding) its keys."""
    return obj("Action%d" % i, [rt((x, y), (370, 32))], [
        text("Name", "", (-95, 0), (170, 30), 20, INK, "MiddleLeft"),
        button("Key%d" % i, "", (90, 0), (180, 30), "btn_blue", 18)])


def setting_dlg():
    y = [220, 166, 112, 58, 4, -50, -104, -158]
    cells = [binding_cell(i, -190 + 380 * (i % 2), 40 - 34 * (i // 2)) for i in range(6)]
    rows = [
        row("Music", "MUSIC", y[0], slider("Slider", (100, 0))),
        row("Sound", "SOUND", y[1], slider("Slider", (100, 0))),
        obj("Effects", [rt((0, y[2]), (720, 52))], [
            text("Label", "EFFECTS", (-250, 0), (200, 44), 26, INK, "MiddleLeft", font=FONT),
            obj("Blur", [rt((-20, 0), (200, 52))], [toggle("Toggle", "Speed blur", (0, 0))]),
            obj("Shake", [rt((190, 0), (200, 52))], [toggle("Toggle", "Camera shake", (0, 0), width=200)])]),
        obj("Quality", [rt((0, y[3]), (720, 52)), {"type": "ToggleGroup"}], [
            text("Label", "QUALITY", (-250, 0), (200, 44), 26, INK, "MiddleLeft", font=FONT),
            toggle("High", "High", (-20, 0), "Panel/Quality"), toggle("Medium", "Medium", (190, 0), "Panel/Quality")]),
        obj("Control", [rt((0, y[4]), (720, 52)), {"type": "ToggleGroup"}], [
            text("Label", "STEERING", (-250, 0), (200, 44), 26, INK, "MiddleLeft", font=FONT),
            toggle("Touch", "Buttons", (-20, 0), "Panel/Control"), toggle("Tilt", "Tilt", (190, 0), "Panel/Control")]),
        obj("Window", [rt((0, y[5]), (720, 52)), {"type": "ToggleGroup"}], [
            text("Label", "WINDOW", (-250, 0), (200, 44), 26, INK, "MiddleLeft", font=FONT),
            toggle("Windowed", "Windowed", (-20, 0), "Panel/Window"), toggle("Fullscreen", "Fullscreen", (190, 0), "Panel/Window")]),
        obj("Resolution", [rt((0, y[6]), (720, 52))], [
            text("Label", "RESOLUTION", (-250, 0), (200, 44), 26, INK, "MiddleLeft", font=FONT),
            button("Prev", "<", (-60, 0), (56, 48), "btn_blue", 30),
            text("Value", "1280 x 720", (80, 0), (200, 44), 30, INK, font=FONT),
            button("Next", ">", (220, 0), (56, 48), "btn_blue", 30)]),
        obj("VSync", [rt((0, y[7]), (720, 52))], [
            text("Label", "VSYNC", (-250, 0), (200, 44), 26, INK, "MiddleLeft", font=FONT),
            toggle("Toggle", "Wait for the screen", (0, 0), width=260),
            button("KeysReset", "DEFAULT KEYS", (250, 0), (190, 44), "btn_orange", 22)]),
        obj("Bindings", [rt((0, -244), (770, 130)), {"type": "Image", "color": "#2a335018", "raycastTarget": False}],
            cells + [text("Pad", "Controller:  stick or d-pad steer,  B / LT brake,  A / RT nitro,  Start pause,  Y camera",
                          (0, -52), (750, 24), 16, SOFT)]),
        close_button()]
    return dialog("SettingDlg", {}, (820, 700), "SETTINGS", rows)


def main():
    for make in (maintain_dlg, maintain_timer_dlg, driver_info, rank_dlg, change_name_dlg, cd_key_dlg, notice_dlg, setting_dlg):
        layout = make()
        with open(os.path.join(OUT, layout["name"] + ".json"), "w", encoding="utf-8") as f:
            json.dump(layout, f, ensure_ascii=False, separators=(",", ":"))
            f.write("\n")


if __name__ == "__main__":
    main()
