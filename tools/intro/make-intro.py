#!/usr/bin/env python3
"""Writes the start-of-run cinematic: its template (the street set, the takes with their
cameras, the posed rider and board of each take, the per-character faces, the time display)
and the camera and ride moves of the takes.

    tools/intro/make-intro.py        # from the project's root; commit what it writes

Out: content/Zorbi/Intro/Intro.prefab.json, Rider.prefab.json, Board.prefab.json and
content/Zorbi/Intro/Moves/*.json (one clip and one controller per move).
"""
import copy
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "content", "Zorbi", "Intro")
MOVES = os.path.join(OUT, "Moves")

# The set stands far off the run's street (x 0) so no take sees the street and the street's
# cameras never see the set; the take cameras' far plane ends well before the street.
SET_ORIGIN = [-800.0, 0.0, 0.0]
FAR_PLANE = 250.0
# Where the rider rolls in every take (set space) and how fast (m/s).
RIDE_X = 1.0
RIDE_SPEED = 4.0
# A boundary between takes falls on the first frame strictly after its time, so a length of
# whole frames could come a frame late, by the rounding of the clock. Every length is a hair
# (a hundredth of a second) under its whole frames at 60 a second: each cut lands on its frame
# and the cinematic lasts exactly 480 frames (8 s), as the scripted sessions expect.
HAIR = 0.01
START_DELAY = 0.2 - HAIR


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def look(frm, to):
    """Euler degrees [pitch, yaw, 0] of a camera at `frm` looking at `to` (left-handed, y up)."""
    dx, dy, dz = (to[i] - frm[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw, 2), 0.0]


def r3(v):
    return [round(x, 3) for x in v]


# --- Street set ----------------------------------------------------------------------------

def box(name, mesh, position, scale, ground=True):
    node = {"name": name, "position": position, "scale": scale,
            "components": [{"type": "MeshFilter", "mesh": "Common/Meshes/Street/" + mesh},
                           {"type": "MeshRenderer", "materials": ["Common/Materials/Street"]}]}
    if ground:
        node["layer"] = "Ground"
        node["components"].insert(0, {"type": "BoxCollider"})
    return node


def spawner(name, axiom, position, snap=True):
    prop = {"type": "RandomProp", "axiom": axiom}
    if snap:
        prop.update({"snapToGround": True, "LayerGround": 65792})
    return {"name": name, "position": position, "components": [prop]}


def street_set():
    length = 80.0
    mid = length / 2
    children = [
        {"name": "StartPoint", "position": [0, 0, 0]},
        {"name": "EndPoint", "position": [0, 0, length]},
        box("Road", "Box_Asphalt", [0, -0.25, mid], [8, 0.5, length]),
        box("Pavement_L", "Box_Concrete", [-5.5, -0.15, mid], [3, 0.7, length]),
        box("Pavement_R", "Box_Concrete", [5.5, -0.15, mid], [3, 0.7, length]),
        box("Kerb_L", "Box_Kerb", [-4.0, -0.12, mid], [0.2, 0.5, length]),
        box("Kerb_R", "Box_Kerb", [4.0, -0.12, mid], [0.2, 0.5, length]),
        box("LaneMarks", "Box_Paint", [0, 0.01, mid], [0.15, 0.01, length - 2], ground=False),
    ]
    # Shop fronts behind both pavements: boxes without colliders, so the set adds no bodies
    # that could touch anything.
    fronts = ["Box_Red", "Box_Stone", "Box_Blue", "Box_Yellow", "Box_Green", "Box_Sand", "Box_Orange"]
    z, n = 0.0, 0
    while z < length:
        width = 7.0 + (n * 3) % 5
        for side in (-1, 1):
            height = 4.0 + ((n * 5 + (side + 1) * 2) % 7) * 0.8
            mesh = fronts[(n * 2 + (side + 1)) % len(fronts)]
            children.append(box(f"Front_{'L' if side < 0 else 'R'}{n}", mesh,
                                [side * 8.5, height / 2 - 0.2, z + width / 2], [3.0, height, width - 0.4], ground=False))
        z += width
        n += 1
    # The seeded dressing: lamps and trees along both sides. Only props the street's own
    # spawners never ask the props pool for: the pool outlives the level, and kerbside clutter
    # or parked cars handed back by the set would change which instances the street gets, and
    # so the runs that follow (parked cars also count against the street's `InstanceLimit`).
    for i, z in enumerate(range(6, int(length), 12)):
        children.append(spawner(f"Lamp_L{i}", "StreetLights", [-6.2, 0.2, z], snap=False))
        children.append(spawner(f"Tree_R{i}", "Trees", [6.2, 0.2, z + 6], snap=False))
    return {"name": "Set", "components": [{"type": "SkaterWorldSection"}], "children": children}


# --- The posed rider and board ---------------------------------------------------------------

