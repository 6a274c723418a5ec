#!/usr/bin/env python3
"""Writes the front end's menu templates: the front-end root (content/Zorbi/StartScreen/FrontEnd),
the main menu (StartScreen/FrontScreen) and the pages under content/Zorbi/UI (Me, settings,
credits, more games, present). Every canvas is an overlay canvas sized by the game's stepped
scaler from a 1280 x 720 design; everything is anchored so 4:3 to 21:9 windows fit. Labels are
translation keys. Run from the repository root; the output is committed."""
import json, os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "Zorbi")

BG = [0.12, 0.16, 0.24, 1]
PANEL = [0.18, 0.23, 0.33, 1]
ORANGE = [1, 0.55, 0.1, 1]
PURPLE = [0.5, 0.3, 0.8, 1]
TEAL = [0.1, 0.6, 0.6, 1]
GREEN = [0.2, 0.65, 0.3, 1]
GOLD = [0.95, 0.75, 0.15, 1]
GREY = [0.35, 0.38, 0.45, 1]
RED = [0.85, 0.2, 0.2, 1]
WHITE = [1, 1, 1, 1]


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), anchor_max=None, pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def stretch():
    return rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1))


def canvas_components(screen, order):
    return [{"type": "RectTransform"}, {"type": "Canvas", "renderMode": 0, "sortingOrder": order},
            {"type": "BriskoCanvasScaler", "referenceResolution": [1280, 720]}, {"type": "GraphicRaycaster"},
            {"type": "CanvasGroup", "alpha": 1, "interactable": True}] + ([screen] if screen else [])


def fade_in(screen):
    """A tween screen's show: the page fades in over a quarter second, in real time."""
    screen["showTween"] = "."
    return [{"type": "TweenGroupAlpha", "from": 0, "to": 1, "duration": 0.25, "ignoreTimeScale": True,
             "mode": 1}, {"type": "TweenSet", "tweens": ["."]}]


def text(name, label, size, r, colour=WHITE, align=4):
    return {"name": name, "components": [r, {"type": "Text", "text": label, "fontSize": size, "alignment": align,
                                             "color": colour}]}


def image(name, colour, r, children=None):
    node = {"name": name, "components": [r, {"type": "UIImage", "color": colour}]}
    if children:
        node["children"] = children
    return node


def button(path, name, label, r, colour, size=36, extra=None):
    node = {"name": name, "components": [r, {"type": "UIImage", "color": colour},
                                         {"type": "Button", "targetGraphic": path}],
            "children": [text("Label", label, size, stretch())]}
    node["children"] += extra or []
    return node


def background():
    return image("Background", BG, stretch())


def title(label):
    return text("Title", label, 60, rect((0.5, 1), (0, -70), (900, 90)))


def back_button(path="Back"):
    return button(path, "Back", "t9n:common.back", rect((0, 1), (100, -60), (160, 76)), GREY, 34)


# --- Main menu --------------------------------------------------------------------------------
def front_screen():
    tabs = [
        button("Tabs/Play", "Play", "t9n:menu.play", rect((0.5, 0.5), (0, -20), (340, 120)), ORANGE, 58),
        button("Tabs/Missions", "Missions", "t9n:menu.missions", rect((0.5, 0), (-300, 80), (260, 90)), PURPLE, 38),
        button("Tabs/Me", "Me", "t9n:menu.me", rect((0.5, 0), (0, 80), (260, 90)), TEAL, 38),
        button("Tabs/Shop", "Shop", "t9n:menu.shop", rect((0.5, 0), (300, 80), (260, 90)), GREEN, 38),
    ]
    return {"name": "FrontScreen",
            "components": canvas_components({"type": "FrontScreen", "firstSelected": "Tabs/Play"}, 1),
            "children": [
                background(),
                text("Title", "Zorbi Skater", 88, rect((0.5, 1), (0, -120), (900, 120))),
                {"template": "Zorbi/StartScreen/NotificationArea", "name": "NotificationArea"},
                {"name": "Tabs", "components": [stretch()], "children": tabs},
                button("Settings", "Settings", "t9n:menu.settings", rect((1, 1), (-110, -60), (190, 76)), GREY, 32),
                button("Present", "Present", "t9n:menu.present", rect((0, 1), (110, -60), (190, 76)), GOLD, 32),
                notification_dialog(),
            ]}


