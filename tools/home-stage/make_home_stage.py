#!/usr/bin/env python3
"""Writes the home scene's stage: the camera-rig menu and its viewpoints, the backdrop camera with
its skyline, ground and cloud plates (content/Zorbi/StartScreen/HomeStage), each theme's title
models, clouds, background and skyline material (StartScreen/Home/ and StartScreen/<set>), the
world atlas of each theme (Themes/Atlas_<theme>.png) and the themes' title-screen records. The
stage stands far beside the front end's own stage so neither camera sees the other's models.
Run from the repository root; the output is committed."""
import json, os, struct, sys, zlib

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "Zorbi")
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "frontend"))
from make_frontend_screens import write  # noqa: E402
HOME = "Zorbi/StartScreen/Home/"
THEMES = ["SanFrancisco", "LA", "Zombies", "NewYork"]

# Per theme: sky tint, skyline silhouette, ground gradient (top, bottom), cloud colour, building
# palette, title-model palette, world atlas tint.
LOOKS = {
    "SanFrancisco": dict(sky=[1, 1, 1, 1], silhouette=[0.36, 0.42, 0.55, 1], top=[0.55, 0.75, 0.45, 1],
                         bottom=[0.3, 0.5, 0.3, 1], cloud=[1, 1, 1, 1],
                         buildings=[[0.85, 0.6, 0.45, 1], [0.95, 0.85, 0.7, 1], [0.7, 0.75, 0.85, 1]],
                         models=[[1, 0.55, 0.1, 1], [0.2, 0.6, 0.9, 1], [0.95, 0.75, 0.15, 1]], atlas=[255, 255, 255]),
    "LA": dict(sky=[1, 0.85, 0.7, 1], silhouette=[0.5, 0.35, 0.45, 1], top=[0.9, 0.8, 0.55, 1],
               bottom=[0.75, 0.6, 0.4, 1], cloud=[1, 0.9, 0.85, 1],
               buildings=[[0.95, 0.9, 0.8, 1], [0.9, 0.6, 0.5, 1], [0.6, 0.8, 0.8, 1]],
               models=[[0.95, 0.3, 0.5, 1], [0.1, 0.7, 0.7, 1], [1, 0.8, 0.2, 1]], atlas=[255, 246, 232]),
    "Zombies": dict(sky=[0.6, 0.65, 0.55, 1], silhouette=[0.2, 0.18, 0.25, 1], top=[0.35, 0.45, 0.3, 1],
                    bottom=[0.15, 0.2, 0.15, 1], cloud=[0.55, 0.5, 0.6, 1],
                    buildings=[[0.35, 0.35, 0.4, 1], [0.3, 0.25, 0.3, 1], [0.4, 0.45, 0.35, 1]],
                    models=[[0.5, 0.5, 0.55, 1], [0.95, 0.5, 0.1, 1], [0.4, 0.8, 0.3, 1]], atlas=[222, 240, 222]),
    "NewYork": dict(sky=[0.85, 0.9, 1, 1], silhouette=[0.3, 0.32, 0.4, 1], top=[0.6, 0.62, 0.65, 1],
                    bottom=[0.4, 0.42, 0.45, 1], cloud=[0.95, 0.95, 1, 1],
                    buildings=[[0.6, 0.55, 0.5, 1], [0.75, 0.75, 0.78, 1], [0.55, 0.3, 0.25, 1]],
                    models=[[1, 0.8, 0.1, 1], [0.85, 0.2, 0.2, 1], [0.2, 0.45, 0.85, 1]], atlas=[236, 242, 255]),
}
SKY_TOP, SKY_BOTTOM = [0.45, 0.68, 0.95, 1], [0.85, 0.92, 1, 1]
FACES = [((1, 0, 0), (0, 0, 1), (0, 1, 0)), ((-1, 0, 0), (0, 0, -1), (0, 1, 0)), ((0, 1, 0), (1, 0, 0), (0, 0, 1)),
         ((0, -1, 0), (1, 0, 0), (0, 0, -1)), ((0, 0, 1), (-1, 0, 0), (0, 1, 0)), ((0, 0, -1), (1, 0, 0), (0, 1, 0))]


