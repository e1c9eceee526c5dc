#!/usr/bin/env python3
"""Writes the layouts of the reward dialogs under assets/ui/: MissionDlg,
FreeCoinDlg, LoginRewardDlg, ShopDlg and InnerShop.

The element names are the code's contract (src/dialogs/ finds them by path);
this script keeps the five trees consistent in one visual language: a dimmed
screen, a dark 9-sliced window, display-face titles and numbers, orange tabs
with an underline "Arrow", green action buttons, and the reward atlas
(tools/gen_reward_icons.py). Deterministic. Run from the repository root:
    python3 tools/gen_shop_dialogs.py
"""
import json
import os

TITLE_FONT = "fonts/BebasNeue-Bold.otf"
GOLD = "#ffd463"
TEXT_DIM = "#c3cde3"


def rt(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), amin=None, amax=None, pivot=None):
    c = {"type": "RectTransform"}
    if amin is not None:
        c["anchorMin"], c["anchorMax"] = list(amin), list(amax)
    else:
        c["anchor"] = list(anchor)
    if pivot is not None:
        c["pivot"] = list(pivot)
    c["pos"], c["size"] = list(pos), list(size)
    return c


def stretch(inset=0):
    return rt(amin=(0, 0), amax=(1, 1), size=(-2 * inset, -2 * inset))


def image(sprite=None, color=None, sliced=False, raycast=None, filled=False, fill=1.0):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if color:
        c["color"] = color
    if sliced or (sprite or "").startswith("rounded:"):
        c["imageType"] = "sliced"  # rounded rectangles keep their corners at any size
    if filled:
        c["imageType"] = "filled"
        c["fillOrigin"] = "left"
        c["fillAmount"] = fill
    if raycast is not None:
        c["raycastTarget"] = raycast
    return c


def text(s, size=26, color="#ffffff", align="MiddleCenter", title=False):
    c = {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align}
    if title:
        c["font"] = TITLE_FONT
    return c


def node(name, *components, children=(), active=True):
    n = {"name": name, "components": list(components)}
    if children:
        n["children"] = list(children)
    if not active:
        n["active"] = False
    return n


def label(name, s, pos=(0, 0), size=(200, 40), font=26, color="#ffffff", align="MiddleCenter",
          title=False, anchor=(0.5, 0.5), pivot=None, active=True):
    return node(name, rt(pos, size, anchor, pivot=pivot), text(s, font, color, align, title), active=active)


def icon(name, sprite, pos=(0, 0), size=(64, 64), anchor=(0.5, 0.5), children=(), active=True):
    return node(name, rt(pos, size, anchor), image(sprite, raycast=False), children=children, active=active)


def button(name, pos, size, sprite="ui/icons/btn_green", caption=None, font=30, anchor=(0.5, 0.5),
           children=(), active=True):
    kids = list(children)
    if caption is not None:
        kids.insert(0, label("Text", caption, size=(size[0] - 20, size[1] - 8), font=font, title=True))
    return node(name, rt(pos, size, anchor), image(sprite, sliced=sprite.startswith("ui/icons/btn")),
                {"type": "Button"}, children=kids, active=active)


def close_button(name="BtnClose"):
    return node(name, rt((-18, -18), (76, 76), (1, 1), pivot=(1, 1)), image("ui/icons/close"), {"type": "Button"})


def tab(root, name, caption, pos, on):
    return node(name, rt(pos, (280, 64)), image("ui/icons/btn_orange" if on else "ui/icons/btn_gray", sliced=True),
                {"type": "Toggle", "isOn": on, "group": root + "/Window/Tabs"},
                children=[label("Label", caption, size=(260, 56), font=30, title=True),
                          node("Arrow", rt((0, -40), (180, 8)), image("rounded:4", GOLD, raycast=False),
                               active=on)])


def dialog(root, component, window_size, title, children, title_pos=-46):
    mask = node("Mask", stretch(), image(color="#05070ccc"), {"type": "Button"})
    # The window pops in and shrinks out, also while the game is paused; no
    # breathing loop for a whole window.
    pop = {"type": "AnimatorControler", "进场动画延时": 0.0, "普通动画延时": -1, "出场动画延时": 0,
           "选中动画时长": -1, "最后一个进场动画": True, "最后一个出场动画": True, "界面": root}
    window = node("Window", rt((0, 0), window_size), image("ui/icons/panel", sliced=True),
                  {"type": "Animator", "controller": "ui/anim/PanelPop", "unscaledTime": True}, pop,
                  children=[label("Title", title, (0, title_pos), (600, 64), 52, GOLD, title=True,
                                  anchor=(0.5, 1))] + children + [close_button()])
    comp = dict(component)
    comp["maskBg"] = root + "/Mask"
    comp["maskButton"] = root + "/Mask"
    return node(root, stretch(), comp, children=[mask, window])