def notification_dialog():
    d = "NotificationDialog/Dialog/"
    buttons = [button(d + "Buttons/Button%d" % i, "Button%d" % i, "", rect((0.5, 0), (-220 + 220 * i, 60), (200, 70)),
                      [TEAL, GREY, GREY][i], 30) for i in range(3)]
    dialog = image("Dialog", PANEL, rect((0.5, 0.5), (0, 0), (760, 440)), [
        {"name": "Header", "components": [rect((0.5, 1), (0, -50), (700, 70))], "children": [
            text("HeaderText", "", 44, stretch())]},
        {"name": "Body", "components": [rect((0.5, 0.5), (0, 10), (700, 200))], "children": [
            text("Text", "", 30, stretch()),
            {"name": "Image", "components": [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1))]}]},
        {"name": "Buttons", "components": [stretch()], "children": buttons}])
    return {"name": "NotificationDialog", "components": [stretch(), {"type": "UIImage", "color": [0, 0, 0, 0.6]},
                                                        {"type": "NotificationPopup"}], "children": [dialog]}


# --- Me: the customisation tabs ---------------------------------------------------------------
def me_screen():
    tabs = []
    for i, tab in enumerate(["Costumes", "Boards", "Boosts"]):
        plate = image("Selected", WHITE, rect((0.5, 0), (0, 4), (200, 8)))
        tabs.append(button("Tabs/" + tab, tab, "t9n:mescreen.tab." + tab.lower(),
                           rect((0.5, 1), (-230 + 230 * i, -50), (210, 64)), TEAL, 32, [plate]))
    bar = {"name": "Tabs", "components": canvas_components(None, 5)[:4] + [], "children": tabs}
    back = {"name": "Back", "components": canvas_components(None, 5)[:4] + [], "children": [
        button("Back/Button", "Button", "t9n:common.back", rect((0, 1), (100, -50), (160, 64)), GREY, 32)]}
    return {"name": "Me", "components": [{"type": "MeScreen", "defaultScreen": 0}],
            "children": [
                {"template": "Zorbi/Shop/CostumeScreen", "name": "Costumes"},
                {"template": "Zorbi/Shop/BoardScreen", "name": "Boards"},
                {"template": "Zorbi/Shop/BoostScreen", "name": "Boosts"},
                bar, back]}


# --- Settings, credits, more games -----------------------------------------------------------
def toggle(path, name, label, r):
    # The switch's graphic, shown while it is on (muted).
    muted = text("Muted", "t9n:settings.off", 30, rect((1, 0.5), (-60, 0), (100, 44)), RED)
    return {"name": name, "components": [r, {"type": "UIImage", "color": PANEL},
                                         {"type": "Toggle", "targetGraphic": path, "graphic": path + "/Muted",
                                          "isOn": False}],
            "children": [text("Label", label, 36, rect((0, 0), (24, 0), (-140, 0), anchor_max=(1, 1), pivot=(0, 0.5)),
                              align=3), muted]}


def settings_screen():
    g = "Grid/"
    note = image("Note", PANEL, rect((0.5, 0), (0, -40), (520, 60)),
                 [text("Text", "", 26, stretch())])
    grid = {"name": "Grid", "components": [rect((0.5, 0.5), (0, -20), (560, 460))], "children": [
        {"name": "Audio", "components": [rect((0.5, 1), (0, -60), (560, 120))], "children": [
            toggle(g + "Audio/Sound", "Sound", "t9n:settings.sound", rect((0, 0.5), (135, 0), (270, 90))),
            toggle(g + "Audio/Music", "Music", "t9n:settings.music", rect((1, 0.5), (-135, 0), (270, 90)))]},
        button(g + "RestorePurchases", "RestorePurchases", "t9n:settings.restorepurchases",
               rect((0.5, 1), (0, -190), (560, 84)), TEAL, 34, [note]),
        button(g + "Credits", "Credits", "t9n:settings.credits", rect((0, 1), (135, -330), (270, 84)), PURPLE, 34),
        button(g + "MoreGames", "MoreGames", "t9n:settings.moregames", rect((1, 1), (-135, -330), (270, 84)), ORANGE, 34),
    ]}
    version = {"name": "Version", "components": [rect((1, 0), (-160, 40), (300, 40))], "children": [
        {"name": "Outline", "components": [stretch()], "children": [text("Text", "", 24, stretch(), align=5)]}]}
    return {"name": "Settings", "components": canvas_components({"type": "SettingsScreen"}, 1),
            "children": [background(), title("t9n:settings.title"), grid,
                         text("AdsRemoved", "t9n:settings.adsremoved", 28, rect((0.5, 0), (0, 50), (700, 40)), GOLD),
                         version, back_button()]}


CREDITS = """Created By
Zorbi Studio

Producers
The Zorbi Team

Game Director
The Zorbi Team

Technical Director
The Zorbi Team

Music
Brisko Games Sound

Brisko Games
Thanks for playing!"""