def smile(name, mesh):
    """A character's happy mouth, as the run's rider wears it (its head's first face mesh)."""
    return {"name": name, "active": False, "position": [0, -0.03, 0.115], "scale": [0.08, 0.03, 0.02],
            "components": [{"type": "MeshFilter", "mesh": "Common/Meshes/Street/" + mesh},
                           {"type": "MeshRenderer", "materials": ["Common/Materials/Street"]}]}


def rider_template():
    """The front end's doll, dressed in the player's costume, in a riding stance, with both
    characters' faces (the cinematic switches on the player's)."""
    with open(os.path.join(ROOT, "content", "Zorbi", "Shop", "Doll.prefab.json"), encoding="utf-8") as f:
        doll = json.load(f)
    rider = copy.deepcopy(doll)
    rider["name"] = "Rider"
    rider.pop("rotation", None)
    rider["components"] = [{"type": "Costume", "loadSelf": True}]
    pose = {
        "MiddleSpine": [8, 0, 0],
        "MiddleSpine/UpperArmLeft": [0, 0, -62],
        "MiddleSpine/UpperArmRight": [0, 0, 58],
        "MiddleSpine/UpperArmLeft/LowerArmLeft": [0, 0, 12],
        "MiddleSpine/UpperArmRight/LowerArmRight": [0, 0, -12],
        "Pelvis/UpperLegLeft": [-14, 0, -13],
        "Pelvis/UpperLegRight": [-14, 0, 13],
        "Pelvis/UpperLegLeft/LowerLegLeft": [24, 0, 0],
        "Pelvis/UpperLegRight/LowerLegRight": [24, 0, 0],
    }

    def walk(node, path):
        here = f"{path}/{node['name']}" if path else node["name"]
        if here in pose:
            node["rotation"] = pose[here]
        if here == "MiddleSpine/Head":
            node["children"] = [c for c in node.get("children", []) if c.get("name") != "Face"]
            node["children"] += [
                {"name": "Face_Kit", "template": "Zorbi/Characters/Face_Kit", "active": False},
                {"name": "Face_Jojo", "template": "Zorbi/Characters/Face_Jojo", "active": False},
            ] + [smile(f"Smile_{who}", mesh) for who, mesh in (("Kit", "Box_Yellow"), ("Jojo", "Box_Gold"))]
        for child in node.get("children", []):
            walk(child, here)

    for child in rider["children"]:
        walk(child, "")
    return rider


def board_template():
    """The player's board (built from the profile whenever it is shown), wheels on the ground
    once its height is known."""
    return {
        "name": "Board",
        "components": [{"type": "BoardSkin", "loadSelf": True}],
        "children": [
            {"name": "Deck", "position": [0, 0.12, 0],
             "children": [{"name": "Classic", "template": "Zorbi/Boards/Decks/Classic"}]},
            {"name": "Trucks", "position": [0, 0.05, 0],
             "children": [{"name": "Standard", "template": "Zorbi/Boards/Trucks/Standard"}]},
        ],
    }


# --- Moves -----------------------------------------------------------------------------------

def move(name, length, curves):
    clip = {"length": length, "loop": False, "curves": curves}
    write(os.path.join(MOVES, name + ".json"), clip)
    controller = {"layers": [{"name": "Base Layer", "states": [{"name": name, "clip": f"Zorbi/Intro/Moves/{name}"}]}]}
    write(os.path.join(MOVES, name + "Controller.json"), controller)
    return f"Zorbi/Intro/Moves/{name}Controller"


def keys(points, rotation=False):
    return [{"time": t, "value": (v if rotation else r3(v))} for t, v in points]


def camera_move(name, length, positions, target_at):
    """A camera gliding through `positions` ((time, point) pairs), aimed each key at
    `target_at(time)`."""
    rotations = [(t, look(p, target_at(t))) for t, p in positions]
    return move(name, length, [
        {"path": "", "property": "localPosition", "interpolation": "smooth", "keys": keys(positions)},
        {"path": "", "property": "localRotation", "interpolation": "smooth", "keys": keys(rotations, True)},
    ])


# --- Takes -----------------------------------------------------------------------------------

def take(index, name, duration, ride_from, camera, flip, rider, board):
    """One take: the ride (rider and board rolling from `ride_from` along +z for the take's
    length, each fitted to the player's board by its `IntroRider` / `IntroBoard` settings) and
    a camera whose move `camera(...)` builds from the ride's position at a time."""
    ride_at = lambda t: [RIDE_X, 0.0, ride_from + RIDE_SPEED * t]
    ride_controller = move(f"Ride{index}", duration, [
        {"path": "", "property": "localPosition", "keys": keys([(0, ride_at(0)), (duration, ride_at(duration))])}])
    rider_node = {"name": "Rider", "template": "Zorbi/Intro/Rider", "position": [0, 0.04, 0], "rotation": [0, 90, 0],
                  "components": [{"type": "IntroRider", **rider}]}
    board_node = {"name": "Board", "template": "Zorbi/Intro/Board", "position": [0, -0.04, 0],
                  "components": [{"type": "IntroBoard", **board}]}
    node = {
        "name": f"Take_{index}_{name}",
        "active": False,
        "components": [{"type": "IntroShot"}],
        "children": [
            {"name": "Ride", "position": ride_at(0),
             "components": [{"type": "Animator", "controller": ride_controller}],
             "children": [board_node, rider_node]},
            {"name": "Camera",
             "components": [{"type": "Camera", "fieldOfView": 50, "nearClipPlane": 0.1, "farClipPlane": FAR_PLANE, "depth": 10},
                            {"type": "Animator", "controller": camera(index, name, duration, ride_at)}]},
        ],
    }
    return node, {"takeParent": f"Stage/{node['name']}", "duration": round(duration - HAIR, 3), "flipMainLight": flip}