def price_tag(name, pos, amount, sprite="ui/icons/diamond"):
    return node(name + "Tag", rt(pos, (160, 44)), image("rounded:22", "#0b0f1acc", raycast=False), children=[
        icon("Icon", sprite, (-46, 0), (40, 40)),
        label(name, amount, (34, 0), (90, 40), 32, "#ffffff", "MiddleLeft", True)])


# ---- the mission dialog ---------------------------------------------------------

def mission_row():
    right = (1, 0.5)
    return node("OriginItem", rt(amin=(0, 1), amax=(1, 1), pivot=(0.5, 1), size=(0, 112)), {"type": "MissionItem"},
                children=[
                    node("BG", stretch(6), image("ui/icons/panel", "#b9c7ff", sliced=True, raycast=False)),
                    label("Name", "Mission", (28, -30), (560, 38), 32, "#ffffff", "MiddleLeft", True, (0, 1), (0, 0.5)),
                    label("Describ", "Describe", (28, -62), (560, 30), 21, TEXT_DIM, "MiddleLeft", False, (0, 1), (0, 0.5)),
                    node("Bar", rt((28, -90), (380, 14), (0, 1), pivot=(0, 0.5)), image("rounded:7", "#0b0f1a", raycast=False),
                         children=[node("Fill", stretch(2), image(None, "#3ddc84", raycast=False, filled=True, fill=0.5))]),
                    label("Progress", "0/1", (424, -90), (150, 26), 24, "#ffffff", "MiddleLeft", True, (0, 1), (0, 0.5)),
                    node("Complete", rt((-428, 0), (56, 56), right), image("disc", "#10361f", raycast=False),
                         children=[icon("Hook", "ui/icons/check", (0, 0), (52, 52))]),
                    icon("Gold", "ui/icons/coin", (-340, 0), (56, 56), right,
                         children=[label("Text", "0", (36, 0), (120, 44), 34, GOLD, "MiddleLeft", True, (1, 0.5), (0, 0.5))]),
                    icon("Diamond", "ui/icons/diamond", (-340, 0), (56, 56), right,
                         children=[label("Text", "0", (36, 0), (120, 44), 34, "#8ff4ff", "MiddleLeft", True, (1, 0.5), (0, 0.5))]),
                    button("GetRewardBtn", (-112, 0), (184, 68), caption="COLLECT", anchor=right),
                    node("Getted", rt((-112, 0), (184, 68), right), image("rounded:14", "#163322", raycast=False),
                         children=[label("Text", "COLLECTED", size=(180, 60), font=30, color="#8dff7a", title=True)]),
                ])


def mission_dlg():
    root = "MissionDlg"
    panel = lambda name, active: node(name, rt(amin=(0, 1), amax=(1, 1), pivot=(0.5, 1), size=(0, 448)), active=active)
    scroll = node("Scroll", rt(amin=(0, 0), amax=(1, 1), pos=(0, -70), size=(-60, -200)),
                  image(color="#0a0e18aa"), {"type": "RectMask"},
                  {"type": "ScrollRect", "content": root + "/Window/Scroll/TaskPanel", "horizontal": False},
                  children=[panel("TaskPanel", True), panel("AchievePanel", False), mission_row()])
    tabs = node("Tabs", rt((0, -122), (620, 70), (0.5, 1)), {"type": "ToggleGroup"},
                children=[tab(root, "TaskBtn", "DAILY TASKS", (-150, 0), True),
                          tab(root, "AchieveBtn", "ACHIEVEMENTS", (150, 0), False)])
    return dialog(root, {"type": "MissionDlg"}, (1040, 660), "MISSIONS", [tabs, scroll])


# ---- free gold and diamonds ---------------------------------------------------------

def free_card(name, pos, sprite, amount, colour, btn):
    return node(name, rt(pos, (320, 330)), image("ui/icons/panel", "#c8d4ff", sliced=True, raycast=False), children=[
        node("Glow", rt((0, 50), (220, 220)), image("disc", colour + "33", raycast=False)),
        icon("Icon", sprite, (0, 56), (170, 170)),
        label("Amount", amount, (0, -60), (280, 56), 54, colour, title=True),
        button(btn, (0, -126), (250, 72), children=[
            icon("Video", "ui/rewards/video", (-88, 0), (44, 44)),
            label("Text", "WATCH VIDEO", (20, 0), (170, 60), 30, title=True),
            label("Time", "00:02:00", (20, 0), (170, 60), 32, "#ffffff", title=True, active=False)]),
    ])