def r(v):
    return [round(x, 4) for x in v]


class Mesh:
    def __init__(self):
        self.v, self.n, self.c, self.t = [], [], [], []

    def box(self, centre, size, colour):
        for normal, u, w in FACES:
            base = len(self.v)
            for su, sw in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = [centre[i] + (normal[i] * 0.5 + u[i] * su * 0.5 + w[i] * sw * 0.5) * size[i] for i in range(3)]
                self.v.append(r(p))
                self.n.append(list(normal))
                shade = 0.8 if normal[1] == 0 and normal[0] != 0 else (1.0 if normal[1] >= 0 else 0.6)
                self.c.append(r([colour[0] * shade, colour[1] * shade, colour[2] * shade, colour[3]]))
            self.t += [base, base + 2, base + 1, base, base + 3, base + 2]
        return self

    def data(self):
        return {"vertices": self.v, "normals": self.n, "colors": self.c, "triangles": self.t}


def quad(width, height, bottom, top):
    """A two-sided upright quad: vertices 0 and 2 at the bottom, 1 and 3 at the top."""
    w, h = width / 2, height / 2
    return {"vertices": [[-w, -h, 0], [-w, h, 0], [w, -h, 0], [w, h, 0]], "normals": [[0, 0, -1]] * 4,
            "colors": [bottom, top, bottom, top], "triangles": [0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1]}


def png(rel, rgb, size=4):
    raw = b"".join(b"\x00" + bytes(rgb) * size for _ in range(size))
    chunk = lambda kind, body: struct.pack(">I", len(body)) + kind + body + struct.pack(
        ">I", zlib.crc32(kind + body) & 0xffffffff)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(os.path.join(ROOT, rel), "wb") as f:
        f.write(data)


def renderer(mesh, material):
    return [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "materials": [material]}]


def swing(axis, magnitude, speed, phase):
    return {"type": "TransformOscillator", "target": 0, axis: True, "local": True, "scaledTime": False,
            "magnitude": magnitude, "speed": speed, "phase": phase}


