#!/usr/bin/env python3
"""Writes the front end's menu templates: the front-end root (content/Zorbi/StartScreen/FrontEnd),
the main menu (StartScreen/FrontScreen) and the pages under content/Zorbi/UI (Me, settings,
credits, more games, present, the prize wheel) and the level's photo mode (Level/PhotoMode).
Every canvas is an overlay canvas sized by the game's stepped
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
        compass_button(button("Tabs/Missions", "Missions", "t9n:menu.missions", rect((0.5, 0), (-420, 80), (250, 90)),
                              PURPLE, 36)),
        button("Tabs/PrizeWheel", "PrizeWheel", "t9n:menu.prizewheel", rect((0.5, 0), (-140, 80), (250, 90)), GOLD, 36),
        button("Tabs/Me", "Me", "t9n:menu.me", rect((0.5, 0), (140, 80), (250, 90)), TEAL, 36),
        button("Tabs/Shop", "Shop", "t9n:menu.shop", rect((0.5, 0), (420, 80), (250, 90)), GREEN, 36),
    ]
    return {"name": "FrontScreen",
            "components": canvas_components({"type": "FrontScreen", "firstSelected": "Tabs/Play"}, 1),
            "children": [
                bobbing(text("Title", "Zorbi Skater", 88, rect((0.5, 1), (0, -120), (900, 120)))),
                {"template": "Zorbi/StartScreen/NotificationArea", "name": "NotificationArea"},
                {"name": "Tabs", "components": [stretch()], "children": tabs},
                {"template": "Zorbi/UI/ThemePicker", "name": "ThemePicker"},
                button("Settings", "Settings", "t9n:menu.settings", rect((1, 1), (-110, -60), (190, 76)), GREY, 32),
                wiggling(button("Present", "Present", "t9n:menu.present", rect((0, 1), (110, -60), (190, 76)), GOLD, 32)),
                button("Graphics", "Graphics", "t9n:menu.graphics", rect((1, 1), (-110, -150), (190, 76)), GREY, 32),
                *graphics_menu(),
                notification_dialog(),
            ]}


def compass_button(node):
    """The missions entry shows while the missions service is available, with a red badge of the
    rewards waiting to be collected in its corner (hidden while there are none)."""
    node["components"].append({"type": "CompassButton"})
    badge = image("Counter", RED, rect((1, 1), (-8, -8), (44, 44)), [
        text("Text", "0", 26, stretch())])
    badge["active"] = False
    node["children"].append(badge)
    return node


def bobbing(node):
    """A gentle up-and-down float, forever (real time)."""
    node["components"].append({"type": "TweenPosition", "from": [0, -120, 0], "to": [0, -108, 0], "duration": 1.6,
                               "mode": 3, "ignoreTimeScale": True})
    return node


def wiggling(node):
    """A small rock from side to side that asks to be tapped."""
    node["components"].append({"type": "TweenRotation", "from": [0, 0, -4], "to": [0, 0, 4], "duration": 0.7,
                               "mode": 3, "ignoreTimeScale": True})
    return node


def graphics_menu():
    """The graphics quality slider (0 to 4) over a tap-away area that closes it."""
    s = "GraphicsSlider/Slider/"
    dismiss = {"name": "GraphicsBG", "components": [stretch(), {"type": "UIImage", "color": [0, 0, 0, 0.5]},
                                                     {"type": "Button", "targetGraphic": "GraphicsBG",
                                                      "navigation": {"mode": 0}}]}
    track = {"name": "Slider", "components": [
        rect((0.5, 0.5), (0, -20), (440, 36)), {"type": "UIImage", "color": GREY},
        {"type": "Slider", "targetGraphic": "GraphicsSlider/Slider", "fillRect": s + "Fill",
         "handleRect": s + "Handle", "minValue": 0, "maxValue": 4, "wholeNumbers": True, "value": 4}],
        "children": [image("Fill", TEAL, rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1))),
                     image("Handle", WHITE, rect((1, 0.5), (0, 0), (36, 60)))]}
    menu = image("GraphicsSlider", PANEL, rect((1, 1), (-330, -290), (560, 200)), [
        text("Title", "t9n:graphics.quality", 34, rect((0.5, 1), (0, -34), (520, 50))),
        track,
        text("Low", "t9n:graphics.low", 24, rect((0, 0), (70, 30), (120, 36)), align=3),
        text("High", "t9n:graphics.high", 24, rect((1, 0), (-70, 30), (120, 36)), align=5)])
    dismiss["active"] = False
    menu["active"] = False
    return [dismiss, menu]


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
        # The two switches share the row, whatever its width.
        {"name": "Audio", "components": [rect((0.5, 1), (0, -60), (560, 120)),
                                         {"type": "DynamicGridLayout", "constraint": 0, "constraintCount": 2,
                                          "spacing": [20, 0], "padding": {"left": 0, "right": 0, "top": 15, "bottom": 15}}],
         "children": [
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
                    rect((0, 1), (0, 0), (260, 180)), colour, 34)
             for i, (code, colour) in enumerate([("PM", ORANGE), ("DX", PURPLE), ("GS", GREEN)])]
    content = {"name": "Content", "components": [
        rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
        {"type": "GridLayoutGroup", "cellSize": [260, 180], "spacing": [40, 0], "childAlignment": 4,
         "padding": {"left": 20, "right": 20, "top": 30, "bottom": 30}}], "children": games}
    view = {"name": "Scroll View", "components": [
        rect((0.5, 0.5), (0, 20), (940, 240)),
        {"type": "ScrollRect", "content": "Scroll View/Viewport/Content", "viewport": "Scroll View/Viewport",
         "horizontal": True, "vertical": False, "movementType": 1}], "children": [
        {"name": "Viewport", "components": [stretch(), {"type": "UIImage", "color": [1, 1, 1, 0.02]},
                                             {"type": "Mask"}], "children": [content]}]}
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


# --- The prize wheel -------------------------------------------------------------------------------
# Prize IDs of the two wheels, in layout order, and the enhancement steps: (segment replaced, better ID).
COSTUME_WHEEL = ["CostumeHead", "CostumeTorso", "CostumePart", "CostumeLegs",
                 "CostumeFeet", "CostumePart", "CostumeHead", "CostumeSet"]
COSTUME_STEPS = [(2, "CostumeSet"), (6, "CostumeSet")]
BOARD_WHEEL = ["BoardDeck", "BoardTrucks", "BoardGraphic", "BoardDeck",
               "BoardCombo", "BoardTrucks", "BoardGraphic", "SpecialBoard"]
BOARD_STEPS = [(3, "BoardCombo"), (5, "SpecialBoard")]
PRIZE_IDS = ["CostumeHead", "CostumeTorso", "CostumeLegs", "CostumeFeet", "CostumeSet", "CostumePart",
             "BoardDeck", "BoardTrucks", "BoardGraphic", "BoardCombo", "SpecialBoard"]
PRIZE_COLOURS = {"Costume": [0.3, 0.55, 0.85, 1], "Board": [0.9, 0.45, 0.15, 1], "Special": [0.85, 0.2, 0.6, 1]}
UI_LAYER = 5
WHEEL_RADIUS = 1.8
WHEEL_X = 2.3


def prize_colour(prize_id, index):
    base = PRIZE_COLOURS["Special" if prize_id in ("SpecialBoard", "BoardCombo", "CostumeSet") else
                         "Costume" if prize_id.startswith("Costume") else "Board"]
    shade = 1.0 if index % 2 == 0 else 0.8
    return [base[0] * shade, base[1] * shade, base[2] * shade, 1]


def disc_mesh(sides=48):
    """A flat cylinder one unit across and 0.1 deep (z), its caps drawn from both sides."""
    import math
    verts, normals, uv, colours, tris = [], [], [], [], []
    for z, n in ((-0.05, -1), (0.05, 1)):
        centre = len(verts)
        verts.append([0, 0, z]); normals.append([0, 0, n]); uv.append([0.5, 0.5]); colours.append([1, 1, 1, 1])
        for i in range(sides):
            a = 2 * math.pi * i / sides
            verts.append([0.5 * math.cos(a), 0.5 * math.sin(a), z]); normals.append([0, 0, n])
            uv.append([0.5 + 0.5 * math.cos(a), 0.5 + 0.5 * math.sin(a)]); colours.append([1, 1, 1, 1])
        for i in range(sides):
            a, b = centre + 1 + i, centre + 1 + (i + 1) % sides
            tris += [centre, a, b, centre, b, a]
    return {"vertices": verts, "normals": normals, "uv": uv, "colors": colours, "triangles": tris}


def material(colour):
    return {"shader": "Custom/VertexLit", "color": colour}


def mesh_object(name, mesh, mat, position=(0, 0, 0), scale=(1, 1, 1), rotation=None, extra=None):
    node = {"name": name, "position": list(position), "scale": list(scale),
            "components": [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "materials": [mat]}]
            + (extra or [])}
    if rotation:
        node["rotation"] = list(rotation)
    return node


def wheel_segment(name, prize_id, index, active=True):
    # Fanned out about its pivot, the wheel's centre; the label is mirrored back, since the item
    # canvas is turned so that the segment under the arm is floor(progression).
    label = {"name": "Label", "scale": [-1, 1, 1], "components": [
        rect((0.5, 0.5), (0, 0), (150, 60)),
        {"type": "Text", "text": "t9n:prize." + prize_id.lower(), "fontSize": 18, "alignment": 4, "color": WHITE}]}
    glow = image("SelectedGlow", [1, 1, 0.6, 0.55], stretch())
    glow["active"] = False
    node = {"name": name, "components": [
        rect((0.5, 0.5), (0, 0), (90, 95), pivot=(0.5, -0.85)),
        {"type": "UIImage", "color": prize_colour(prize_id, index)},
        {"type": "PrizeWheelItem", "ID": prize_id}],
        "children": [{"name": "Root", "components": [stretch()], "children": [glow, label]}]}
    if not active:
        node["active"] = False
    return node


def prize_wheel(name, x, prizes, steps):
    items = [wheel_segment("Item%d" % i, p, i) for i, p in enumerate(prizes)]
    better = [wheel_segment("Better%d" % k, better_id, slot, active=False) for k, (slot, better_id) in enumerate(steps)]
    # An enhanced segment takes the place of the one it replaces, so the layout order stays.
    segments = []
    for i, item in enumerate(items):
        segments.append(item)
        segments += [better[k] for k, (slot, _) in enumerate(steps) if slot == i]
    canvas = {"name": "Canvas", "position": [0, 0, -0.07], "rotation": [0, 180, 0], "scale": [0.01, 0.01, 0.01],
              "components": [rect((0.5, 0.5), (0, 0), (400, 400)),
                             {"type": "Canvas", "renderMode": 2, "worldCamera": "Stage/StageCamera", "sortingOrder": 0}],
              "children": segments}
    wheel = {"name": "Wheel", "components": [{"type": "PrizeWheelHelper"}], "children": [
        mesh_object("Disc", "Zorbi/UI/PrizeWheel/Disc", "Zorbi/UI/PrizeWheel/Rim",
                    scale=(2 * WHEEL_RADIUS + 0.2, 2 * WHEEL_RADIUS + 0.2, 1),
                    extra=[{"type": "BoxCollider", "size": [1, 1, 0.2]}]),
        mesh_object("Rod", "Zorbi/Shop/Meshes/Box", "Zorbi/UI/PrizeWheel/Rod", position=(0, 0, -0.09),
                    scale=(0.04, 2 * WHEEL_RADIUS, 0.04)),
        canvas,
        mesh_object("Hub", "Zorbi/UI/PrizeWheel/Disc", "Zorbi/UI/PrizeWheel/Arm", position=(0, 0, -0.12),
                    scale=(0.45, 0.45, 1))]}
    for node in wheel["children"]:
        node["layer"] = UI_LAYER
    arm = {"name": "Arm", "position": [0, WHEEL_RADIUS + 0.15, -0.2], "children": [
        mesh_object("Pointer", "Zorbi/Shop/Meshes/Box", "Zorbi/UI/PrizeWheel/Arm", position=(0, -0.15, 0),
                    rotation=(0, 0, 45), scale=(0.3, 0.3, 0.1))]}
    steps_field = [{"add": ["Stage/%s/Wheel/Canvas/Better%d" % (name, k)],
                    "remove": ["Stage/%s/Wheel/Canvas/Item%d" % (name, slot)]} for k, (slot, _) in enumerate(steps)]
    wiggle = [{"time": 0, "value": 0, "inTangent": 0, "outTangent": -60},
              {"time": 0.25, "value": -12, "inTangent": 0, "outTangent": 0},
              {"time": 1, "value": 0, "inTangent": 16, "outTangent": 0}]
    return {"name": name, "position": [x, 0, 0], "components": [
        {"type": "PrizeWheel", "wheelCastMask": 1 << UI_LAYER, "spinDampTime": 1.1, "armWiggleCurve": wiggle,
         "tickSound": "Common/Audio/Sfx/UI_Click_1"}],
            "children": [wheel, arm, {"name": "Enhancement",
                                      "components": [{"type": "PrizeWheelEnhancementManager", "steps": steps_field}]}]}


def camera_clip(position):
    return {"length": 0.1, "curves": [{"path": "StageCamera", "property": "localPosition", "keys": [
        {"time": 0, "value": list(position)}, {"time": 0.1, "value": list(position)}]}]}


def stage_controller():
    """The stage camera: both wheels in view, or close on the chosen one. Every trigger is taken,
    also towards the state shown, so none waits to undo a later move."""
    clip = "Zorbi/UI/PrizeWheel/"
    triggers = ["Normal"] + [w + s for w in ("CostumeWheel", "BoardWheel") for s in ("Normal", "Prespin", "Spinning")]
    to_state = {"Normal": "Normal"}
    for w in ("CostumeWheel", "BoardWheel"):
        to_state[w + "Normal"] = "Normal"
        to_state[w + "Prespin"] = w
        to_state[w + "Spinning"] = w
    return {"parameters": [{"name": t, "type": "trigger"} for t in triggers],
            "layers": [{"name": "Base Layer", "defaultState": "Normal",
                        "states": [{"name": "Normal", "clip": clip + "CameraNormal"},
                                   {"name": "CostumeWheel", "clip": clip + "CameraCostume"},
                                   {"name": "BoardWheel", "clip": clip + "CameraBoard"}],
                        "anyStateTransitions": [{"to": to_state[t], "duration": 0.4, "canTransitionToSelf": True,
                                                 "conditions": [{"parameter": t, "mode": "if"}]} for t in triggers]}]}


def price_button(path, name, label, x, colour):
    content = {"name": "BG", "components": [rect((0.5, 0), (0, 40), (200, 56))], "children": [
        {"name": "Content", "components": [stretch()], "children": [
            image("Coin", GOLD, rect((0, 0.5), (30, 0), (40, 40))),
            text("Text", "0", 40, rect((0.5, 0.5), (20, 0), (150, 56)))]}]}
    btn = {"name": "Button", "components": [stretch(), {"type": "UIImage", "color": colour},
                                            {"type": "Button", "targetGraphic": path + "/Button"},
                                            {"type": "DimButtonHierarchy", "images": [path + "/Button/BG/Content/Coin"]}],
           "children": [text("Label", label, 32, rect((0.5, 1), (0, -34), (280, 50))), content]}
    return {"name": name, "components": [rect((0.5, 0), (x, 90), (300, 130))], "children": [btn]}


def prize_popup():
    d = "PrizePopup/Dialog/"
    dialog = image("Dialog", PANEL, rect((0.5, 0.5), (0, 0), (640, 560)), [
        image("Frame", GOLD, rect((0.5, 1), (0, -4), (640, 8))),
        text("Context", "t9n:prizewheel.won", 40, rect((0.5, 1), (0, -50), (600, 60)), GOLD),
        {"name": "Picture", "components": [rect((0.5, 0.5), (0, 40), (280, 280)), {"type": "RawImage"}]},
        text("Name", "", 36, rect((0.5, 0), (0, 150), (600, 50))),
        button(d + "Equip", "Equip", "t9n:prizewheel.equip", rect((0.5, 0), (-150, 60), (260, 76)), GREEN, 32),
        button(d + "Close", "Close", "t9n:prizewheel.keep", rect((0.5, 0), (150, 60), (260, 76)), GREY, 32)])
    # The popup rises into place from below, and its headline and frame share one colour.
    dialog["components"] += [
        {"type": "TweenUIPivot", "fromPivot": [0.5, 1.4], "toPivot": [0.5, 0.5], "duration": 0.3, "ignoreTimeScale": True,
         "resetOnDisable": True},
        {"type": "ColorGraphicGroup", "color": GOLD, "elements": [d + "Context", d + "Frame"]}]
    popup = {"name": "PrizePopup", "active": False,
             "components": canvas_components(None, 12)[:4]
             + [{"type": "CanvasGroup", "alpha": 1, "interactable": True, "ignoreParentGroups": True},
                {"type": "UIImage", "color": [0, 0, 0, 0.6]},
                {"type": "ItemPrizeDisplay", "firstSelected": d + "Equip"}],
             "children": [dialog]}
    return popup


def prize_wheel_screen():
    """The two wheels on their own stage (far from everything else, with its own camera), and the
    three state overlays. The same template serves the front end and the level."""
    write("UI/PrizeWheel/Disc.json", disc_mesh())
    write("UI/PrizeWheel/Rim.json", material([0.95, 0.95, 0.9, 1]))
    write("UI/PrizeWheel/Rod.json", material([0.25, 0.25, 0.3, 1]))
    write("UI/PrizeWheel/Arm.json", material([0.85, 0.15, 0.15, 1]))
    write("UI/PrizeWheel/CameraNormal.json", camera_clip((0, -0.3, -10)))
    write("UI/PrizeWheel/CameraCostume.json", camera_clip((-WHEEL_X, 0.3, -6.2)))
    write("UI/PrizeWheel/CameraBoard.json", camera_clip((WHEEL_X, 0.3, -6.2)))
    write("UI/PrizeWheel/StageCamera.json", stage_controller())
    n = "Normal/"
    normal = {"name": "Normal", "components": canvas_components(None, 2)[:4], "children": [
        title("t9n:prizewheel.title"),
        price_button(n + "SpinCostume", "SpinCostume", "t9n:prizewheel.costumewheel", -WHEEL_X * 135, TEAL),
        price_button(n + "SpinBoard", "SpinBoard", "t9n:prizewheel.boardwheel", WHEEL_X * 135, ORANGE),
        button(n + "Back", "Back", "t9n:common.back", rect((0, 1), (100, -60), (160, 76)), GREY, 34)]}
    p = "Prespin/"
    hint = text("Hint", "t9n:prizewheel.flick", 40, rect((0.5, 1), (0, -60), (900, 60)))
    hint["components"] += [{"type": "IgnoreLayout"},
                           {"type": "TweenColor", "from": WHITE, "to": GOLD, "duration": 0.8, "mode": 3,
                            "ignoreTimeScale": True}]
    badge = image("EnhanceBadge", RED, rect((0.5, 0), (405, 112), (30, 30)))
    badge["components"].append({"type": "IgnoreLayout"})
    prespin = {"name": "Prespin", "active": False, "components": canvas_components(None, 2)[:4] + [
        {"type": "HorizontalLayoutGroup", "childAlignment": 7, "spacing": 40, "childControlWidth": False,
         "childControlHeight": False, "childForceExpandWidth": False, "childForceExpandHeight": False,
         "padding": {"left": 0, "right": 0, "top": 0, "bottom": 30}},
        {"type": "MatchEnabledManager", "activeListeners": [
            {"name": "Video badge", "target": "Prespin/Enhance", "listeners": ["Prespin/EnhanceBadge"]}]}],
        "children": [
        hint,
        button(p + "Cancel", "Cancel", "t9n:prizewheel.cancel", rect((0.5, 0), (0, 0), (200, 90)), GREY, 32),
        button(p + "Spin", "Spin", "t9n:prizewheel.spin", rect((0.5, 0), (0, 0), (260, 90)), GREEN, 40),
        button(p + "Enhance", "Enhance", "t9n:prizewheel.enhance", rect((0.5, 0), (0, 0), (280, 90)), PURPLE, 30),
        badge]}
    tabs = []
    for prize_id in PRIZE_IDS:
        tab = text(prize_id, "t9n:prize." + prize_id.lower(), 44, stretch(), GOLD)
        tab["active"] = False
        tabs.append(tab)
    spinning = {"name": "Spinning", "active": False, "components": canvas_components(None, 2)[:4], "children": [
        {"name": "PrizePreviewTab", "components": [
            rect((0.5, 1), (0, -70), (600, 80)), {"type": "UIImage", "color": PANEL},
            {"type": "TweenScale", "from": [1.25, 1.25, 1], "to": [1, 1, 1], "duration": 0.15, "ignoreTimeScale": True}],
         "children": tabs}]}
    stage = {"name": "Stage", "active": False, "position": [0, -400, 0],
             "components": [{"type": "Animator", "controller": "Zorbi/UI/PrizeWheel/StageCamera"}],
             "children": [
                 {"name": "StageCamera", "position": [0, -0.3, -10], "components": [
                     {"type": "Camera", "clearFlags": 1, "backgroundColor": BG, "fieldOfView": 40, "depth": 5}]},
                 prize_wheel("CostumeWheel", -WHEEL_X, COSTUME_WHEEL, COSTUME_STEPS),
                 prize_wheel("BoardWheel", WHEEL_X, BOARD_WHEEL, BOARD_STEPS)]}
    return {"name": "PrizeWheel", "components": [
        {"type": "PrizeWheelScreen", "prizeWheelRootObj": "Stage", "firstSelected": n + "SpinCostume/Button"},
        {"type": "CanvasGroup", "alpha": 1, "interactable": True}],
        "children": [normal, prespin, spinning, prize_popup(), stage]}


# --- Photo mode (the level) ---------------------------------------------------------------------
def photo_mode():
    """The photo screen over the orbit rig. The rig is the screen's sibling: the screen is an
    overlay canvas, whose scaled transform must not carry a world-space camera rig."""
    preview = {"name": "Rect", "components": [rect((0, 0), (-60, -30), (-340, -200), anchor_max=(1, 1))], "children": [
        {"name": "Flash", "active": False, "components": [stretch(), {"type": "UIImage", "color": WHITE}],
         "children": [{"name": "Photo", "components": [
             rect((0, 0), (0, 0), (-16, -16), anchor_max=(1, 1)), {"type": "RawImage"},
             {"type": "RawImagePreserveAspect"}]}]}]}
    # References are paths from the template's root, the plain object above the screen.
    b = "ScreenshotScreen/Buttons/"
    buttons = {"name": "Buttons", "components": [rect((1, 0.5), (-100, 0), (180, 420))], "children": [
        button(b + "Camera", "Camera", "t9n:photo.camera", rect((0.5, 0.5), (0, 60), (170, 120)), ORANGE, 30),
        button(b + "Share", "Share", "t9n:photo.share", rect((0.5, 0.5), (0, 60), (170, 100)), TEAL, 30),
        button(b + "Discard", "Discard", "t9n:photo.discard", rect((0.5, 0.5), (0, -80), (170, 90)), GREY, 30)]}
    # Share and discard show only while a picture is reviewed.
    for node in buttons["children"][1:]:
        node["active"] = False
    slow = button("ScreenshotScreen/Slow", "Slow", "t9n:photo.slow", rect((1, 0), (-100, 60), (170, 80)), PURPLE, 28)
    slow["components"].append({"type": "TimeControlButton", "direction": 0})
    screen = {"name": "ScreenshotScreen", "active": False,
              "components": canvas_components({"type": "ScreenshotScreen", "screenshotSystem": "PhotoRig",
                                               "firstSelected": b + "Camera"}, 9),
              "children": [preview, buttons, slow,
                           button("ScreenshotScreen/Back", "Back", "t9n:common.back", rect((0, 1), (100, -60), (160, 76)), GREY, 34)]}
    # The overlay drawn into every photo: the game's name in a corner, and the (hidden) recording mark.
    overlay = {"name": "Canvas", "active": False, "components": [
        {"type": "RectTransform"},
        {"type": "Canvas", "renderMode": 1, "worldCamera": "PhotoRig/OrthoCamera", "planeDistance": 1, "sortingOrder": 0},
        {"type": "BriskoCanvasScaler", "referenceResolution": [1024, 1024]}],
        "children": [text("Watermark", "Zorbi Skater", 44, rect((1, 0), (-170, 40), (320, 60)), WHITE, align=5),
                     image("Recording", RED, rect((0, 1), (40, -40), (28, 28)))]}
    overlay["children"][1]["components"].append({"type": "RecordingIndicator"})
    rig = {"name": "PhotoRig", "components": [
        {"type": "ScreenShotCameraController", "collisionMask": 1 | (1 << 8) | (1 << 9) | (1 << 16)}],
        "children": [
            {"name": "Pivot", "children": [{"name": "Camera", "components": [
                {"type": "Camera", "clearFlags": 0, "fieldOfView": 50,
                 "depth": 10}]}]},
            {"name": "OrthoCamera", "active": False, "components": [
                {"type": "Camera", "clearFlags": 2, "orthographic": True, "orthographicSize": 5, "depth": 11}],
             "children": [overlay]},
            {"name": "Sound", "components": [
                {"type": "AudioSource", "clip": "Common/Audio/Sfx/UI_Click_1", "playOnAwake": False,
                 "spatialBlend": 0}]}]}
    return {"name": "PhotoMode", "children": [screen, rig]}


# --- The front end's stage ----------------------------------------------------------------------
PLATE_SPOTS = {"Splash": (-2.4, -4, 0), "Home": (-2.4, 0, 0), "Costume": (-9, 0, 0), "Wheel": (-2.4, 5, 0)}


def position_clip(path, position):
    return {"length": 0.1, "curves": [{"path": path, "property": "localPosition", "keys": [
        {"time": 0, "value": list(position)}, {"time": 0.1, "value": list(position)}]}]}


def any_state_controller(states, triggers, first, clip_folder, duration):
    """A controller whose triggers cross-fade to the state each names. A trigger for the state
    already shown is taken too (a fade to itself), so none is left waiting to fire later."""
    return {"parameters": [{"name": t, "type": "trigger"} for t in triggers],
            "layers": [{"name": "Base Layer", "defaultState": first,
                        "states": [{"name": st, "clip": clip_folder + st} for st in states],
                        "anyStateTransitions": [{"to": to, "duration": duration, "canTransitionToSelf": True,
                                                 "conditions": [{"parameter": t, "mode": "if"}]}
                                                for t, to in triggers.items()]}]}


def front_stage():
    """The plate with the preview rider and board, moved between the menu's locations, and the
    camera that settles into place once the menu first shows."""
    folder = "Zorbi/StartScreen/Stage/"
    for spot, pos in PLATE_SPOTS.items():
        write("StartScreen/Stage/" + spot + ".json", position_clip("Plate", pos))
    write("StartScreen/Stage/CameraSplash.json", position_clip("Main Camera", (0, 1.2, -7.5)))
    write("StartScreen/Stage/CameraHome.json", position_clip("Main Camera", (0, 1.2, -6)))
    write("StartScreen/Stage/Plates.json", any_state_controller(
        list(PLATE_SPOTS), {"FromSplash": "Home", "ToHome": "Home", "FromWheel": "Home", "ToCostume": "Costume",
                            "ToWheel": "Wheel"}, "Splash", folder, 0.5))
    write("StartScreen/Stage/CameraMove.json", any_state_controller(
        ["CameraSplash", "CameraHome"], {"Move": "CameraHome"}, "CameraSplash", folder, 0.8))
    # The player turns the plate, rider and board together, by dragging anywhere on it: the
    # collider is the disc's top.
    plate = {"name": "Plate", "position": list(PLATE_SPOTS["Splash"]), "components": [
        {"type": "BoxCollider", "size": [2.2, 0.1, 2.2], "center": [0, -0.05, 0]},
        {"type": "Pivot", "horizontal": True, "vertical": False, "speed": 60, "dampTime": 0.5}], "children": [
        mesh_object("Disc", "Zorbi/UI/PrizeWheel/Disc", "Zorbi/UI/PrizeWheel/Rod", position=(0, -0.05, 0),
                    rotation=(90, 0, 0), scale=(2.2, 2.2, 1)),
        {"template": "Zorbi/Shop/Doll", "name": "Rider", "position": [0, 0, 0], "rotation": [0, 160, 0]},
        {"template": "Zorbi/Shop/Previews/Board", "name": "Board", "position": [0.55, 0, 0.6],
         "rotation": [0, 70, 0]},
        {"name": "RiderTap", "position": [0, 0.9, 0], "components": [
            {"type": "BoxCollider", "size": [0.8, 1.9, 0.6]}, {"type": "ClickableObject"}]}]}
    return [{"name": "Sun", "rotation": [40, 30, 0], "components": [{"type": "Light", "lightType": 0, "intensity": 1.1}]},
            {"name": "Stage", "components": [
        {"type": "Animator", "controller": folder + "Plates"},
        {"type": "PlateAnimatorController", "animator": "Stage", "cameraAnimator": "CameraRig"}],
        "children": [plate]},
        {"name": "CameraRig", "components": [{"type": "Animator", "controller": folder + "CameraMove"}],
         "children": [{"name": "Main Camera", "position": [0, 1.2, -7.5], "components": [
             # Depth only: the home stage's own camera draws the sky and the town behind.
             {"type": "Camera", "clearFlags": 2, "backgroundColor": BG, "fieldOfView": 40, "depth": -1},
             {"type": "PhysicsRaycaster"}]}]}]


def global_ui():
    # Over every screen: the black fade the home scene opens with, a white flash, and the
    # "loading" dots.
    full = {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
    hidden = {"type": "CanvasGroup", "alpha": 0, "interactable": False, "blocksRaycasts": False}
    fader = {"name": "Fader", "components": [
        full, {"type": "UIImage", "color": [0, 0, 0, 1]}, hidden,
        {"type": "TweenGroupAlpha", "from": 0, "to": 1, "duration": 0.5, "ignoreTimeScale": True},
        {"type": "TweenSet", "tweens": ["Fader"], "disableOnHide": True}, {"type": "UIFader"}]}
    flash = {"name": "Flash", "components": [
        full, {"type": "UIImage", "color": [1, 1, 1, 1]}, hidden,
        {"type": "UIFlash", "image": "Flash", "group": "Flash", "time": 0.3}]}
    loading = {"name": "Loading", "active": False, "components": [
        {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-90, 50],
         "sizeDelta": [160, 60]},
        {"type": "Text", "text": "...", "fontSize": 40, "alignment": 4, "color": [1, 1, 1, 1]}]}
    return {"name": "GlobalUI", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "renderMode": 0, "sortingOrder": 90},
        {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1280, 720], "matchWidthOrHeight": 1},
        {"type": "GlobalUI", "fadeOnStart": True, "fader": "Fader", "loading": "Loading"}],
        "children": [fader, flash, loading]}


# --- The front-end root -------------------------------------------------------------------------
def front_end():
    home = {"name": "Home", "components": [{"type": "HomeScreen", "defaultScreen": 1, "present": "Home/Front/Present",
                                            "boardPreview": "Stage/Plate/Board", "costume": "Stage/Plate/Rider",
                                            "previewTap": "Stage/Plate/RiderTap"}],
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
                {"template": "Zorbi/UI/PrizeWheelScreen", "name": "PrizeWheel"},
                {"template": "Zorbi/StartScreen/SocialScreen", "name": "Social"},
                {"template": "Zorbi/Shop/ShopScreen", "name": "Shop"},
                {"template": "Zorbi/Shop/PackScreen", "name": "PackScreen"},
                {"template": "Zorbi/Shop/InsufficientFundsDialog", "name": "InsufficientFunds"},
                {"template": "Zorbi/Shop/ItemPreviewSystem", "name": "ItemPreviewSystem"},
                # The stage and the front end's view, which clears the screen behind the menus.
                *front_stage(),
                # Touches first, so a finger (and the mouse, which is one) always goes through
                # the touch module; keys and pads through the standalone module, which the
                # gamepad layer makes ask for the input while one is in use.
                {"name": "EventSystem", "components": [
                    {"type": "EventSystem"},
                    {"type": "BriskoTouchInputModule"},
                    {"type": "BriskoStandaloneInputModule"}]}]}


if __name__ == "__main__":
    write("StartScreen/FrontScreen.prefab.json", front_screen())
    write("StartScreen/FrontEnd.prefab.json", front_end())
    write("UI/MeScreen.prefab.json", me_screen())
    write("UI/SettingsScreen.prefab.json", settings_screen())
    write("UI/CreditsScreen.prefab.json", credits_screen())
    write("UI/BriskoScreen.prefab.json", brisko_screen())
    write("UI/PresentScreen.prefab.json", present_screen())
    write("UI/PrizeWheelScreen.prefab.json", prize_wheel_screen())
    write("Level/PhotoMode.prefab.json", photo_mode())
    write("UI/GlobalUI.prefab.json", global_ui())