def free_coin_dlg():
    root = "FreeCoinDlg"
    return dialog(root, {"type": "FreeCoinDlg"}, (820, 520), "FREE REWARDS", [
        label("Hint", "Watch a short video for a free reward", (0, -96), (700, 34), 24, TEXT_DIM, anchor=(0.5, 1)),
        free_card("GoldContent", (-180, -40), "ui/rewards/gold_pile", "+500", GOLD, "WatchGold"),
        free_card("DiamondContent", (180, -40), "ui/rewards/diamond_pile", "+5", "#8ff4ff", "WatchDia"),
    ])


# ---- the seven-day login reward -----------------------------------------------------

def day_tile(d):
    x = (d - 3) * 148
    reward = lambda name, active: node(name, rt((0, 4), (130, 130)), active=active, children=[
        icon("Icon", "ui/rewards/gold_pile", (0, 10), (92, 92)),
        label("Num", "0", (0, -52), (130, 34), 28, "#ffffff", title=True)])
    return node("Day %d" % (d + 1), rt((x, 0), (138, 210)), image("ui/rewards/calendar_day", sliced=True, raycast=False),
                children=[
                    label("Label", "DAY %d" % (d + 1), (0, -22), (130, 34), 30, GOLD, title=True, anchor=(0.5, 1)),
                    reward("Reward1", True), reward("Reward2", False),
                    node("Selected", rt((0, 10), (120, 34), (0.5, 0)), image("rounded:17", GOLD, raycast=False),
                         children=[label("Text", "TODAY", size=(110, 30), font=26, color="#1b1f2e", title=True)],
                         active=False),
                    node("Get", stretch(4), image("rounded:16", "#05070c99", raycast=False), active=False,
                         children=[icon("Hook", "ui/icons/check", (0, 0), (84, 84))]),
                ])


def login_reward_dlg():
    root = "LoginRewardDlg"
    return dialog(root, {"type": "LoginRewardDlg"}, (1120, 560), "DAILY LOGIN REWARD", [
        label("Hint", "Come back every day: the gifts grow through the week", (0, -98), (900, 34), 24, TEXT_DIM,
              anchor=(0.5, 1)),
        node("Day", rt((0, 10), (1060, 220)), children=[day_tile(d) for d in range(7)]),
        button("Btn-Reward", (0, 60), (320, 84), "ui/icons/btn_orange", "COLLECT", 40, anchor=(0.5, 0)),
        button("Btn-Continue", (0, 60), (320, 84), "ui/icons/btn_blue", "CONTINUE", 40, anchor=(0.5, 0), active=False),
    ])


# ---- the shop ---------------------------------------------------------------------------

def gold_box(name, pos, gold, price, ribbon=None):
    kids = [node("Glow", rt((0, 52), (200, 200)), image("disc", GOLD + "2a", raycast=False)),
            icon("Icon", "ui/rewards/gold_pile", (0, 56), (150 if ribbon else 120, 150 if ribbon else 120)),
            label("Gold", gold, (0, -46), (220, 56), 50, GOLD, title=True),
            label("Coins", "GOLD", (0, -84), (220, 30), 24, TEXT_DIM),
            price_tag("Price", (0, -130), price)]
    if ribbon:
        kids.append(node("Ribbon", rt((0, -14), (170, 40), (0.5, 1)), image("rounded:20", "#e0282d", raycast=False),
                         children=[label("Text", ribbon, size=(160, 36), font=26, title=True)]))
    return node(name, rt(pos, (236, 330)), image("ui/icons/panel", "#c8d4ff", sliced=True), {"type": "Button"},
                children=kids)


def watch_card(name, pos, sprite, amount, colour, btn):
    return node(name, rt(pos, (236, 330)), image("ui/icons/panel", "#c8d4ff", sliced=True, raycast=False), children=[
        icon("Icon", sprite, (0, 56), (120, 120)),
        label("Amount", amount, (0, -46), (220, 56), 50, colour, title=True),
        label("Free", "FREE", (0, -84), (220, 30), 24, TEXT_DIM),
        button(btn, (0, -130), (200, 60), children=[
            icon("Video", "ui/rewards/video", (-66, 0), (40, 40)),
            label("Text", "WATCH", (16, 0), (130, 52), 30, title=True)]),
    ])


def vip_page(lv):
    return node("Vip%d" % lv, stretch(), active=lv == 1, children=[
        icon("Badge", "ui/rewards/vip_%d" % lv, (-200, 40), (150, 150)),
        label("Title", "VIP %d" % lv, (-200, -70), (200, 56), 52, GOLD, title=True),
        label("Perks", "", (90, 40), (380, 230), 24, "#ffffff", "MiddleLeft"),
    ])