def theme_content(theme):
    look = LOOKS[theme]
    write("StartScreen/Home/Skyline_%s.json" % theme, {"shader": "Custom/VertexColor", "color": look["sky"]})
    skyline = Mesh()
    for i in range(24):
        height = 6 + (i * 37 % 11) * 1.3
        skyline.box((-115 + i * 10, height / 2 - 4, 0), (8.5, height, 2), look["silhouette"])
    write("StartScreen/Home/SkylineImage_%s.json" % theme, skyline.data())
    # The background: a street of buildings across the far side of the title models.
    town = Mesh()
    for i in range(16):
        height = 4 + (i * 53 % 7) * 1.5
        town.box((-36 + i * 4.8, height / 2, 0), (4.2, height, 4), look["buildings"][i % 3])
    write("StartScreen/Home/Town_%s.json" % theme, town.data())
    write("StartScreen/Home/Background_%s.prefab.json" % theme, {"name": "Background", "children": [
        {"name": "Town", "components": renderer(HOME + "Town_" + theme, "Common/Materials/Street")}]})
    # Clouds drift to and fro across the sky, each at its own pace.
    cloud = Mesh()
    for dx, dy, sx in ((0, 0, 9), (4, 1, 6), (-4, 0.6, 5)):
        cloud.box((dx, dy, 0), (sx, 2.2, 2), look["cloud"])
    write("StartScreen/Home/Cloud_%s.json" % theme, cloud.data())
    clouds = []
    for i, (x, y, speed) in enumerate(((-30, 4, 0.05), (10, 9, 0.035), (35, 2, 0.045), (-5, 14, 0.03))):
        clouds.append({"name": "Cloud%d" % i, "position": [x, y, 0], "components": renderer(
            HOME + "Cloud_" + theme, "Common/Materials/Street") + [
            dict(swing("x", 40, speed, i * 0.5), offset=[x, y, 0])]})
    write("StartScreen/Home/Clouds_%s.prefab.json" % theme, {"name": "Clouds", "children": clouds})
    # The title models: a giant board turning on a plinth, a kicker, cones and a spinning coin.
    m = look["models"]
    board = Mesh().box((0, 0, 0), (2.2, 0.2, 6.4), m[0])
    for x in (-0.8, 0.8):
        for z in (-2.2, 2.2):
            board.box((x, -0.35, z), (0.5, 0.5, 0.5), [0.95, 0.95, 0.9, 1])
    write("StartScreen/Home/Board_%s.json" % theme, board.data())
    plinth = Mesh().box((0, 0, 0), (4.5, 1.2, 4.5), [0.75, 0.75, 0.78, 1])
    write("StartScreen/Home/Plinth_%s.json" % theme, plinth.data())
    kicker = Mesh()
    for step in range(5):
        kicker.box((0, 0.2 + step * 0.3, step * 0.6), (3, 0.4 + step * 0.6, 0.6), m[1])
    write("StartScreen/Home/Kicker_%s.json" % theme, kicker.data())
    cones = Mesh()
    for i, (x, z) in enumerate(((-1, 0), (0, 0.8), (1, 0), (0, -0.8))):
        cones.box((x, 0.4, z), (0.6, 0.8, 0.6), [1, 0.45, 0.1, 1])
        cones.box((x, 0.95, z), (0.35, 0.3, 0.35), [1, 1, 1, 1])
    write("StartScreen/Home/Cones_%s.json" % theme, cones.data())
    coin = Mesh().box((0, 0, 0), (1.6, 1.6, 0.25), m[2]).box((0, 0, 0), (1.0, 1.0, 0.35), [1, 0.9, 0.4, 1])
    write("StartScreen/Home/Coin_%s.json" % theme, coin.data())
    mat = "Common/Materials/Street"
    write("StartScreen/TitleModels_%s.prefab.json" % theme, {"name": "TitleModels_" + theme, "children": [
        {"name": "Plinth", "position": [0, 0.6, 2], "components": renderer(HOME + "Plinth_" + theme, mat),
         "children": [{"name": "Board", "position": [0, 1.6, 0], "rotation": [0, 0, 12],
                       "components": renderer(HOME + "Board_" + theme, mat) +
                       [{"type": "Rotator", "useUnscaledTime": True, "yRotationSpeed": 25}]}]},
        {"name": "Kicker", "position": [-6, 0, 4], "rotation": [0, 35, 0], "components": renderer(HOME + "Kicker_" + theme, mat)},
        {"name": "Cones", "position": [5.5, 0, 1], "components": renderer(HOME + "Cones_" + theme, mat)},
        {"name": "Coin", "position": [4, 3.5, 6], "components": renderer(HOME + "Coin_" + theme, mat) + [
            {"type": "Rotator", "useUnscaledTime": True, "yRotationSpeed": 90},
            dict(swing("y", 0.6, 0.5, 0), offset=[4, 3.5, 6])]},
    ]})
    png("Themes/Atlas_%s.png" % theme, look["atlas"])
    # The theme's own title-screen record and atlas, written into the asset's text in place.
    path = os.path.join(ROOT, "Themes", theme + ".json")
    text = open(path).read()
    key = '"titleScreen": '
    start = text.index(key) + len(key)
    title, end = json.JSONDecoder().raw_decode(text, start)
    title.update({"skyline": HOME + "Skyline_" + theme, "cloudEffect": {"template": HOME + "Clouds_" + theme},
                  "background": {"template": HOME + "Background_" + theme}, "groundGradientTop": look["top"],
                  "groundGradientBottom": look["bottom"], "modelSet": "TitleModels_" + theme})
    text = text[:start] + json.dumps(title) + text[end:]
    atlas = '"worldAtlas": "Zorbi/Themes/Atlas_%s"' % theme
    if atlas not in text:
        text = text.replace(key, atlas + ",\n  " + key, 1)
    with open(path, "w") as f:
        f.write(text)


