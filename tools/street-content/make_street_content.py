#!/usr/bin/env python3
"""Writes the street's section and prop templates, their meshes and the section movement
overrides under content/. Run from anywhere; the output is committed:

    python3 tools/street-content/make_street_content.py

Conventions of the street: it runs along +z; the road is 8 m wide (x -4 to 4, top at y 0), the
pavements 3 m wide either side with their top at y 0.2. Every section has the markers
"StartPoint" and "EndPoint", a "RespawnPoint" marker, its ground on the layer "Ground" (ramps on
"Ramp"), and its spawners: RandomProp, RandomPropField, RuleProp and SectionModeProp.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
MATERIAL = "Common/Materials/Street"
GROUND_MASK = (1 << 8) | (1 << 16)  # Ground and Ramp

COLOURS = {
    "Asphalt": [0.23, 0.23, 0.25], "Concrete": [0.62, 0.61, 0.58], "Kerb": [0.75, 0.74, 0.7],
    "Paint": [0.95, 0.95, 0.92], "Wood": [0.55, 0.38, 0.2], "Metal": [0.6, 0.62, 0.66],
    "Orange": [0.98, 0.45, 0.08], "Red": [0.8, 0.12, 0.1], "Green": [0.2, 0.5, 0.18],
    "DarkGreen": [0.12, 0.33, 0.14], "Bark": [0.35, 0.24, 0.14], "Yellow": [0.95, 0.8, 0.15],
    "Blue": [0.15, 0.3, 0.7], "Stone": [0.5, 0.5, 0.52], "Rust": [0.45, 0.22, 0.1],
    "Gold": [1.0, 0.82, 0.2], "Black": [0.08, 0.08, 0.09], "Sand": [0.85, 0.77, 0.55],
}


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


# --- meshes ---------------------------------------------------------------------------------

def box_mesh(colour):
    """A unit cube centred on the origin, flat-shaded, in one vertex colour."""
    faces = [([1, 0, 0], [0, 0, 1], [0, 1, 0]), ([-1, 0, 0], [0, 0, -1], [0, 1, 0]),
             ([0, 1, 0], [1, 0, 0], [0, 0, 1]), ([0, -1, 0], [1, 0, 0], [0, 0, -1]),
             ([0, 0, 1], [-1, 0, 0], [0, 1, 0]), ([0, 0, -1], [1, 0, 0], [0, 1, 0])]
    vertices, normals, triangles = [], [], []
    for n, u, v in faces:
        base = len(vertices)
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            vertices.append([round(0.5 * (n[i] + su * u[i] + sv * v[i]), 3) for i in range(3)])
            normals.append(n)
        # Left-handed, clockwise seen from outside.
        triangles += [base, base + 2, base + 1, base, base + 3, base + 2]
    return {"vertices": vertices, "normals": normals, "colors": [colour] * len(vertices), "triangles": triangles}


def wedge_points():
    """A unit wedge: 1 wide (x -0.5..0.5), 1 long (z 0..1), rising from 0 at z 0 to 1 at z 1."""
    return [[-0.5, 0, 0], [0.5, 0, 0], [-0.5, 0, 1], [0.5, 0, 1], [-0.5, 1, 1], [0.5, 1, 1]]


WEDGE_TRIANGLES = [0, 4, 5, 0, 5, 1,  # slope
                   2, 3, 5, 2, 5, 4,  # back
                   0, 2, 4, 1, 5, 3,  # sides
                   0, 1, 3, 0, 3, 2]  # bottom


def wedge_mesh(colour):
    return {"vertices": wedge_points(), "colors": [colour] * 6, "triangles": WEDGE_TRIANGLES}


def meshes():
    for name, colour in COLOURS.items():
        write(f"Common/Meshes/Street/Box_{name}.json", box_mesh(colour))
    write("Common/Meshes/Street/Wedge_Wood.json", wedge_mesh(COLOURS["Wood"]))
    write("Common/Meshes/Street/Wedge_Concrete.json", wedge_mesh(COLOURS["Concrete"]))
    write(f"{MATERIAL}.json", {"shader": "Custom/VertexColor"})


def visual(mesh):
    return [{"type": "MeshFilter", "mesh": f"Common/Meshes/Street/{mesh}"},
            {"type": "MeshRenderer", "materials": [MATERIAL]}]


# --- objects --------------------------------------------------------------------------------

def node(name, position=(0, 0, 0), children=None, components=None, layer=None, rotation=None, scale=None):
    n = {"name": name, "position": [round(c, 4) for c in position]}
    if rotation is not None:
        n["rotation"] = [round(c, 4) for c in rotation]
    if scale is not None:
        n["scale"] = [round(c, 4) for c in scale]
    if layer is not None:
        n["layer"] = layer
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def solid(name, centre, size, colour, layer="Ground", rotation=None):
    """A box with its collider and its mesh: the object is scaled to the size."""
    return node(name, centre, layer=layer, rotation=rotation, scale=size,
                components=[{"type": "BoxCollider"}] + visual(f"Box_{colour}"))


def wedge(name, z0, length, height, width, x=0.0, colour="Wood", down=False):
    """A ramp on the layer "Ramp" from z0 over `length`, rising to `height` (falling when down)."""
    points = [[p[0] * width, p[1] * height, p[2] * length] for p in wedge_points()]
    position = (x, 0, z0 + length) if down else (x, 0, z0)
    return node(name, position, layer="Ramp", rotation=[0, 180, 0] if down else None,
                components=[{"type": "MeshCollider", "vertices": points, "indices": WEDGE_TRIANGLES}],
                children=[node("Mesh", scale=[width, height, length], components=visual(f"Wedge_{colour}"))])


def rail(name, x, z0, z1, height=0.6):
    length = z1 - z0
    return node(name, (x, 0, z0), children=[
        solid("Bar", (0, height, length / 2), (0.08, 0.08, length), "Metal", layer="Default"),
        solid("Post_0", (0, height / 2, 0.3), (0.06, height, 0.06), "Metal", layer="Default"),
        solid("Post_1", (0, height / 2, length - 0.3), (0.06, height, 0.06), "Metal", layer="Default")])


def random_prop(name, position, axiom, snap=True, random_scale=False):
    c = {"type": "RandomProp", "axiom": axiom, "snapToGround": snap, "LayerGround": GROUND_MASK}
    if random_scale:
        c.update({"randomScale": True, "minScale": 0.9, "maxScale": 1.15})
    return node(name, position, components=[c])


def rule_prop(name, position, axiom):
    return node(name, position, components=[{"type": "RuleProp", "axiom": axiom}])


def mode_prop(name, requirements, children):
    return node(name, components=[{"type": "SectionModeProp", "modeRequirements": requirements}], children=children)


def prop_field(name, position, axiom, size, rows_min, rows_max):
    return node(name, position, layer="Ignore Raycast", components=[
        {"type": "BoxCollider", "isTrigger": True, "center": [size[0] / 2, size[1] / 2, size[2] / 2],
         "size": list(size)},
        {"type": "RandomPropField", "axiom": axiom, "min": rows_min, "max": rows_max, "snapToGround": True}])


# --- traffic --------------------------------------------------------------------------------

VEHICLE_SENSES = ["Vehicle", "Pedestrian"]  # what a vehicle brakes for
HORN_SENSES = ["Skater", "Rider"]           # what it honks at
LAYER_BITS = {"Skater": 10, "Rider": 11, "Pedestrian": 14, "Vehicle": 15}


def mask(names):
    return sum(1 << LAYER_BITS[n] for n in names)


def traffic_lane(name, x, length, inverse=False, speed=8.0, max_vehicles=1, axiom="DrivingCars"):
    """A lane along z at x over `length`: its curve "Path", a prewarm node at the start and a
    respawn node a little further on (where vehicles appear), and a node that sets the speed."""
    path = f"{name}/Path"
    nodes = []
    for i, (tf, prewarm, respawn) in enumerate(((0.02, True, True), (0.5, False, False))):
        nodes.append(node(f"Node_{i}", components=[
            {"type": "SplineObject", "offsetType": 1, "offset": tf, "inverse": inverse, "path": path},
            {"type": "VehicleControlNode", "targetVelocity": speed, "motorTorque": 400.0,
             "allowPrewarmSpawn": prewarm, "respawnPoint": respawn}]))
    return node(name, (x, 0, 0), components=[
        {"type": "VehicleSpawner", "maxActiveVehicles": max_vehicles, "minSpawnDelay": 2.0, "maxSpawnDelay": 5.0,
         "axiom": axiom, "inversePath": inverse}],
        children=[node("Path", components=[{"type": "Spline", "interpolation": 1,
                                            "points": [[0, 0, 0], [0, 0, length]]}])] + nodes)


def sensor(name, z, size, senses):
    return node(name, (0, size[1] / 2, z), layer="Sensor", components=[
        {"type": "BoxCollider", "isTrigger": True, "size": list(size)},
        {"type": "TriggerZone", "detectionLayer": mask(senses)}])


def vehicle(name, size, colour, crash_on_collision=False):
    """A lane vehicle: the root holds the body ("Body", with the `Vehicle`), which carries its
    collider root, look-ahead point, mesh, sensors and four wheels."""
    w, h, d = size
    wheels = []
    for i, (wx, wz) in enumerate(((-w / 2 + 0.2, d / 2 - 0.7), (w / 2 - 0.2, d / 2 - 0.7),
                                  (-w / 2 + 0.2, -d / 2 + 0.7), (w / 2 - 0.2, -d / 2 + 0.7))):
        wheels.append(node(f"Wheel_{i}", (wx, 0.0, wz), components=[
            {"type": "WheelCollider", "radius": 0.35, "suspensionDistance": 0.2, "mass": 20},
            {"type": "VehicleWheel", "steeringWheel": wz > 0}],
            children=[node("Mesh", scale=(0.25, 0.7, 0.7), components=visual("Box_Black"))]))
    body = node("Body", (0, 0.35, 0), layer="Vehicle", components=[
        {"type": "Rigidbody", "mass": 1200, "angularDrag": 0.5},
        {"type": "Vehicle", "motorTorque": 400.0, "brakeTorque": 800.0, "crashOnCollision": crash_on_collision},
        {"type": "Repellable"}],
        children=[node("COM", (0, 0.2, 0)),
                  node("Collision", layer="Vehicle", children=[
                      node("Box", (0, h / 2 + 0.1, 0), layer="Vehicle",
                           components=[{"type": "BoxCollider", "size": [w, h, d]}])]),
                  node("LookAhead", (0, 0.5, d / 2)),
                  node("Mesh", (0, h / 2 + 0.1, 0), scale=size, components=visual(f"Box_{colour}")),
                  sensor("BrakeSensor", d / 2 + 2.0, (w * 0.8, 1.5, 4.0), VEHICLE_SENSES),
                  sensor("HornSensor", d / 2 + 6.0, (w * 1.5, 2.0, 8.0), HORN_SENSES)] + wheels)
    return node(name, children=[body])


def vehicles():
    for name, size, colour in (("Car_Sedan", (1.8, 1.3, 4.4), "Blue"), ("Car_Hatchback", (1.7, 1.4, 3.8), "Green"),
                               ("Car_Taxi", (1.8, 1.3, 4.4), "Yellow"), ("Van_Delivery", (2.0, 2.2, 5.0), "Paint"),
                               ("Car_Convertible", (1.8, 1.0, 4.2), "Red"), ("Bus_City", (2.5, 3.0, 10.0), "Orange")):
        write(f"Zorbi/Props/{name}.prefab.json", vehicle(name, size, colour))


# --- sections -------------------------------------------------------------------------------

def street_ground(length, dx=0.0, dy=0.0, pavement_width=3.0):
    """Road and pavements from (0, 0, 0) to (dx, dy, length), as straight sloped boxes."""
    run = math.sqrt(length * length + dx * dx + dy * dy)
    yaw = math.degrees(math.atan2(dx, length))
    pitch = -math.degrees(math.atan2(dy, math.hypot(length, dx)))
    rot = [pitch, yaw, 0]
    mid = (dx / 2, dy / 2, length / 2)
    side = 4 + pavement_width / 2
    cos_yaw = math.cos(math.radians(yaw))
    out = [solid("Road", (mid[0], mid[1] - 0.25, mid[2]), (8, 0.5, run), "Asphalt", rotation=rot)]
    for label, sign in (("Left", -1), ("Right", 1)):
        out.append(solid(f"Meshes_Pavement{label}", (mid[0] + sign * side * cos_yaw, mid[1] - 0.15, mid[2]),
                         (pavement_width, 0.7, run), "Concrete", rotation=rot))
    out.append(node("Meshes_LaneMarks", (mid[0], mid[1] + 0.01, mid[2]), rotation=rot,
                    scale=(0.15, 0.01, run * 0.9), components=visual("Box_Paint")))
    return out


def curved_ground(points):
    """Road and pavements along the polyline `points` (on the ground plane), one overlapping
    box run per leg, so the street bends smoothly enough to ride."""
    out = []
    for i in range(len(points) - 1):
        (x0, z0), (x1, z1) = points[i], points[i + 1]
        run = math.hypot(x1 - x0, z1 - z0) + 1.0
        yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
        mx, mz = (x0 + x1) / 2, (z0 + z1) / 2
        cos_yaw, sin_yaw = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
        out.append(solid(f"Road_{i}", (mx, -0.25, mz), (8, 0.5, run), "Asphalt", rotation=[0, yaw, 0]))
        for label, sign in (("Left", -1), ("Right", 1)):
            out.append(solid(f"Meshes_Pavement{label}_{i}", (mx + sign * 5.5 * cos_yaw, -0.15, mz - sign * 5.5 * sin_yaw),
                             (3, 0.7, run), "Concrete", rotation=[0, yaw, 0]))
    return out


def section_path(points):
    """The child "SectionPath": the curve the rider's forward follows through a bending section."""
    return node("SectionPath", components=[
        {"type": "Spline", "points": [[x, 0, z] for x, z in points], "closed": False, "interpolation": 0},
        {"type": "SectionPath"}])


