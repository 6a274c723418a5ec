#!/usr/bin/env python3
"""Writes the templates of replay sharing: the shared-replay viewer (content/Zorbi/StartScreen/
SocialScreen, the front end's root child "Social"), and the game-over screen's share menu and its
error dialog (content/Zorbi/Level/ShareMenu, ShareErrorDialog). Canvases follow the front end's
1280 x 720 design; labels are translation keys. Run from the repository root; the output is
committed."""
import os, sys

# The front end's generator holds the canvas pieces (files, rects, texts) and the palette.
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "frontend"))
from make_frontend_screens import GREEN, GREY, ORANGE, TEAL, WHITE, rect, stretch, text, write  # noqa: E402

PANEL = [0.18, 0.23, 0.33, 0.96]
DIM = [0, 0, 0, 0.6]


def image(name, colour, r, children=None, active=True):
    node = {"name": name, "components": [r, {"type": "UIImage", "color": colour}]}
    if children:
        node["children"] = children
    if not active:
        node["active"] = False
    return node


def button(path, name, label, r, colour, size=34, label_name="Label"):
    return {"name": name, "components": [r, {"type": "UIImage", "color": colour},
                                         {"type": "Button", "targetGraphic": path}],
            "children": [text(label_name, label, size, stretch())]}


def yes_no(prefix):
    """A question with up to two answers, closed with 1 (Confirm) or 0 (Dismiss)."""
    p = prefix + "Dialog/Options/"
    return [image("Dim", DIM, stretch()),
            image("Dialog", PANEL, rect(size=(760, 380)), [
                text("Text", "", 34, rect(pos=(0, 60), size=(700, 200))),
                {"name": "Options", "components": [stretch()], "children": [
                    button(p + "Confirm", "Confirm", "", rect(pos=(-160, -120), size=(260, 84)), ORANGE, 32, "Text"),
                    button(p + "Dismiss", "Dismiss", "", rect(pos=(160, -120), size=(260, 84)), GREY, 32, "Text")]}])]


def social_screen():
    d = "Loaded/Info/Options/"
    info = {"name": "Info", "components": [stretch()], "children": [
        {"name": "Distance", "components": [rect(pos=(0, 120), size=(520, 100))], "children": [
            text("Text", "", 72, stretch(), ORANGE)]},
        {"name": "Theme", "components": [rect(pos=(0, 30), size=(520, 70))], "children": [
            text("Text", "", 40, stretch())]},
        {"name": "Options", "components": [stretch()], "children": [
            button(d + "ViewReplay", "ViewReplay", "t9n:shared.watchreplay", rect(pos=(0, -80), size=(380, 90)), TEAL),
            button(d + "Challenge", "Challenge", "t9n:shared.raceghost", rect(pos=(0, -190), size=(380, 90)), ORANGE)]}]}
    preview = {"name": "Preview", "position": [0, -50, 0], "children": [
        {"name": "Doll", "template": "Zorbi/Shop/Doll", "position": [-0.2, 0, 6]},
        {"name": "Board", "template": "Zorbi/Shop/Previews/Board", "position": [0.7, 0.6, 5.6],
         "rotation": [0, 60, 0]},
        {"name": "Floor", "position": [0, -0.05, 6],
         "components": [{"type": "BoxCollider", "center": [0, 0, 0], "size": [6, 0.1, 6]}]},
        # The front end has no light of its own: the preview brings one.
        {"name": "Light", "rotation": [40, 150, 0],
         "components": [{"type": "Light", "lightType": 0, "intensity": 1.0}]},
        {"name": "PreviewCamera", "position": [0, 1.0, 2.2],
         "components": [{"type": "Camera", "clearFlags": 2, "fieldOfView": 40, "nearClipPlane": 0.1,
                         "farClipPlane": 50, "depth": 0, "rect": [0, 0, 0.5, 1]}]}]}
    return {"name": "Social",
            "components": [{"type": "RectTransform"}, {"type": "Canvas", "renderMode": 0, "sortingOrder": 2},
                           {"type": "BriskoCanvasScaler", "referenceResolution": [1280, 720]},
                           {"type": "GraphicRaycaster"}, {"type": "CanvasGroup", "alpha": 1, "interactable": True},
                           {"type": "SocialScreen", "costume": "Preview/Doll", "board": "Preview/Board",
                            "firstSelected": d + "ViewReplay"}],
            "children": [
                preview,
                image("Panel", PANEL, rect((0.5, 0), (0, 0), (0, 0), anchor_max=(1, 1))),
                text("Title", "t9n:onlinereplays.sharedreplay", 52, rect((0.75, 1), (0, -70), (600, 80))),
                {"name": "Loading", "components": [rect((0.5, 0), (0, 0), (0, 0), anchor_max=(1, 1))], "children": [
                    image("Dialog", [0, 0, 0, 0.5], rect(size=(540, 160)), [
                        text("Text", "", 34, stretch())])]},
                {"name": "Loaded", "active": False,
                 "components": [rect((0.5, 0), (0, 0), (0, 0), anchor_max=(1, 1))], "children": [info]},
                button("Back", "Back", "t9n:common.back", rect((0, 1), (100, -60), (160, 76)), GREY),
                {"name": "YesNoDialog", "active": False, "components": [stretch(), {"type": "PopupDialog"}],
                 "children": yes_no("YesNoDialog/")},
            ]}


def share_menu():
    p = "Dialog/Options/"
    return {"name": "ShareMenu", "active": False, "components": [stretch(), {"type": "PopupDialog"}], "children": [
        image("Dim", DIM, stretch()),
        image("Dialog", PANEL, rect(size=(620, 420)), [
            text("Title", "t9n:shared.share", 44, rect((0.5, 1), (0, -55), (560, 70))),
            {"name": "Options", "components": [stretch()], "children": [
                button(p + "ShareReplay", "ShareReplay", "t9n:onlinereplays.sharelink", rect(pos=(0, 40), size=(440, 84)),
                       GREEN),
                button(p + "ReplayKit", "ReplayKit", "t9n:onlinereplays.sharerecording",
                       rect(pos=(0, -60), size=(440, 84)), TEAL),
                button(p + "Cancel", "Cancel", "t9n:popup.cancel", rect(pos=(0, -155), size=(300, 70)), GREY, 30)]}])]}


def share_error_dialog():
    return {"name": "ShareError", "active": False, "components": [stretch(), {"type": "PopupDialog"}],
            "children": yes_no("")}


write("StartScreen/SocialScreen.prefab.json", social_screen())
write("Level/ShareMenu.prefab.json", share_menu())
write("Level/ShareErrorDialog.prefab.json", share_error_dialog())