# --- The rig menu: four view buttons down the right edge, the screens' tabs in their place -----
WHITE = [1, 1, 1, 1]
TAB_COLOURS = [[1, 0.55, 0.1, 1], [0.1, 0.6, 0.6, 1], [0.5, 0.3, 0.8, 1], [0.2, 0.65, 0.3, 1]]
NO_KEYS = {"mode": 0}  # taps only: the keys and pads keep to the front screen's own controls


def rect(anchor, pos, size):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def round_button(path, name, label, pos, colour):
    return {"name": name, "components": [rect((1, 0.5), pos, (64, 64)), {"type": "UIImage", "color": colour},
                                         {"type": "Button", "targetGraphic": path, "navigation": NO_KEYS}],
            "children": [{"name": "Label", "components": [rect((0.5, 0.5), (0, 0), (64, 64)), {
                "type": "Text", "text": label, "fontSize": 34, "alignment": 4, "color": WHITE}]}]}


def rig_menu():
    column = [(-50, 40 - 80 * i) for i in range(4)]
    select = [round_button("RigMenu/HomeUI/ScreenSelect/View%d" % i, "View%d" % i, str(i + 1), column[i], TAB_COLOURS[i])
              for i in range(4)]
    tabs = [{"name": "ScreenIndicator", "components": [rect((1, 0.5), (-50, 40), (80, 80)),
                                                        {"type": "UIImage", "color": [1, 1, 1, 0.85]}]}]
    tabs += [round_button("RigMenu/ScreensUI/Tabs/Tab%d" % i, "Tab%d" % i, str(i + 1), column[i], TAB_COLOURS[i]) for i in range(4)]
    screens = [{"name": "Screen%d" % i, "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "anchoredPosition": [0, 4],
         "sizeDelta": [0, 8]}, {"type": "UIImage", "color": TAB_COLOURS[i], "raycastTarget": False},
        {"type": "CanvasGroup", "alpha": 1, "interactable": True}, {"type": "HomeUIScreen"}]} for i in range(4)]
    back = round_button("RigMenu/ScreensUI/BackToMain", "BackToMain", "x", (-50, -300), [0.35, 0.38, 0.45, 1])
    return {"name": "RigMenu", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "renderMode": 0, "sortingOrder": 2},
        {"type": "BriskoCanvasScaler", "referenceResolution": [1280, 720]}, {"type": "GraphicRaycaster"},
        {"type": "CanvasGroup", "alpha": 1, "interactable": True},
        {"type": "HomeMainScreen", "sceneCameraXForm": "FrontEndCamera", "screenTransitionSpeed": 0.8}],
        "children": [
            {"name": "HomeUI", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                "sizeDelta": [0, 0]}],
             "children": [{"name": "ScreenSelect", "components": [
                 {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
                 "children": select}]},
            {"name": "ScreensUI", "active": False, "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
             "children": [
                 {"name": "Screens", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                                                      "anchorMax": [1, 1], "sizeDelta": [0, 0]}], "children": screens},
                 {"name": "Tabs", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                   "sizeDelta": [0, 0]}], "children": tabs},
                 back]}]}


MAIN_VIEW = ([0, 3, -14], [8, 0, 0])
VIEWPOINTS = [
    [([-7, 2.5, -8], [6, 30, 0])],                         # 1: the kicker
    [([7, 2.2, -7], [6, -32, 0]), ([3, 4, -2], [20, -20, 0])],  # 2: the cones, then the coin
    [([0, 9, -6], [38, 0, 0])],                            # 3: over the board
    [([0, 1.6, -5], [-4, 0, 0])],                          # 4: low, the board close
]