def shop_dlg():
    root = "ShopDlg"
    tabs = node("Tabs", rt((0, -122), (620, 70), (0.5, 1)), {"type": "ToggleGroup"},
                children=[tab(root, "DiamondTg", "GOLD & GEMS", (-150, 0), True),
                          tab(root, "VipTg", "VIP", (150, 0), False)])
    diamond = node("DiamondContent", rt((0, -60), (1040, 360)), children=[
        gold_box("Box 1", (-387, 0), "2,500", "25"),
        gold_box("Box 5", (-129, 0), "25,000", "200", ribbon="BEST VALUE"),
        watch_card("WatchGoldCard", (129, 0), "ui/rewards/gold_pile", "+500", GOLD, "WatchGold"),
        watch_card("WatchDiaCard", (387, 0), "ui/rewards/diamond_pile", "+5", "#8ff4ff", "WatchDia"),
    ])
    card = node("Card", rt((-340, -10), (300, 360)), image("ui/icons/panel", "#ffe6c0", sliced=True, raycast=False),
                children=[
                    label("Header", "DRIVER CARD", (0, -28), (280, 40), 30, TEXT_DIM, title=True, anchor=(0.5, 1)),
                    icon("VipIcon", "ui/rewards/vip_1", (0, 50), (140, 140)),
                    label("VipLv", "VIP 1", (0, -40), (260, 50), 46, GOLD, title=True),
                    label("Name", "NewPlayer", (0, -84), (260, 34), 26),
                    label("NoVip", "NO VIP YET", (0, 20), (260, 50), 40, TEXT_DIM, title=True),
                    label("NO.X", "NO.500,000", (0, -130), (260, 40), 36, "#8ff4ff", title=True),
                ])
    bg = node("BG", rt((150, 0), (640, 380)), image("ui/icons/panel", "#c8d4ff", sliced=True, raycast=False),
              children=[vip_page(lv) for lv in range(1, 6)] + [
                  node("Btn", rt((0, 52), (320, 80), (0.5, 0)), children=[
                      button("VipBuy", (0, 0), (320, 80), "ui/icons/btn_orange", children=[
                          label("Label", "BUY", (-60, 0), (140, 60), 40, title=True),
                          icon("Icon", "ui/icons/diamond", (24, 0), (44, 44)),
                          label("Price", "200", (92, 0), (100, 60), 40, "#ffffff", "MiddleLeft", True)])])])
    vip = node("VipContent", rt((0, -60), (1040, 420)), active=False, children=[
        label("CurVipLv", "YOUR LEVEL: VIP 1", (-340, 206), (300, 36), 30, GOLD, title=True),
        card, bg,
        node("Btn-ArrowL", rt((-200, 20), (72, 72)), image("ui/icons/arrow_left"), {"type": "Button"}),
        node("Btn-ArrowR", rt((500, 20), (72, 72)), image("ui/icons/arrow_right"), {"type": "Button"}),
    ])
    return dialog(root, {"type": "ShopDlg"}, (1120, 640), "SHOP", [tabs, diamond, vip])


# ---- the race's inner shop ----------------------------------------------------------------

def inner_shop():
    root = "InnerShop"
    balance = node("Balance", rt((0, -108), (420, 48), (0.5, 1)), image("rounded:24", "#0b0f1acc", raycast=False),
                   children=[icon("GoldIcon", "ui/icons/coin", (-180, 0), (40, 40)),
                             label("Gold", "0", (-80, 0), (150, 44), 34, GOLD, "MiddleLeft", True),
                             icon("DiamondIcon", "ui/icons/diamond", (40, 0), (40, 40)),
                             label("Diamond", "0", (140, 0), (150, 44), 34, "#8ff4ff", "MiddleLeft", True)])
    return dialog(root, {"type": "InnerShop"}, (760, 600), "GOLD SHOP", [
        balance,
        gold_box("Box 1", (-136, -20), "2,500", "25"),
        gold_box("Box 5", (136, -20), "25,000", "200", ribbon="BEST VALUE"),
        button("Button", (0, 34), (300, 72), "ui/icons/btn_blue", "BACK TO RACE", 34, anchor=(0.5, 0)),
    ])


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "ui")
    for name, build in [("MissionDlg", mission_dlg), ("FreeCoinDlg", free_coin_dlg),
                        ("LoginRewardDlg", login_reward_dlg), ("ShopDlg", shop_dlg), ("InnerShop", inner_shop)]:
        with open(os.path.join(root, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(build(), f, indent=1, ensure_ascii=False)
            f.write("\n")
        print("wrote assets/ui/%s.json" % name)


if __name__ == "__main__":
    main()