def kerbside(length, every=10.0):
    out = []
    for i, z in enumerate([every / 2 + k * every for k in range(int(length // every))]):
        out.append(random_prop(f"Kerbside_L{i}", (-5.2, 0, z), "Kerbside"))
        out.append(random_prop(f"Kerbside_R{i}", (5.2, 0, z + every / 4), "Kerbside"))
    return out


def trees_and_lights(length):
    out = [rule_prop("StreetLight", (-6.2, 0.2, 2), "StreetLights"), rule_prop("Tree", (6.2, 0.2, length / 2), "Trees")]
    if length >= 30:
        out.append(rule_prop("Tree_Far", (-6.2, 0.2, length - 4), "Trees"))
    return out


def hazards(points):
    return mode_prop("Hazards", "!easy", [random_prop(f"RoadHazard_{i}", (x, -0.1, z), "RoadHazard")
                                          for i, (x, z) in enumerate(points)])


def section(name, length, extras, dx=0.0, dy=0.0, override=None, ground=None):
    components = [{"type": "SkaterWorldSection"}]
    if override:
        components[0]["configOverride"] = f"Zorbi/MovementOverrides/{override}"
    children = [node("StartPoint"), node("EndPoint", (dx, dy, length)),
                node("RespawnPoint", (0, 0, 1), components=[{"type": "RespawnPoint"}])]
    children += ground if ground is not None else street_ground(length, dx, dy)
    children += extras
    return node(name, components=components, children=children)


def zebra(z, name="Meshes_Zebra"):
    return node(name, (0, 0.01, z), children=[
        node(f"Stripe_{i}", (-3.5 + i, 0, 0), scale=(0.5, 0.01, 3), components=visual("Box_Paint")) for i in range(8)])


def coins(name, z, x=0.0):
    return random_prop(name, (x, 0, z), "Coins", snap=False)


def atmosphere(name, z, state):
    """A marker where the environment particles and their fog change: 1 on, 2 off."""
    return node(name, (0, 0, z), components=[{"type": "EnvironmentParticlesFlipper", "state": state}])


def crow_perch(name, position, points):
    """Resting crows (child "Mesh") that fly off from the points when something enters the trigger."""
    return node(name, position, layer="Ignore Raycast",
                components=[{"type": "BoxCollider", "isTrigger": True, "size": [10, 4, 4]},
                            {"type": "CrowTrigger", "spawnPoints": [f"{name}/Point_{i}" for i in range(len(points))]}],
                children=[node("Mesh", (0, 0.15, 0), scale=(0.3, 0.3, 0.45), components=visual("Box_Black"))] +
                         [node(f"Point_{i}", p) for i, p in enumerate(points)])


def tutorial_volume(name, z, trigger):
    """A lesson trigger across the street, on the layer only the skater's body reaches. It starts
    disabled: the trigger arms it on a profile that still needs the lesson."""
    return node(name, (0, 1.5, z), layer="Tutorial",
                components=[{"type": "BoxCollider", "isTrigger": True, "enabled": False, "size": [20, 4, 2]},
                            {"type": trigger}])


def sections():
    s = {}
    s["Easy_Straight"] = section("Easy_Straight", 20, [coins("Coins", 4)] + trees_and_lights(20))
    s["Easy_Ramp"] = section("Easy_Ramp", 20, [wedge("Bumps_Ramp", 8, 3, 0.5, 3), coins("Coins", 12)]
                             + trees_and_lights(20))
    s["Easy_Rail"] = section("Easy_Rail", 20, [rail("Rail", -3.4, 3, 17, 0.4)] + trees_and_lights(20))
    s["Easy_Crossing"] = section("Easy_Crossing", 20, [zebra(10)] + trees_and_lights(20))
    s["Road_Straight"] = section("Road_Straight", 20, kerbside(20) + [hazards([(-2, 10), (2, 16)]), coins("Coins", 4),
                                 crow_perch("Crow", (4.5, 0.2, 12), [(0, 0.5, 0)]),
                                 traffic_lane("Lane_Oncoming", -2.0, 20, inverse=True)] + trees_and_lights(20))
    s["Road_StraightLong"] = section("Road_StraightLong", 40, [
        random_prop(f"ParkedCars_{side}{i}", (x, -0.1, z), "ParkedCars")
        for i, z in enumerate((6, 18, 30)) for side, x in (("L", -3.0), ("R", 3.0))]
        + kerbside(40, 20) + [coins("Coins", 12), traffic_lane("Lane_Oncoming", -1.5, 40, inverse=True, speed=10.0),
                              traffic_lane("Lane_Ahead", 1.5, 40, speed=5.0)] + trees_and_lights(40))
    s["Road_Crossing"] = section("Road_Crossing", 20, [
        solid("Road_Cross", (0, -0.25, 10), (40, 0.5, 8), "Asphalt"), zebra(4, "Meshes_Zebra_Near"),
        zebra(16, "Meshes_Zebra_Far"), mode_prop("Busy", "busy", [node("Crowd_Left", (-6, 0.2, 10)),
                                                                   node("Crowd_Right", (6, 0.2, 10))])]
        + trees_and_lights(20))
    s["Road_Ramp"] = section("Road_Ramp", 20, [wedge("Bumps_Ramp", 7, 3, 1.0, 3), coins("Coins", 11)]
                             + kerbside(20) + trees_and_lights(20))
    s["Road_RampGap"] = section("Road_RampGap", 30, [
        wedge("Bumps_RampUp", 4, 4, 1.2, 4), wedge("Bumps_RampDown", 18, 4, 1.2, 4, down=True),
        random_prop("CoinArc", (0, 1.2, 8), "Coins", snap=False)] + trees_and_lights(30))
    s["Road_Rail"] = section("Road_Rail", 20, [rail("Rail", -3.5, 3, 17)] + kerbside(20) + trees_and_lights(20))
    s["Road_RailDouble"] = section("Road_RailDouble", 30, [rail("Rail_Left", -1.5, 4, 26),
                                                          rail("Rail_Right", 1.5, 4, 26)] + trees_and_lights(30))
    s["Road_Kerb"] = section("Road_Kerb", 20, [solid("Bumps_Kerb", (-3.5, 0.3, 10), (1, 0.6, 16), "Kerb"),
                                              hazards([(2, 10)])] + trees_and_lights(20))
    bend = [(0.0, 0.0), (0.0, 4.0), (0.75, 8.0), (2.25, 12.0), (3.0, 16.0), (3.0, 20.0)]
    s["Road_Bend"] = section("Road_Bend", 20, [section_path(bend), coins("Coins", 6, 0.4)] + trees_and_lights(20),
                             dx=3, ground=curved_ground(bend))
    s["Road_Roadworks"] = section("Road_Roadworks", 20, [
        prop_field("PavementField", (-4, -0.1, 4), "PavementField", (8, 4, 12), 1, 2),
        solid("Meshes_WorkSign", (3.2, 0.7, 2), (1, 1.4, 0.1), "Orange", layer="Default")] + trees_and_lights(20))
    s["Road_Plaza"] = section("Road_Plaza", 40, [
        random_prop(f"Plaza_{side}{i}", (x, 0, z), "Plaza") for i, z in enumerate((8, 20, 32))
        for side, x in (("L", -9.0), ("R", 9.0))] + [
        rail("Rail_Stair", 5.0, 12, 28, 0.8), mode_prop("Busy", "busy", [node("Crowd_Plaza", (-8, 0.2, 20))]),
        coins("Coins", 16), crow_perch("Crows", (-4.5, 0.2, 30), [(-0.3, 0.5, 0), (0, 0.5, 0.4), (0.3, 0.5, -0.2)])]
        + trees_and_lights(40), ground=street_ground(40, pavement_width=9.0))
    s["Road_HillUp"] = section("Road_HillUp", 30, kerbside(30, 15) + [coins("Coins", 8)] + trees_and_lights(30),
                               dy=6, override="Uphill")
    s["Road_HillDown"] = section("Road_HillDown", 30, kerbside(30, 15) + [hazards([(0, 18)])] + trees_and_lights(30),
                                 dy=-6, override="Downhill")
    s["Road_Boardwalk"] = section("Road_Boardwalk", 30, [
        solid("Bumps_Boardwalk", (5.5, 0.45, 15), (3, 0.5, 30), "Wood"),
        solid("Meshes_Beach", (9.5, -0.2, 15), (5, 0.4, 30), "Sand"),
        traffic_lane("Lane_Oncoming", -2.0, 30, inverse=True)] + kerbside(30, 15) + trees_and_lights(30))
    s["Road_Wreck"] = section("Road_Wreck", 20, [random_prop("Wreck_0", (-2, -0.1, 6), "ParkedCars"),
                                                random_prop("Wreck_1", (2, -0.1, 14), "ParkedCars")]
                              + kerbside(20) + trees_and_lights(20))
    s["Road_Subway"] = section("Road_Subway", 20, [
        solid("Meshes_SubwayEntrance", (-5.5, 1.2, 10), (2.5, 2.0, 4), "DarkGreen", layer="Environment"),
        node("Meshes_SteamGrates", (1.5, 0.01, 8), scale=(1.5, 0.01, 1), components=visual("Box_Black")),
        hazards([(-2, 14)]), coins("Coins", 3),
        # The stretch by the subway entrance has no drifting particles and its own fog.
        atmosphere("Atmosphere_Off", 2, 2), atmosphere("Atmosphere_On", 18, 1)] + trees_and_lights(20))
    for name, tree in s.items():
        write(f"Zorbi/Sections/{name}.prefab.json", tree)
    # The level scene's own first section: never pooled, never recycled. The rider starts at z 0
    # (z 20 when the intro is skipped); a profile that has not had the lesson meets the logo shot
    # and then the lesson's trigger on the way out.
    start = section("StartSection", 110, [node("StartPosition", (0, 0, 0)),
                                          tutorial_volume("TutorialLogo", 26, "TutorialLogoTrigger"),
                                          tutorial_volume("TutorialInput", 70, "TutorialInputTrigger")]
                    + trees_and_lights(110))
    start["children"][0]["position"] = [0, 0, -20]
    start["children"][1]["position"] = [0, 0, 90]
    start["children"] = start["children"][:3] + [
        solid("Road", (0, -0.25, 35), (8, 0.5, 110), "Asphalt"),
        solid("Meshes_PavementLeft", (-5.5, -0.15, 35), (3, 0.7, 110), "Concrete"),
        solid("Meshes_PavementRight", (5.5, -0.15, 35), (3, 0.7, 110), "Concrete")] + start["children"][7:]
    write("Zorbi/Street/StartSection.prefab.json", start)
    write("Zorbi/MovementOverrides/Uphill.json", {"groundSpeed": 14.0, "maxOverSpeed": 28.0, "overspeedSlope": 8.0})
    write("Zorbi/MovementOverrides/Downhill.json", {"groundSpeed": 20.0, "maxOverSpeed": 40.0, "overspeedSlope": 3.0})


# --- props ----------------------------------------------------------------------------------

def prop(name, size, colour, layer="Default", parts=None):
    """A prop standing on its pivot: a collider of `size` and its mesh."""
    w, h, d = size
    children = [node("Mesh", (0, h / 2, 0), scale=size, components=visual(f"Box_{colour}"))] + (parts or [])
    return node(name, layer=layer, children=children,
                components=[{"type": "BoxCollider", "center": [0, h / 2, 0], "size": [w, h, d]}])


def coin_line(name, points, coin="Coin"):
    """Coins of the pickup template `coin` at `points` ("Coin" follows the ground, "CoinAir" keeps
    its height)."""
    return node(name, children=[{"template": f"Common/Pickups/{coin}", "name": f"Coin_{i}", "position": list(p)}
                                for i, p in enumerate(points)])


def pickup_prop(name, pickup, height=1.2):
    """A power-up or crash-effect pickup floating over the road, placed by the prop rules."""
    return node(name, children=[{"template": f"Common/Pickups/{pickup}", "name": pickup, "position": [0, height, 0]}])


def ramp_prop(name, width, height, length):
    return node(name, children=[wedge("Ramp", 0, length, height, width)])


def tree(name, trunk, canopy, height):
    return node(name, layer="Environment", components=[{"type": "BoxCollider", "center": [0, height / 2, 0],
                                                         "size": [0.4, height, 0.4]}],
                children=[node("Mesh_Trunk", (0, height / 2, 0), scale=(0.35, height, 0.35), components=visual(f"Box_{trunk}")),
                          node("Mesh_Canopy", (0, height, 0), scale=(2.4, 2.0, 2.4), components=visual(f"Box_{canopy}"))]
                if canopy else [node("Mesh_Trunk", (0, height / 2, 0), scale=(0.3, height, 0.3),
                                     components=visual(f"Box_{trunk}"))])


def lamp(name, heads):
    parts = [node(f"Mesh_Head_{i}", (x, 5.0, 0), scale=(0.7, 0.2, 0.35), components=visual("Box_Yellow"))
             for i, x in enumerate([0.5] if heads == 1 else [-0.5, 0.5])]
    p = prop(name, (0.18, 5.0, 0.18), "Metal", layer="Environment", parts=parts)
    return p


def props():
    common = {
        "Cone": prop("Cone", (0.4, 0.7, 0.4), "Orange", "DestructibleSmall"),
        "TrafficBarrier": prop("TrafficBarrier", (2.0, 1.0, 0.3), "Red", "Hazard"),
        "Crate": prop("Crate", (1.0, 1.0, 1.0), "Wood", "Destructible"),
        "Bin": prop("Bin", (0.6, 1.0, 0.6), "DarkGreen", "Destructible"),
        "Hydrant": prop("Hydrant", (0.4, 0.8, 0.4), "Red"),
        "Mailbox": prop("Mailbox", (0.6, 1.3, 0.5), "Blue"),
        "Bench": prop("Bench", (1.8, 0.9, 0.6), "Wood"),
        "NewsStand": prop("NewsStand", (1.0, 1.4, 0.8), "Green"),
        "Planter": prop("Planter", (1.2, 0.8, 1.2), "Stone"),
        "Ramp_Kicker": ramp_prop("Ramp_Kicker", 2.0, 0.6, 2.5),
        "Ramp_Wide": ramp_prop("Ramp_Wide", 5.0, 0.5, 3.0),
        "CoinRow": coin_line("CoinRow", [(0, 1.5, 2.0 * i) for i in range(6)]),
        "CoinArc": coin_line("CoinArc", [(0, round(1.5 + 3.0 * (1 - ((i - 3) / 3) ** 2), 3), 2.0 * i)
                                         for i in range(7)], coin="CoinAir"),
        "Powerup_Shield": pickup_prop("Powerup_Shield", "Pickup_Shield"),
        "Powerup_Magnet": pickup_prop("Powerup_Magnet", "Pickup_Magnet"),
        "Powerup_Repel": pickup_prop("Powerup_Repel", "Pickup_Repel"),
        "Powerup_Shrink": pickup_prop("Powerup_Shrink", "Pickup_Shrink"),
        "CrashEffect_Pickup": pickup_prop("CrashEffect_Pickup", "Pickup_CrashEffect"),
    }
    game = {
        "Gravestone": prop("Gravestone", (0.8, 1.1, 0.25), "Stone"),
        "Barrel_Burning": prop("Barrel_Burning", (0.7, 1.0, 0.7), "Rust", "Destructible"),
        "ParkedCar_Sedan": prop("ParkedCar_Sedan", (1.8, 1.4, 4.4), "Blue"),
        "ParkedCar_Van": prop("ParkedCar_Van", (2.0, 2.2, 5.0), "Paint"),
        "Car_Wreck": prop("Car_Wreck", (1.8, 1.2, 4.2), "Rust"),
        "Tree_Oak": tree("Tree_Oak", "Bark", "Green", 4.0),
        "Tree_Maple": tree("Tree_Maple", "Bark", "Orange", 3.5),
        "Tree_Palm": tree("Tree_Palm", "Sand", "DarkGreen", 6.0),
        "Tree_Dead": tree("Tree_Dead", "Black", None, 3.5),
        "Lamp_Single": lamp("Lamp_Single", 1),
        "Lamp_Double": lamp("Lamp_Double", 2),
    }
    for name, tree_ in common.items():
        write(f"Common/Props/{name}.prefab.json", tree_)
    for name, tree_ in game.items():
        write(f"Zorbi/Props/{name}.prefab.json", tree_)


if __name__ == "__main__":
    meshes()
    sections()
    props()
    vehicles()
