#!/usr/bin/env python3
"""Writes the animatic a new player sees before the splash: the scene "Animatic"
(content/Scenes/Animatic.scene.json) and its templates (content/Zorbi/Animatic/: Animatic,
Rider, Board) with the camera's, the ride's and the title card's moves
(content/Zorbi/Animatic/Moves/). Three seconds of one shot: the camera swoops from high over the
home stage's town down beside the road as the rider rolls past the title models on his board,
and the game's title card opens over the last second. Built from the home stage's town,
skyline, clouds and title models and the cinematic's posed rider. Run from the repository root;
the output is committed."""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "frontend"))
from make_frontend_screens import rect, write  # noqa: E402

# The start-of-run cinematic's generator: its camera aim and its posed rider and board.
_spec = importlib.util.spec_from_file_location("make_intro", os.path.join(HERE, "..", "intro", "make-intro.py"))
intro = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(intro)

FOLDER = "Zorbi/Animatic/"
HOME = "Zorbi/StartScreen/Home/"
STREET = "Common/Meshes/Street/"
MAT = "Common/Materials/Street"
# The theme a new profile starts with (theme 1).
THEME = "LA"
SKY = [0.45, 0.68, 0.95, 1]
# The shot lasts as long as the animatic waits before it moves on to the splash (3 s).
LENGTH = 3.0
# The rider rolls along +x, across the screen, at this speed (m/s) from RIDE_FROM.
RIDE_SPEED = 4.5
RIDE_FROM = -8.0
RIDE_Z = -0.6
# The board's wheels on the road and the rider's feet on the deck (the default trucks' half
# height, and the deck's height on top).
BOARD_Y = 0.0
RIDER_Y = 0.11


def ride_at(t):
    return [RIDE_FROM + RIDE_SPEED * t, 0.0, RIDE_Z]


def box(name, mesh, position, scale):
    return {"name": name, "position": position, "scale": scale,
            "components": [{"type": "MeshFilter", "mesh": STREET + mesh}, {"type": "MeshRenderer", "materials": [MAT]}]}


def move(name, curves):
    write("Animatic/Moves/%s.json" % name, {"length": LENGTH, "loop": False, "curves": curves})
    write("Animatic/Moves/%sController.json" % name,
          {"layers": [{"name": "Base Layer", "states": [{"name": name, "clip": FOLDER + "Moves/" + name}]}]})
    return FOLDER + "Moves/%sController" % name


def camera():
    """High over the town at first, sinking and swinging round to end low beside the road,
    the rider rolling into the frame towards the title models."""
    stops = [(0.0, [-16.0, 11.0, -20.0]), (1.4, [-7.0, 4.5, -12.0]), (LENGTH, [1.5, 1.4, -6.0])]
    aim = lambda t: [ride_at(t)[0] + 2.5 - t * 0.5, 0.9 + max(0.0, 2.2 - t) * 1.5, RIDE_Z + 3.0 - t]
    rotations = [(t, intro.look(p, aim(t))) for t, p in stops]
    controller = move("Camera", [
        {"path": "", "property": "localPosition", "interpolation": "smooth", "keys": intro.keys(stops)},
        {"path": "", "property": "localRotation", "interpolation": "smooth", "keys": intro.keys(rotations, True)}])
    return {"name": "Camera", "position": stops[0][1], "rotation": rotations[0][1], "components": [
        {"type": "Camera", "clearFlags": 1, "backgroundColor": SKY, "fieldOfView": 50, "nearClipPlane": 0.1,
         "farClipPlane": 300},
        {"type": "Animator", "controller": controller}]}