def stage():
    rig = []
    for i, views in enumerate(VIEWPOINTS):
        (pos, rot), rest = views[0], views[1:]
        rig.append({"name": "Screen%d" % i, "position": pos, "rotation": rot,
                    "children": [{"name": "View%d" % j, "position": p, "rotation": q} for j, (p, q) in
                                 enumerate(rest, 1)]})
    # Sub-views are written as offsets from their screen's viewpoint (close enough in its frame).
    for node, views in zip(rig, VIEWPOINTS):
        for child, (p, q) in zip(node["children"], views[1:]):
            child["position"] = [p[k] - views[0][0][k] for k in range(3)]
            child["rotation"] = [q[k] - views[0][1][k] for k in range(3)]
    rig.append({"name": "Main", "position": MAIN_VIEW[0], "rotation": MAIN_VIEW[1]})
    dolly_clip = lambda z: {"length": 0.1, "curves": [{"path": "Lens", "property": "localPosition", "keys": [
        {"time": 0, "value": [0, z * 0.3, z]}, {"time": 0.1, "value": [0, z * 0.3, z]}]}]}
    write("StartScreen/Home/DollyWide.json", dolly_clip(-6))
    write("StartScreen/Home/DollyHome.json", dolly_clip(0))
    write("StartScreen/Home/DollyMove.json", {
        "parameters": [{"name": "Move", "type": "trigger"}],
        "layers": [{"name": "Base Layer", "defaultState": "Wide", "states": [
            {"name": "Wide", "clip": HOME + "DollyWide", "transitions": [
                {"to": "Home", "duration": 2.5, "conditions": [{"parameter": "Move", "mode": "if"}]}]},
            {"name": "Home", "clip": HOME + "DollyHome"}]}]})
    write("StartScreen/Home/Quad.json", quad(1, 1, WHITE, WHITE))
    write("StartScreen/Home/Sky.json", quad(400, 160, SKY_BOTTOM, SKY_TOP))
    write("StartScreen/Home/Ground.json", quad(400, 200, WHITE, WHITE))
    plates = {"name": "Plates", "children": [
        {"name": "Skyline", "position": [0, 30, 150], "components": renderer(HOME + "Sky", HOME + "Skyline_SanFrancisco"),
         "children": [
             {"name": "Image", "position": [0, -26, -20], "components": renderer(
                 HOME + "SkylineImage_SanFrancisco", HOME + "Skyline_SanFrancisco")},
             {"name": "Ground", "position": [0, -33, -80], "rotation": [80, 0, 0], "components": renderer(
                 HOME + "Ground", "Common/Materials/Street") + [{"type": "MeshGradient"}]}]},
        {"name": "Clouds", "position": [0, 18, 110]}]}
    write("StartScreen/HomeStage.prefab.json", {"name": "HomeStage", "position": [500, 0, 0], "children": [
        {"name": "FrontEndCamera", "position": MAIN_VIEW[0], "rotation": MAIN_VIEW[1],
         "components": [{"type": "HomeManager"}], "children": [
            {"name": "Dolly", "components": [{"type": "Animator", "controller": HOME + "DollyMove",
                                              "updateMode": 1},
                                             {"type": "SplashToFrontend", "cameraAnimator": "FrontEndCamera/Dolly"}],
             "children": [{"name": "Lens", "position": [0, -1.8, -6], "components": [
                 {"type": "Camera", "clearFlags": 1, "backgroundColor": SKY_TOP, "fieldOfView": 50, "depth": -2,
                  "farClipPlane": 400}]}]},
            plates,
            {"name": "Background", "position": [0, -3, 40]}]},
        {"name": "HomeModels", "components": [{"type": "HomeModels"}]},
        {"name": "CamRig", "children": rig},
        rig_menu()]})


if __name__ == "__main__":
    for t in THEMES:
        theme_content(t)
    stage()