def street_camera(i, name, d, ride):
    # Over the street ahead of him, sinking and pushing towards the rider as he comes.
    return camera_move(f"Camera{i}", d, [(0, [2.6, 2.8, 25.0]), (d, [1.9, 1.6, 19.5])],
                       lambda t: [RIDE_X, 0.8, ride(t)[2]])


def wheels_camera(i, name, d, ride):
    # Down at the wheels, beside the board, keeping pace and drifting ahead.
    return camera_move(f"Camera{i}", d, [(t, [RIDE_X - 1.3, 0.22, ride(t)[2] + 0.2 + 0.5 * t]) for t in (0, d / 2, d)],
                       lambda t: [RIDE_X, 0.12, ride(t)[2] + 0.1])


def face_camera(i, name, d, ride):
    # In front of the rider's face, closing in.
    return camera_move(f"Camera{i}", d, [(t, [RIDE_X + 1.6 - 0.35 * t, 1.95, ride(t)[2] + 0.3]) for t in (0, d / 2, d)],
                       lambda t: [RIDE_X, 1.85, ride(t)[2]])


def side_camera(i, name, d, ride):
    # The whole rider from the pavement as he rolls by.
    return camera_move(f"Camera{i}", d, [(0, [6.0, 1.3, ride(0)[2] + 3.5]), (d, [6.0, 1.6, ride(0)[2] + 4.5])],
                       lambda t: [RIDE_X, 0.9, ride(t)[2]])


def away_camera(i, name, d, ride):
    # Low behind him, rising as he rolls away down the street.
    return camera_move(f"Camera{i}", d, [(0, [RIDE_X - 0.6, 0.6, ride(0)[2] - 2.5]), (d, [RIDE_X - 0.4, 2.4, ride(0)[2] - 1.5])],
                       lambda t: [RIDE_X, 1.0, ride(t)[2] + 3.0])


def main():
    write(os.path.join(OUT, "Rider.prefab.json"), rider_template())
    write(os.path.join(OUT, "Board.prefab.json"), board_template())

    # The takes add up to 7.8 s: with the start delay the cinematic lasts 8 s.
    specs = [
        # name, seconds, ride start z, camera, light turned, rider fitting, board fitting
        ("Street", 1.8, 8.0, street_camera, False, {}, {}),
        ("Wheels", 1.4, 16.0, wheels_camera, True, {}, {}),
        ("Face", 1.4, 22.0, face_camera, True, {}, {}),
        ("Side", 1.6, 28.0, side_camera, False, {}, {}),
        ("Away", 1.6, 36.0, away_camera, False, {}, {"flipBoard": True}),
    ]
    stage_children = [street_set()]
    takes = []
    faces = {"character0": [], "character1": []}
    for i, (name, d, ride_from, camera, flip, rider, board) in enumerate(specs):
        node, entry = take(i, name, d, ride_from, camera, flip, rider, board)
        stage_children.append(node)
        takes.append(entry)
        head = f"Stage/{node['name']}/Ride/Rider/MiddleSpine/Head"
        for who, character in (("Kit", "character0"), ("Jojo", "character1")):
            faces[character] += [f"{head}/Face_{who}", f"{head}/Smile_{who}"]

    clock = {
        "name": "Clock",
        "components": [{"type": "RectTransform"}, {"type": "Canvas", "renderMode": 0, "sortingOrder": 20},
                       {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1280, 720], "matchWidthOrHeight": 1},
                       {"type": "DebugOverlaySwitch"}],
        "children": [{"name": "Overlay",
                      "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                      "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}],
                      "children": [{"name": "TotalTime",
                                    "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
                                                    "anchoredPosition": [-20, 20], "sizeDelta": [200, 40], "pivot": [1, 0]},
                                                   {"type": "Text", "text": "", "fontSize": 28, "alignment": 2,
                                                    "color": [1, 1, 1, 1], "horizontalOverflow": 1, "raycastTarget": False}]}]}],
    }
    intro = {
        "name": "Intro",
        "components": [{"type": "IntroSequence", "startDelay": START_DELAY, "takes": takes,
                        "totaltime": "Clock/Overlay/TotalTime", "characterFaces": faces}],
        "children": [{"name": "Stage", "position": SET_ORIGIN, "children": stage_children}, clock],
    }
    write(os.path.join(OUT, "Intro.prefab.json"), intro)


if __name__ == "__main__":
    main()