def rider():
    """The cinematic's posed rider in the default outfit with the first character's face, on
    the default board: the player has no profile yet, so nothing of his is put on. Rider and
    board are templates of their own (their bones and parts are found from their own roots)."""
    doll = intro.rider_template()
    doll["components"] = []

    def show_face(node):
        if node.get("name") in ("Face_Kit", "Smile_Kit"):
            node["active"] = True
        for child in node.get("children", []):
            show_face(child)

    show_face(doll)
    write("Animatic/Rider.prefab.json", doll)
    board = intro.board_template()
    board["components"] = []
    write("Animatic/Board.prefab.json", board)
    controller = move("Ride", [{"path": "", "property": "localPosition",
                                "keys": intro.keys([(0, ride_at(0)), (LENGTH, ride_at(LENGTH))])}])
    return {"name": "Ride", "position": ride_at(0), "rotation": [0, 90, 0],
            "components": [{"type": "Animator", "controller": controller}], "children": [
                {"name": "Board", "template": FOLDER + "Board", "position": [0, BOARD_Y, 0]},
                {"name": "Rider", "template": FOLDER + "Rider", "position": [0, RIDER_Y, 0], "rotation": [0, 90, 0]}]}


def title_card():
    """The game's name on a band that opens over the last second."""
    opening = move("TitleCard", [{"path": "Band", "property": "localScale", "keys": intro.keys(
        [(0, [1, 0, 1]), (1.9, [1, 0, 1]), (2.3, [1, 1, 1]), (LENGTH, [1, 1, 1])])}])
    band = {"name": "Band", "scale": [1, 0, 1], "components": [
        rect((0.5, 0.5), (0, -210), (0, 150), anchor_max=(0.5, 0.5)) | {"anchorMin": [0, 0.5], "anchorMax": [1, 0.5]},
        {"type": "UIImage", "color": [0.12, 0.16, 0.24, 0.8], "raycastTarget": False}],
        "children": [{"name": "Title", "components": [
            rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
            {"type": "Text", "text": "Zorbi Skater", "fontSize": 96, "alignment": 4, "color": [1, 0.55, 0.1, 1],
             "raycastTarget": False}]}]}
    return {"name": "TitleCard", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "renderMode": 0, "sortingOrder": 10},
        {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1280, 720], "matchWidthOrHeight": 1},
        {"type": "Animator", "controller": opening}], "children": [band]}


def stage():
    """The road in front of the home stage's town, the title models on the far pavement, the
    skyline and clouds behind."""
    return {"name": "Stage", "children": [
        box("Road", "Box_Asphalt", [0, -0.25, 0], [160, 0.5, 6]),
        box("Kerb", "Box_Kerb", [0, -0.05, 3.1], [160, 0.3, 0.3]),
        box("Pavement", "Box_Concrete", [0, -0.15, 5], [160, 0.5, 3.6]),
        box("Grass", "Box_Green", [0, -0.6, 40], [300, 1, 70]),
        box("Verge", "Box_Green", [0, -0.6, -30], [300, 1, 54]),
        {"name": "Town", "template": HOME + "Background_" + THEME, "position": [0, 0, 16]},
        {"name": "TitleModels", "template": "Zorbi/StartScreen/TitleModels_" + THEME, "position": [9, 0, 6],
         "rotation": [0, -20, 0]},
        {"name": "Skyline", "position": [0, 0, 120], "components": [
            {"type": "MeshFilter", "mesh": HOME + "SkylineImage_" + THEME},
            {"type": "MeshRenderer", "materials": [HOME + "Skyline_" + THEME]}]},
        {"name": "Clouds", "template": HOME + "Clouds_" + THEME, "position": [0, 22, 90]}]}


def main():
    write("Animatic/Animatic.prefab.json", {"name": "Animatic", "components": [{"type": "AnimaticSequence"}],
                                            "children": [stage(), rider(), camera(), title_card()]})
    write("../Scenes/Animatic.scene.json", {
        "lighting": {"ambientSkyColor": [0.62, 0.64, 0.7], "ambientEquatorColor": [0.5, 0.5, 0.52],
                     "ambientGroundColor": [0.28, 0.27, 0.25], "fog": False},
        "roots": [{"template": FOLDER + "Animatic", "name": "Animatic"}]})


if __name__ == "__main__":
    main()