def credits_screen():
    body = {"name": "Text (1)", "components": [rect((0.5, 0.5), (0, -40), (900, 560))], "children": [
        text("Credits", CREDITS, 26, stretch(), align=1)]}
    screen = {"type": "CreditsScreen"}
    return {"name": "Credits", "components": canvas_components(screen, 1) + fade_in(screen),
            "children": [background(), title("t9n:settings.credits"), body, back_button()]}


def brisko_screen():
    c = "Scroll View/Viewport/Content/"
    games = [button(c + code, code, "t9n:moregames." + code.lower(),
                    rect((0.5, 1), (-300 + 300 * i, -110), (260, 180)), colour, 34)
             for i, (code, colour) in enumerate([("PM", ORANGE), ("DX", PURPLE), ("GS", GREEN)])]
    view = {"name": "Scroll View", "components": [rect((0.5, 0.5), (0, 20), (940, 240))], "children": [
        {"name": "Viewport", "components": [stretch()], "children": [
            {"name": "Content", "components": [stretch()], "children": games}]}]}
    screen = {"type": "BriskoScreen"}
    return {"name": "Brisko", "components": canvas_components(screen, 1) + fade_in(screen),
            "children": [background(), title("t9n:settings.moregames"), view,
                         button("Twitter", "Twitter", "t9n:moregames.twitter", rect((0.5, 0), (-150, 90), (260, 76)), TEAL, 30),
                         button("Facebook", "Facebook", "t9n:moregames.facebook", rect((0.5, 0), (150, 90), (260, 76)), TEAL, 30),
                         back_button()]}


def present_screen():
    label = {"name": "PrizeLabel", "components": [rect((0.5, 0.5), (0, -170), (420, 90))], "children": [
        text("Amount", "0", 56, rect((0.5, 0.5), (40, 0), (200, 90)), GOLD),
        image("Coin", GOLD, rect((0.5, 0.5), (-110, 0), (64, 64))),
        image("Key", [0.6, 0.8, 1, 1], rect((0.5, 0.5), (-110, 0), (40, 70)))]}
    label["active"] = False
    return {"name": "Present", "components": canvas_components({"type": "PresentScreen", "firstSelected": "Gift"}, 1),
            "children": [background(), title("t9n:present.title"),
                         button("Gift", "Gift", "t9n:present.open", rect((0.5, 0.5), (0, 40), (300, 240)), GOLD, 40),
                         label, back_button()]}


# --- The front-end root -------------------------------------------------------------------------
def front_end():
    home = {"name": "Home", "components": [{"type": "HomeScreen", "defaultScreen": 1, "present": "Home/Front/Present"}],
            "children": [
                {"template": "Zorbi/StartScreen/TitleScreen", "name": "Splash"},
                {"template": "Zorbi/StartScreen/FrontScreen", "name": "Front"},
                {"template": "Zorbi/Missions/MissionScreen", "name": "Missions"},
                {"template": "Zorbi/UI/SettingsScreen", "name": "Settings"},
                {"template": "Zorbi/UI/CreditsScreen", "name": "Credits"},
                {"template": "Zorbi/UI/BriskoScreen", "name": "Brisko"},
                {"template": "Zorbi/UI/PresentScreen", "name": "Present"}]}
    return {"name": "FrontEnd", "components": [{"type": "ScreenManagerMain", "defaultOpenTree": [0, 0]}],
            "children": [
                home,
                {"template": "Zorbi/UI/MeScreen", "name": "Me"},
                {"template": "Zorbi/StartScreen/SocialScreen", "name": "Social"},
                {"template": "Zorbi/Shop/ShopScreen", "name": "Shop"},
                {"template": "Zorbi/Shop/PackScreen", "name": "PackScreen"},
                {"template": "Zorbi/Shop/InsufficientFundsDialog", "name": "InsufficientFunds"},
                {"template": "Zorbi/Shop/ItemPreviewSystem", "name": "ItemPreviewSystem"},
                # The front end's view: clears the screen behind the menus every frame.
                {"name": "Camera", "position": [0, 1.2, -6], "components": [
                    {"type": "Camera", "clearFlags": 1, "backgroundColor": BG, "fieldOfView": 40, "depth": -1}]},
                {"name": "EventSystem", "components": [
                    {"type": "EventSystem"},
                    {"type": "BriskoStandaloneInputModule"}]}]}


write("StartScreen/FrontScreen.prefab.json", front_screen())
write("StartScreen/FrontEnd.prefab.json", front_end())
write("UI/MeScreen.prefab.json", me_screen())
write("UI/SettingsScreen.prefab.json", settings_screen())
write("UI/CreditsScreen.prefab.json", credits_screen())
write("UI/BriskoScreen.prefab.json", brisko_screen())
write("UI/PresentScreen.prefab.json", present_screen())
