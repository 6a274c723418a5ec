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


SURFACES = {"Metal": 1, "Gold": 1, "Wood": 2}  # AudioMaterial types: 0 concrete, 1 metal, 2 wood


def surface(colour):
    """The sound the board makes on a surface of this colour."""
    return {"type": "AudioMaterial", "materialType": SURFACES.get(colour, 0)}


def solid(name, centre, size, colour, layer="Ground", rotation=None):
    """A box with its collider, its surface sound and its mesh: the object is scaled to the size."""
    return node(name, centre, layer=layer, rotation=rotation, scale=size,
                components=[{"type": "BoxCollider"}, surface(colour)] + visual(f"Box_{colour}"))


def wedge(name, z0, length, height, width, x=0.0, colour="Wood", down=False):
    """A ramp on the layer "Ramp" from z0 over `length`, rising to `height` (falling when down)."""
    points = [[p[0] * width, p[1] * height, p[2] * length] for p in wedge_points()]
    position = (x, 0, z0 + length) if down else (x, 0, z0)
    return node(name, position, layer="Ramp", rotation=[0, 180, 0] if down else None,
                components=[{"type": "MeshCollider", "vertices": points, "indices": WEDGE_TRIANGLES}, surface(colour)],
                children=[node("Mesh", scale=[width, height, length], components=visual(f"Wedge_{colour}"))])


RAIL_LENGTH, RAIL_HEIGHT = 12.0, 0.6  # the rail template's spline: 12 m long at 0.6 m


def rail(name, x, z0, z1, height=RAIL_HEIGHT):
    """The grind rail template stretched to run from z0 to z1 at `height`."""
    return {"template": "Zorbi/Skater/Rails/Rail", "name": name, "position": [x, 0, z0],
            "scale": [1, round(height / RAIL_HEIGHT, 4), round((z1 - z0) / RAIL_LENGTH, 4)]}


def placed(path, name, position, scale=None, rotation=None):
    """An instance of the template `path`."""
    n = {"template": path, "name": name, "position": [round(c, 4) for c in position]}
    if rotation is not None:
        n["rotation"] = list(rotation)
    if scale is not None:
        n["scale"] = list(scale)
    return n


def zone(kind, name, position, scale=None, rotation=None):
    """A trick, assist or hint zone of the skater's templates."""
    return placed(f"Zorbi/Skater/Zones/{kind}", name, position, scale, rotation)


def crash_zone(kind, name, position, scale=None):
    """A crash zone of the props folder (CrashZone, FallZone, HydrantCrashZone, LandingCrashZone)."""
    return placed(f"Zorbi/Props/{kind}", name, position, scale)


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


def passenger(height):
    """The driver of an open car: seated and still until the car crashes, then thrown out as a
    tumbling body that passes through the car for a moment."""
    def part(part_name, position, size, colour, children=None):
        return node(part_name, position, layer="Debris", components=[
            {"type": "Rigidbody", "mass": 8, "isKinematic": True}, {"type": "BoxCollider", "size": list(size)}],
            children=[node("Mesh", scale=size, components=visual(f"Box_{colour}"))] + (children or []))
    head = part("Head", (0, 0.4, 0), (0.24, 0.24, 0.24), "Sand")
    return node("Passenger", (-0.4, height, -0.2), components=[{"type": "VehiclePassenger", "pose": 1}], children=[
        part("Pelvis", (0, 0.15, 0), (0.4, 0.3, 0.4), "Black"),
        part("MiddleSpine", (0, 0.55, 0), (0.42, 0.5, 0.25), "Orange", children=[head])])


def vehicle(name, size, colour, crash_on_collision=False, driver=False):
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
        {"type": "Vehicle", "motorTorque": 400.0, "brakeTorque": 800.0, "crashOnCollision": crash_on_collision}
        | ({"passenger": "Body/Passenger"} if driver else {}),
        {"type": "Repellable"}],
        children=[node("COM", (0, 0.2, 0)),
                  node("Collision", layer="Vehicle", children=[
                      node("Box", (0, h / 2 + 0.1, 0), layer="Vehicle",
                           components=[{"type": "BoxCollider", "size": [w, h, d]}])]),
                  node("LookAhead", (0, 0.5, d / 2)),
                  node("Mesh", (0, h / 2 + 0.1, 0), scale=size, components=visual(f"Box_{colour}")),
                  node("LOD", (0, h / 2 + 0.1, 0), scale=size, components=visual(f"Box_{colour}")),
                  sensor("BrakeSensor", d / 2 + 2.0, (w * 0.8, 1.5, 4.0), VEHICLE_SENSES),
                  sensor("HornSensor", d / 2 + 6.0, (w * 1.5, 2.0, 8.0), HORN_SENSES)] + wheels
        + ([passenger(h * 0.5)] if driver else []))
    return node(name, children=[body], components=[{"type": "InstanceLimit"}])


def tram():
    """A tram waiting across the junction: it rings its bell when the rider comes near."""
    return node("Tram", (-16, 0, 10), rotation=[0, 90, 0], components=[{"type": "Tram"}], children=[
        solid("Meshes_Tram", (0, 1.6, 0), (2.6, 3.0, 12), "Yellow", layer="Environment"),
        node("Bell", (0, 3.2, 5), components=[{"type": "AudioSource", "clip": "Common/Audio/Sfx/CountBeep_0",
                                                "spatialBlend": 1, "minDistance": 5, "maxDistance": 40}]),
        node("HornSensor", children=[sensor("Zone", 14, (8, 3, 10), HORN_SENSES)])])


def vehicles():
    for name, size, colour in (("Car_Sedan", (1.8, 1.3, 4.4), "Blue"), ("Car_Hatchback", (1.7, 1.4, 3.8), "Green"),
                               ("Car_Taxi", (1.8, 1.3, 4.4), "Yellow"), ("Van_Delivery", (2.0, 2.2, 5.0), "Paint"),
                               ("Car_Convertible", (1.8, 1.0, 4.2), "Red"), ("Bus_City", (2.5, 3.0, 10.0), "Orange")):
        write(f"Zorbi/Props/{name}.prefab.json", vehicle(name, size, colour, driver=name == "Car_Convertible"))


# --- pedestrians ----------------------------------------------------------------------------

PEDESTRIAN_TRIGGERS = ["Shock 1", "Shock 2", "Shock 3", "Laughing 1", "Laughing 2", "Laughing 3", "Concerned",
                       "Idle 1", "Idle 2", "Idle 3"]


def swing(path, axis, degrees, length, loop=True):
    """A clip key list turning `path` back and forth about `axis` by `degrees`."""
    def rot(a):
        return [a if axis == 0 else 0, a if axis == 1 else 0, a if axis == 2 else 0]
    return {"path": path, "property": "localRotation", "keys": [
        {"time": 0, "value": rot(-degrees)}, {"time": length / 2, "value": rot(degrees)}, {"time": length, "value": rot(-degrees)}]}


def pedestrian_animation():
    """The pedestrians' controller: "Walk" by default, idles while standing, a shock, a laugh or
    concern when the rider crashes near them; every state tells the pedestrian it was entered."""
    folder = "Zorbi/Pedestrians/Animation"
    clips = {"Walk": (1.0, [swing("MiddleSpine", 1, 8, 1.0), swing("Pelvis", 1, -6, 1.0)]),
             "Idle": (2.0, [swing("MiddleSpine", 2, 3, 2.0)]),
             "Shock": (0.6, [swing("MiddleSpine", 0, -12, 0.6)]),
             "Laughing": (0.5, [swing("MiddleSpine", 0, 10, 0.5)]),
             "Concerned": (1.2, [swing("MiddleSpine/Head", 1, 25, 1.2)])}
    for name, (length, curves) in clips.items():
        write(f"{folder}/{name}.json", {"loop": True, "length": length, "curves": curves})
    behaviour = [{"type": "PedestrianStateMachineBehavior"}]
    states = [{"name": "Walk", "clip": f"{folder}/Walk", "behaviours": behaviour},
              {"name": "Idle", "clip": f"{folder}/Idle", "behaviours": behaviour,
               "transitions": [{"to": "Walk", "duration": 0.25, "conditions": [{"parameter": "Stationary", "mode": "ifNot"}]}]}]
    for name in ("Shock", "Laughing", "Concerned"):
        states.append({"name": name, "clip": f"{folder}/{name}", "behaviours": behaviour,
                       "transitions": [{"to": "Walk", "duration": 0.3, "conditions": [
                           {"parameter": "Skater Crashed", "mode": "ifNot"}]}]})
    anys = []
    for trigger in PEDESTRIAN_TRIGGERS:
        anys.append({"to": trigger.split(" ")[0], "duration": 0.2, "conditions": [{"parameter": trigger, "mode": "if"}]})
    parameters = ([{"name": n, "type": "bool"} for n in ("MinCrowdDistance", "Skater Crashed", "Stationary")]
                  + [{"name": n, "type": "trigger"} for n in PEDESTRIAN_TRIGGERS])
    write("Zorbi/Pedestrians/Pedestrian.json", {"parameters": parameters, "layers": [
        {"name": "Base Layer", "defaultState": "Walk", "states": states, "anyStateTransitions": anys}]})


def limb(name, position, size, colour, children=None, sphere=False):
    """A ragdoll part: animated and without collisions while walking, a falling body once hit."""
    collider = ({"type": "SphereCollider", "radius": round(size[0] / 2, 3)} if sphere
                else {"type": "BoxCollider", "size": list(size)})
    return node(name, position, layer="Pedestrian", components=[
        {"type": "Rigidbody", "mass": 8, "isKinematic": True}, collider],
        children=[node("Mesh", scale=size, components=visual(f"Box_{colour}"))] + (children or []))


def pedestrian(name, shirt, trousers, bag=False):
    """A pedestrian: a capsule on "Pedestrian" that the rider crashes into, walking by its
    controller and animator, a ragdoll of pelvis, spine and head, a blob shadow, and a bag it
    drops when it is startled or hit."""
    head = limb("Head", (0, 0.45, 0), (0.26, 0.26, 0.26), "Sand", sphere=True)
    # The face moods: a smile while walking, an open mouth when startled or hit.
    head["components"].append({"type": "Head"})
    head["children"] += [node("Face_Happy", (0, -0.05, 0.131), scale=(0.1, 0.02, 0.01), components=visual("Box_Black")),
                         node("Face_Shock", (0, -0.05, 0.131), scale=(0.06, 0.07, 0.01), components=visual("Box_Black"))]
    spine = limb("MiddleSpine", (0, 1.3, 0), (0.45, 0.55, 0.25), shirt, children=[head])
    pelvis = limb("Pelvis", (0, 0.75, 0), (0.4, 0.3, 0.25), trousers, children=[
        node("Mesh_Legs", (0, -0.4, 0), scale=(0.35, 0.6, 0.22), components=visual(f"Box_{trousers}"))])
    children = [pelvis, spine, node("Shadow", (0, 0.02, 0), scale=(0.6, 0.01, 0.6), components=visual("Box_Black"))]
    if bag:
        children.append(node("Bag", (0.3, 0.85, 0), layer="Debris", scale=(0.15, 0.25, 0.3), components=[
            {"type": "Rigidbody", "mass": 1, "isKinematic": True}, {"type": "BoxCollider", "enabled": False},
            {"type": "PedestrianAttachment", "pedestrian": "."}] + visual("Box_Bark")))
    return node(name, layer="Pedestrian", components=[
        {"type": "Rigidbody", "mass": 70, "isKinematic": True, "useGravity": False},
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "height": 1.8, "radius": 0.3},
        {"type": "Animator", "controller": "Zorbi/Pedestrians/Pedestrian"},
        {"type": "PedestrianController", "speed": 1.2, "hazardLayers": mask(["Vehicle"]) | (1 << 20)},
        {"type": "Repellable"}, {"type": "Resizable", "effect": "Zorbi/ParticleFX/ShrinkPuff"}], children=children)


def bystander(name, shirt):
    """An extra standing at the kerb, shifting its weight: not driven by any behaviour, but a
    body the rider can crash into."""
    return node(name, layer="Pedestrian", components=[
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "height": 1.8, "radius": 0.3},
        {"type": "Animator", "controller": "Zorbi/Pedestrians/Bystander"}, {"type": "Bystander", "animatorSpeed": 0.8}],
        children=[node("MiddleSpine", (0, 1.3, 0), children=[
                      node("Mesh", scale=(0.45, 0.55, 0.25), components=visual(f"Box_{shirt}")),
                      node("Head", (0, 0.45, 0), scale=(0.26, 0.26, 0.26), components=visual("Box_Sand"))]),
                  node("Mesh_Legs", (0, 0.5, 0), scale=(0.38, 1.0, 0.24), components=visual("Box_Black"))])


def pedestrians():
    pedestrian_animation()
    write("Zorbi/Pedestrians/Bystander.json", {"layers": [{"name": "Base Layer", "states": [
        {"name": "Idle", "clip": "Zorbi/Pedestrians/Animation/Idle"}]}]})
    for name, shirt in (("Bystander_Blue", "Blue"), ("Bystander_Orange", "Orange")):
        write(f"Zorbi/Pedestrians/{name}.prefab.json", bystander(name, shirt))
    # Pedestrians are props: the prop rules place them at a crowd's spots, and a recycled section
    # gives them back to the props pool.
    for name, shirt, trousers, bag in (("Pedestrian_Suit", "Black", "Stone", True), ("Pedestrian_Tourist", "Yellow", "Sand", False),
                                       ("Pedestrian_Jogger", "Red", "Blue", False), ("Pedestrian_Shopper", "Green", "Black", True)):
        write(f"Zorbi/Props/{name}.prefab.json", pedestrian(name, shirt, trousers, bag))


def crowd(name, position, points, walkers, parent="", randomise=True):
    """Pedestrians (`walkers` spots, each filled by the prop rule "Pedestrians") walking back and
    forth along `points` (in the crowd's own space); `parent` is the path of the object holding
    the crowd inside its section."""
    spots = [random_prop(f"Walker_{i}", points[0], "Pedestrians", snap=False) for i in range(walkers)]
    return node(name, position, components=[{"type": "CrowdController", "path": f"{parent}{name}/Path",
                                             "randomiseDirection": randomise}],
                children=[node("Path", components=[{"type": "Spline", "points": points, "interpolation": 1}])] + spots)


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


def gap_ground(length, z0, z1):
    """Road and pavements with the road missing between z0 and z1 (a pit below)."""
    out = [solid("Road", (0, -0.25, z0 / 2), (8, 0.5, z0), "Asphalt"),
           solid("Road_Far", (0, -0.25, (z1 + length) / 2), (8, 0.5, length - z1), "Asphalt")]
    for label, sign in (("Left", -1), ("Right", 1)):
        out.append(solid(f"Meshes_Pavement{label}", (sign * 5.5, -0.15, length / 2), (3, 0.7, length), "Concrete"))
    out.append(node("Meshes_LaneMarks", (0, 0.01, z0 / 2), scale=(0.15, 0.01, z0 * 0.9), components=visual("Box_Paint")))
    return out


def murmur(name, position):
    """The crowd's murmur where a crowd stands."""
    return node(name, position, components=[
        {"type": "AudioSource", "clip": "Common/Audio/Music/Crowd", "loop": True, "playOnAwake": False,
         "spatialBlend": 1, "minDistance": 6, "maxDistance": 35, "volume": 0.7},
        {"type": "AudioSourceStartTime", "startTime": 2.5}])


def camera_zone(name, z, length, point):
    """Pins the action camera (crash views and replays) to `point` while the rider is inside."""
    return node(name, (0, 2, z + length / 2), layer="Sensor", components=[
        {"type": "BoxCollider", "isTrigger": True, "size": [14, 4, length]},
        {"type": "ActionCameraZone", "zonePoint": f"{name}/Point"}],
        children=[node("Point", (point[0], point[1] - 2, point[2] - z - length / 2))])


def trolley():
    """A runaway shopping trolley rolling back and forth across the plaza's far side."""
    points = [[-12, 0, 34], [-6, 0, 35], [0, 0, 34.5], [6, 0, 35], [12, 0, 34]]
    return node("Trolley", children=[
        node("TrolleyPath", components=[{"type": "Spline", "points": points, "interpolation": 0},
                                        {"type": "PathNode"},
                                        # The bollards along the path were laid out with the spacer.
                                        {"type": "SplineObjectSpacer", "spline": "Trolley/TrolleyPath", "length": 24}]),
        node("Cart", components=[{"type": "PathWalker", "path": "Trolley/TrolleyPath", "moveType": 2, "speed": 2.5,
                                  "playOnEnable": True, "turnSpeed": 4}],
             children=[solid("Mesh_Basket", (0, 0.7, 0), (0.6, 0.5, 0.9), "Metal", layer="Default")])])


def crowd_audio(name, position):
    """The murmur of a crowd, fading in while the rider is near it."""
    return node(name, position, layer="Sensor", components=[
        {"type": "BoxCollider", "isTrigger": True, "size": [16, 4, 24]},
        {"type": "TriggerZone", "detectionLayer": mask(["Skater", "Rider"])},
        {"type": "AudioSource", "clip": "Common/Audio/Music/Crowd", "loop": True, "playOnAwake": False, "volume": 0,
         "spatialBlend": 1, "minDistance": 6, "maxDistance": 35},
        {"type": "AudioZone"}])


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
    s["Easy_Ramp"] = section("Easy_Ramp", 20, [wedge("Bumps_Ramp", 8, 3, 0.5, 3), coins("Coins", 12),
                                               zone("TrickHint", "TrickHint", (0, 0, 3))]
                             + trees_and_lights(20))
    s["Easy_Rail"] = section("Easy_Rail", 20, [rail("Rail", -3.4, 3, 17, 0.4)] + trees_and_lights(20))
    # A manual across the zebra: the board rides on its back wheels over the stripes.
    s["Easy_Crossing"] = section("Easy_Crossing", 20, [zebra(10), zone("ManualZone", "ManualZone", (0, 0, 5)),
                                                       zone("TrickHint", "TrickHint", (0, 0, 2))] + trees_and_lights(20))
    s["Road_Straight"] = section("Road_Straight", 20, kerbside(20) + [hazards([(-2, 10), (2, 16)]), coins("Coins", 4),
                                 crow_perch("Crow", (4.5, 0.2, 12), [(0, 0.5, 0)]),
        crowd("Walkers", (-5.6, 0.2, 0), [[0, 0, 2], [0, 0, 18]], 1),
                                 traffic_lane("Lane_Oncoming", -2.0, 20, inverse=True)] + trees_and_lights(20))
    s["Road_StraightLong"] = section("Road_StraightLong", 40, [
        random_prop(f"ParkedCars_{side}{i}", (x, -0.1, z), "ParkedCars")
        for i, z in enumerate((6, 18, 30)) for side, x in (("L", -3.0), ("R", 3.0))]
        + kerbside(40, 20) + [coins("Coins", 12), random_prop("RampSpot", (0, 0, 24), "RampSpot"),
                              random_prop("Booster", (0, 0, 4), "Booster", snap=False), traffic_lane("Lane_Oncoming", -1.5, 40, inverse=True, speed=10.0),
                              traffic_lane("Lane_Ahead", 1.5, 40, speed=5.0)] + trees_and_lights(40))
    s["Road_Crossing"] = section("Road_Crossing", 20, [
        solid("Road_Cross", (0, -0.25, 10), (40, 0.5, 8), "Asphalt"), zebra(4, "Meshes_Zebra_Near"),
        zebra(16, "Meshes_Zebra_Far"), mode_prop("Busy", "busy", [
            crowd("Crowd_Left", (-6, 0.2, 10), [[0, 0, -6], [0, 0, 6]], 2, "Busy/"),
            crowd("Crowd_Right", (6, 0.2, 10), [[0, 0, -6], [0, 0, 6]], 2, "Busy/"),
            crowd_audio("CrowdAudio", (0, 1.5, 10)),
            placed("Zorbi/Pedestrians/Bystander_Blue", "Bystander_0", (-5, 0.2, 2.5), rotation=[0, 90, 0]),
            placed("Zorbi/Pedestrians/Bystander_Orange", "Bystander_1", (5.2, 0.2, 17.5), rotation=[0, -90, 0])]),
        # People crossing on the far zebra, busy or not.
        crowd("Crowd_Zebra", (0, 0, 16), [[-6.5, 0.2, 0], [6.5, 0.2, 0]], 2),
        tram()]
        + trees_and_lights(20))
    s["Road_Ramp"] = section("Road_Ramp", 20, [wedge("Bumps_Ramp", 7, 3, 1.0, 3), coins("Coins", 11),
                                               zone("TrickHint", "TrickHint", (0, 0, 2))]
                             + kerbside(20) + trees_and_lights(20))
    # The road stops between the ramps: a rider who does not jump the gap falls into the pit.
    s["Road_RampGap"] = section("Road_RampGap", 30, [
        wedge("Bumps_RampUp", 4, 4, 0.6, 4), wedge("Bumps_RampDown", 19, 4, 0.6, 4, down=True),
        random_prop("CoinArc", (0, 1.2, 8), "Coins", snap=False), zone("TrickHint", "TrickHint", (0, 0, 0.5)),
        zone("AssistZone", "AssistZone", (0, 0, 0), scale=(1, 1, 0.6)),
        solid("Meshes_PitFloor", (0, -4.25, 14), (8, 0.5, 10), "Black"),
        crash_zone("FallZone", "FallZone", (0, -1.5, 14), scale=(0.66, 1, 1.6)),
        camera_zone("CameraZone_Gap", 4, 20, (7, 3, 14))] + trees_and_lights(30),
        ground=gap_ground(30, 9, 19))
    s["Road_Rail"] = section("Road_Rail", 20, [rail("Rail", -3.5, 3, 17), camera_zone("CameraZone_Rail", 3, 14, (-7, 2, 16))]
                             + kerbside(20) + trees_and_lights(20))
    s["Road_RailDouble"] = section("Road_RailDouble", 30, [rail("Rail_Left", -1.5, 4, 26),
                                                          rail("Rail_Right", 1.5, 4, 26),
                                                          zone("AssistZone", "AssistZone", (0, 0, 0), scale=(0.4, 1, 0.3))]
                                   + trees_and_lights(30))
    s["Road_Kerb"] = section("Road_Kerb", 20, [placed("Zorbi/Skater/Rails/LedgeLeft", "Bumps_Kerb", (-3.5, 0, 2),
                                                      scale=(1.6667, 1.3333, 1.6)),
                                              hazards([(2, 10)])] + trees_and_lights(20))
    bend = [(0.0, 0.0), (0.0, 4.0), (0.75, 8.0), (2.25, 12.0), (3.0, 16.0), (3.0, 20.0)]
    s["Road_Bend"] = section("Road_Bend", 20, [section_path(bend), coins("Coins", 6, 0.4)] + trees_and_lights(20),
                             dx=3, ground=curved_ground(bend))
    s["Road_Roadworks"] = section("Road_Roadworks", 20, [
        prop_field("PavementField", (-4, -0.1, 4), "PavementField", (8, 4, 12), 1, 2),
        solid("Meshes_WorkSign", (3.2, 0.7, 2), (1, 1.4, 0.1), "Orange", layer="Default"),
        node("WorkLight", (3.2, 1.5, 2), components=[{"type": "RotateEffect", "rotation": [0, 270, 0], "randomStart": True}],
             children=[node("Mesh", (0.12, 0, 0), scale=(0.25, 0.12, 0.12), components=visual("Box_Yellow"))]),
        # The dug-up lane: riding into the trench is a crash.
        node("Meshes_Trench", (2.5, 0.02, 10), scale=(2.5, 0.04, 6), components=visual("Box_Black")),
        crash_zone("CrashZone", "CrashZone_Trench", (2.5, 0.5, 10), scale=(0.6, 0.4, 5))] + trees_and_lights(20))
    s["Road_Plaza"] = section("Road_Plaza", 40, [
        random_prop(f"Plaza_{side}{i}", (x, 0, z), "Plaza") for i, z in enumerate((8, 20, 32))
        for side, x in (("L", -9.0), ("R", 9.0))] + [
        rail("Rail_Stair", 5.0, 12, 28, 0.8), mode_prop("Busy", "busy", [
            crowd("Crowd_Plaza", (-8, 0.2, 20), [[-2, 0, -10], [1, 0, 0], [-2, 0, 10]],
                  3, "Busy/"),
            placed("Zorbi/Pedestrians/Bystander_Orange", "Bystander", (7, 0.2, 10), rotation=[0, -90, 0])]),
        murmur("Murmur_Plaza", (-8, 1.5, 20)), zone("ManualZone", "ManualZone", (0, 0, 2)),
        zone("FlatlandDanceZone", "FlatlandDanceZone", (0, 0, 30)), zone("TrickHint", "TrickHint_Rail", (5, 0, 9)),
        random_prop("RampSpot", (-3, 0, 22), "RampSpot"), coins("Coins", 16),
        camera_zone("CameraZone_Stair", 12, 16, (9, 2.5, 22)), crowd_audio("CrowdAudio_Plaza", (-8, 1.5, 20)),
        trolley(), crow_perch("Crows", (-4.5, 0.2, 30), [(-0.3, 0.5, 0), (0, 0.5, 0.4), (0.3, 0.5, -0.2)])]
        + trees_and_lights(40), ground=street_ground(40, pavement_width=9.0))
    s["Road_HillUp"] = section("Road_HillUp", 30, kerbside(30, 15) + [coins("Coins", 8)] + trees_and_lights(30),
                               dy=6, override="Uphill")
    s["Road_HillDown"] = section("Road_HillDown", 30, kerbside(30, 15) + [hazards([(0, 18)])] + trees_and_lights(30),
                                 dy=-6, override="Downhill")
    s["Road_Boardwalk"] = section("Road_Boardwalk", 30, [
        solid("Bumps_Boardwalk", (5.5, 0.45, 15), (3, 0.5, 30), "Wood"),
        solid("Meshes_Beach", (9.5, -0.2, 15), (5, 0.4, 30), "Sand"),
        placed("Zorbi/Skater/Rails/LedgeRight", "Bumps_BoardwalkLedge", (3.7, 0, 4), scale=(0.5, 1, 2.2)),
        # A beach ball that always rolls back towards its spot on the sand.
        node("BallSpot", (9, 0, 15)),
        node("BeachBall", (9, 0.6, 15), layer="Debris", components=[
            {"type": "SphereCollider", "radius": 0.4}, {"type": "Rigidbody", "mass": 0.5, "drag": 0.3},
            {"type": "PropMagnet", "target": "BallSpot", "pullForwardStrength": 2, "pullBackStrength": 2, "maxDistance": 15},
            {"type": "SectionRigidBody", "isMobile": True}, {"type": "Repellable"}] + SHRINKS,
            children=[node("Mesh", scale=(0.8, 0.8, 0.8), components=visual("Box_Yellow"))]),
        traffic_lane("Lane_Oncoming", -2.0, 30, inverse=True)] + kerbside(30, 15) + trees_and_lights(30))
    s["Road_Wreck"] = section("Road_Wreck", 20, [random_prop("Wreck_0", (-2, -0.1, 6), "ParkedCars"),
                                                random_prop("Wreck_1", (2, -0.1, 14), "ParkedCars")]
                              + kerbside(20) + trees_and_lights(20))
    s["Road_Subway"] = section("Road_Subway", 20, [
        solid("Meshes_SubwayEntrance", (-5.5, 1.2, 10), (2.5, 2.0, 4), "DarkGreen", layer="Environment"),
        # The entrance's sign: a lit panel whose colour runs from blue to green, and a scrolling strip.
        node("SubwaySign", (-4.2, 2.6, 10), rotation=[0, 180, 0], scale=(0.05, 0.6, 2.4),
             components=visual("Box_Paint") + [{"type": "MeshGradient", "topColor": [0.2, 0.4, 1, 1],
                                                "bottomColor": [0.1, 0.8, 0.3, 1]}]),
        node("SubwayTicker", (-4.2, 2.1, 10), scale=(0.05, 0.2, 2.4), components=[
            {"type": "MaterialScrollController", "mats": [{"mat": MATERIAL, "uvAnimationRate": [0.5, 0]}]},
            {"type": "GetScrollMaterial", "materialIndex": 0}] + visual("Box_Yellow")),
        node("Meshes_SteamGrates", (1.5, 0.01, 8), scale=(1.5, 0.01, 1), components=visual("Box_Black")),
        # The steam from the grates lifts whatever loose thing drifts over them.
        node("Steam", (1.5, 1.5, 8), layer="Ignore Raycast", components=[
            {"type": "BoxCollider", "isTrigger": True, "size": [1.5, 3, 1]}, {"type": "ForceZone", "force": [0, 40, 0]}]),
        # Passing the grates puffs a cloud of steam up.
        node("SteamCloud", (1.5, 2.0, 8), scale=(2.0, 2.5, 1.6), components=visual("Box_Paint")),
        node("SteamTrigger", (0, 1, 7), layer="Sensor", components=[
            {"type": "BoxCollider", "isTrigger": True, "size": [8, 2, 1]},
            {"type": "TriggerEnable", "objectsToEnable": ["SteamCloud"]}]),
        # A newspaper blowing down the street sticks to the rider's chest for a while.
        node("Newspaper", (0, 1.2, 13), components=[
            {"type": "SphereCollider", "isTrigger": True, "radius": 0.35},
            {"type": "Rigidbody", "mass": 0.2, "isKinematic": True, "useGravity": False},
            {"type": "SkaterAttachable", "useAttachPoint": True, "attachType": 2, "animationType": 1,
             "minAttachTime": 2, "maxAttachTime": 4}],
            children=[node("Mesh", rotation=[20, 10, 0], scale=(0.6, 0.02, 0.45), components=visual("Box_Paint"))]),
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


# --- grind pieces ---------------------------------------------------------------------------

def grind_piece(name, rail_type, length, height, parts):
    """A `GrindRail` along a straight spline `length` long at `height`, over its solid parts."""
    return node(name, components=[
        {"type": "Spline", "points": [[0, height, 0], [0, height, length]], "interpolation": 1, "watchTransform": False},
        {"type": "GrindRail", "railType": rail_type}], children=parts)


def grind_pieces():
    """The rails, ledges and planks the sections and prop rules place: a rail rides at 0.6 m on
    posts, a ledge is a kerb block grinded on its edge, a plank a low wooden beam on the road."""
    rail_ = grind_piece("Rail", 1, RAIL_LENGTH, RAIL_HEIGHT, [
        solid("Bar", (0, 0.57, 6.0), (0.06, 0.06, 12), "Gold", layer="Default"),
        solid("Post0", (0, 0.3, 0.5), (0.06, 0.6, 0.06), "Metal", layer="Default"),
        solid("Post1", (0, 0.3, 6.0), (0.06, 0.6, 0.06), "Metal", layer="Default"),
        solid("Post2", (0, 0.3, 11.5), (0.06, 0.6, 0.06), "Metal", layer="Default")])
    for name, kind in (("LedgeLeft", 2), ("LedgeRight", 3)):
        write(f"Zorbi/Skater/Rails/{name}.prefab.json",
              grind_piece(name, kind, 10, 0.45, [solid("Bar", (0, 0.225, 5.0), (0.6, 0.45, 10), "Paint")]))
    write("Zorbi/Skater/Rails/Rail.prefab.json", baked(rail_, RAIL_LENGTH))
    write("Zorbi/Skater/Rails/Plank.prefab.json",
          grind_piece("Plank", 4, 8, 0.3, [solid("Bar", (0, 0.15, 4.0), (0.3, 0.3, 8), "Wood")]))


# --- props ----------------------------------------------------------------------------------

def prop(name, size, colour, layer="Default", parts=None, extra=None):
    """A prop standing on its pivot: a collider of `size`, its mesh and any `extra` components."""
    w, h, d = size
    children = [node("Mesh", (0, h / 2, 0), scale=size, components=visual(f"Box_{colour}"))] + (parts or [])
    return node(name, layer=layer, children=children,
                components=[{"type": "BoxCollider", "center": [0, h / 2, 0], "size": [w, h, d]}] + (extra or []))


FX = "Zorbi/ParticleFX"
SHRINKS = [{"type": "Resizable", "effect": f"{FX}/ShrinkPuff"}]


def blob_shadow(size):
    """A projected blob shadow under a prop, gone once the prop is knocked over."""
    return node("Shadow", (0, 2.0, 0), rotation=[90, 0, 0], components=[
        {"type": "Projector", "orthographic": True, "orthographicSize": round(max(size) * 0.6, 3), "farClipPlane": 3},
        {"type": "ProjectorShadow"}])


def knockable(name, size, colour, mass, clip):
    """A loose prop the rider kicks away (the "Debris" layer) and the repel and shrink power-ups
    act on; it clatters when it hits something, and stands again where it was when its section
    comes back."""
    return prop(name, size, colour, "Debris", parts=[blob_shadow(size)], extra=[
        {"type": "Rigidbody", "mass": mass, "angularDrag": 0.5},
        {"type": "SectionRigidBody"}, {"type": "Repellable"}, {"type": "PropImpactEffect", "particleFx": f"{FX}/PropImpact"},
        {"type": "AudioSource", "clip": f"Common/Audio/Sfx/{clip}", "playOnAwake": False, "spatialBlend": 1,
         "minDistance": 3, "maxDistance": 30}, {"type": "CollisionSound"},
        # Its first real hit makes it hop.
        {"type": "ForceAffector", "force": [0, 2.5, 0], "mode": 3}] + SHRINKS)


def barrier():
    """A road barrier: the rider crashes into it (the "Hazard" layer); a car that hits it bursts
    it, its boards flying, its frame gone in a puff."""
    board = lambda i, y: node(f"Board_{i}", (0, y, 0), layer="Debris", components=[
        {"type": "Rigidbody", "mass": 4, "isKinematic": True}, {"type": "BoxCollider"}] + visual("Box_Red"),
        scale=(2.0, 0.22, 0.06))
    return node("TrafficBarrier", layer="Hazard", components=[
        {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [2.0, 1.0, 0.3]},
        {"type": "Rigidbody", "mass": 30, "isKinematic": True},
        {"type": "SectionRigidBody", "nonKinematicOnCollision": True},
        {"type": "PropExplosion", "payload": "Pieces", "shell": "Stripes", "explosionForce": 300, "explosionRadius": 3,
         "origin": [0, 0.4, -0.5]},
        {"type": "ExplosionTrigger", "meshToHide": ["Frame"], "FX": ["Puff"]},
        {"type": "LogCollision", "detectionLayer": mask(["Vehicle"])}],
        children=[node("Frame", children=[
                      node(f"Leg_{i}", (x, 0.45, 0), scale=(0.08, 0.9, 0.3), components=visual("Box_Metal"))
                      for i, x in enumerate((-0.9, 0.9))]),
                  node("Stripes", (0, 0.8, -0.04), scale=(1.9, 0.06, 0.02), components=visual("Box_Paint")),
                  node("Pieces", children=[board(0, 0.8), board(1, 0.45)]),
                  {"template": "Common/FX/ImpactPuff", "name": "Puff", "position": [0, 0.5, 0]}])


def breakable(name, size, colour, fx, tint, pieces):
    """A prop that bursts into `pieces` puffs when anything but the static street runs into it."""
    w, h, d = size
    parts = [node(f"Part_{i}", (0, h * (i + 0.5) / pieces, 0), scale=(w, h / pieces, d), components=[
        {"type": "DestructiblePart", "fx": fx, "tint": tint, "emissionCount": 10, "particleSize": 0.2, "shape": 0}])
        for i in range(pieces)]
    shadow = node("Shadow", (0, 0.05, 0), rotation=[90, 0, 0], scale=(w * 1.3, d * 1.3, 0.01), components=visual("Box_Black")
                  + [{"type": "MeshShadow", "prop": ".", "groundOnEnable": True}])
    trigger = node("Trigger", layer="Destructible", components=[
        {"type": "BoxCollider", "isTrigger": True, "center": [0, h / 2, 0], "size": [w + 0.3, h + 0.2, d + 0.3]}])
    return prop(name, size, colour, "Destructible", parts=parts + [shadow, trigger],
                extra=[{"type": "Destructible", "solid": False}] + SHRINKS)


def parked_car(name, size, colour, wheels=True):
    """A parked car: landing on its roof is a crash (the zone sits above the roof, out of reach
    of a rider who only runs into the car). Near the rider it shows its detailed body ("Body/Mesh":
    body, cabin and wheels), further off one box ("Body/LOD"); a car with wheels stands on them
    with its brakes held, so traffic that hits it shoves it."""
    w, h, d = size
    mesh = node("Mesh", children=[
        node("Mesh_Body", (0, h * 0.35 + 0.1, 0), scale=(w, h * 0.5, d), components=visual(f"Box_{colour}")),
        node("Mesh_Cabin", (0, h * 0.8, -d * 0.05), scale=(w * 0.9, h * 0.4, d * 0.55), components=visual(f"Box_{colour}"))]
        + [node(f"Mesh_Wheel_{i}", (sx * (w / 2 - 0.1), 0.35, sz * (d / 2 - 0.7)), scale=(0.25, 0.7, 0.7),
                components=visual("Box_Black")) for i, (sx, sz) in enumerate(((-1, 1), (1, 1), (-1, -1), (1, -1)))])
    body = node("Body", children=[mesh, node("LOD", (0, h / 2, 0), scale=size, components=visual(f"Box_{colour}"))])
    parts = [body, crash_zone("LandingCrashZone", "RoofCrashZone", (0, h + 1.2, 0), scale=(round(w / 4, 3), 0.2, d))]
    extra = [{"type": "InstanceLimit"}] + SHRINKS
    if wheels:
        parts += [node("COM", (0, 0.4, 0))] + [
            node(f"Wheel_{i}", (sx * (w / 2 - 0.2), 0.35, sz * (d / 2 - 0.7)), components=[
                {"type": "WheelCollider", "radius": 0.35, "suspensionDistance": 0.1, "mass": 20}])
            for i, (sx, sz) in enumerate(((-1, 1), (1, 1), (-1, -1), (1, -1)))]
        extra += [{"type": "Rigidbody", "mass": 1200, "angularDrag": 0.5}, {"type": "VehicleWheelParked"},
                  {"type": "SectionRigidBody"}]
    n = prop(name, size, colour, parts=parts, extra=extra)
    n["children"] = n["children"][1:]  # the body above replaces the plain mesh
    detail = [f"Body/Mesh/{c['name']}" for c in mesh["children"]]
    return baked(n, max(size), detail, ["Body/LOD"])


def ladder_swing():
    """A swing about the ladder's top: back 25 degrees, over the rest and back to hanging."""
    keys = [(0, 0), (0.2, 1), (0.5, -0.4), (0.75, 0.15), (1, 0)]
    return {"type": "TweenRotation", "from": [0, 0, 0], "to": [-25, 0, 0], "duration": 1.4, "mode": 1,
            "curve": [{"time": t, "value": v, "inTangent": 0, "outTangent": 0} for t, v in keys]}


def helicopter():
    """The helicopter booster: it hovers over the road with a rope ladder hanging to the ground;
    a rider who rides into the ladder is grabbed, flown along the street and dropped at speed."""
    heli = node("Helicopter", (0, 6.5, 0), layer="Sensor", components=[
        {"type": "BoxCollider", "isTrigger": True, "center": [0, -5.0, 0], "size": [2.0, 3.0, 1.0]},
        {"type": "DistanceBooster", "actionCamera": "Helicopter/ActionCamera", "actionCameraFovStart": 60,
         "actionCameraFovEnd": 40, "attachTime": 2, "travelTime": 3, "altitude": 8,
         "attachStartPoint": "Helicopter/AttachStart", "attachPoint": "Helicopter/AttachPoint"},
        # Shadows reach from the grab camera to the helicopter and the rider under it.
        {"type": "ShadowScaler", "target": "Helicopter", "sourceCamera": "Helicopter/ActionCamera", "extraDistance": 6},
        # The ladder swings back when the rider catches it, and settles.
        {"type": "TweenTrigger", "tweenTargets": ["Helicopter/Ladder"], "cooldown": 1}],
        children=[node("Hull", components=[{"type": "OscillatingMover", "speed": 0.8, "height": 0.3, "useLocalSpace": True,
                                             "randomPhase": True}], children=[
                      node("Mesh_Body", scale=(2.4, 1.6, 5.0), components=visual("Box_Red")),
                      node("Mesh_Tail", (0, 0.3, -4.0), scale=(0.4, 0.4, 3.5), components=visual("Box_Red"))]),
                  node("Rotor", (0, 1.0, 0), components=[{"type": "Rotator", "yRotationSpeed": 720}],
                       children=[node("Mesh_Blade", scale=(9.0, 0.05, 0.35), components=visual("Box_Black"))]),
                  node("Ladder", (0, -0.8, 0), components=[ladder_swing()], children=[
                      node("Mesh_Ladder", (0, -2.5, 0), scale=(0.6, 5.0, 0.05), components=visual("Box_Yellow"))]),
                  node("AttachStart", (0, -6.3, 0)), node("AttachPoint", (0, -2.0, 0)),
                  node("ActionCamera", (5.0, -3.0, -7.0), rotation=[10, -35, 0],
                       components=[{"type": "Camera", "fieldOfView": 60, "depth": 1}]),
                  # Hull, tail, blade and ladder drawn as one skinned mesh, each piece moving
                  # with its own transform (the hull bobs, the rotor spins).
                  node("Skin", components=[{"type": "SkinnedMeshRenderer", "rootBone": "Helicopter",
                                            "materials": [MATERIAL]}, {"type": "SkinnedMeshBaker"}])])
    return node("Helicopter", children=[heli])


def fire(barrel):
    """The flames of a burning barrel: a flickering orange light over its rim."""
    barrel["children"].append(node("Fire", (0, 1.3, 0), components=[
        {"type": "Light", "lightType": 1, "color": [1, 0.55, 0.15, 1], "intensity": 1.5, "range": 6},
        {"type": "LightOscillator", "minIntensity": 0.8, "maxIntensity": 1.8, "speed": 9}],
        children=[node("Mesh_Flames", scale=(0.5, 0.4, 0.5), components=visual("Box_Orange"))]))
    return barrel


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


PROP_BAKE = "Zorbi/Baking/PropBake"


def baked(n, size, near=None, far=None):
    """A prop drawn from baked meshes: its pieces merged into one mesh per level of detail. With
    `far` (paths of the pieces it keeps further off) it shows `near` up close and `far` beyond,
    out to the horizon (the last level is never culled)."""
    if far:
        n["components"].append({"type": "LODGroup", "size": size, "lods": [
            {"screenRelativeTransitionHeight": 0.3, "renderers": near},
            {"screenRelativeTransitionHeight": 0.06, "renderers": far},
            {"screenRelativeTransitionHeight": 0.0, "renderers": far}]})
    n["components"].append({"type": "BakedPropMesh", "bakeConfig": PROP_BAKE})
    if far:
        n["components"].append({"type": "LodFilter"})
    return n


def tree(name, trunk, canopy, height):
    """A tree; one with a canopy has a crown on it up close ("Mesh_Crown"), dropped further off."""
    n = node(name, layer="Environment", components=[{"type": "BoxCollider", "center": [0, height / 2, 0],
                                                     "size": [0.4, height, 0.4]}],
             children=[node("Mesh_Trunk", (0, height / 2, 0), scale=(0.35, height, 0.35), components=visual(f"Box_{trunk}")),
                       node("Mesh_Canopy", (0, height, 0), scale=(2.4, 2.0, 2.4), components=visual(f"Box_{canopy}")),
                       node("Mesh_Crown", (0, height + 1.3, 0), scale=(1.5, 0.8, 1.5), components=visual(f"Box_{canopy}"))]
             if canopy else [node("Mesh_Trunk", (0, height / 2, 0), scale=(0.3, height, 0.3),
                                  components=visual(f"Box_{trunk}"))])
    if canopy:
        return baked(n, height + 1.7, ["Mesh_Trunk", "Mesh_Canopy", "Mesh_Crown"], ["Mesh_Trunk", "Mesh_Canopy"])
    return baked(n, height)


def lamp(name, heads):
    """A street lamp; up close each head hangs from an arm ("Mesh_Arm_N"), dropped further off."""
    xs = [0.5] if heads == 1 else [-0.5, 0.5]
    parts = [node(f"Mesh_Head_{i}", (x, 5.0, 0), scale=(0.7, 0.2, 0.35), components=visual("Box_Yellow"))
             for i, x in enumerate(xs)]
    parts += [node(f"Mesh_Arm_{i}", (x / 2, 4.86, 0), scale=(abs(x), 0.06, 0.06), components=visual("Box_Metal"))
              for i, x in enumerate(xs)]
    p = prop(name, (0.18, 5.0, 0.18), "Metal", layer="Environment", parts=parts)
    far = ["Mesh"] + [f"Mesh_Head_{i}" for i in range(heads)]
    return baked(p, 5.0, far + [f"Mesh_Arm_{i}" for i in range(heads)], far)


def props():
    common = {
        "Cone": knockable("Cone", (0.4, 0.7, 0.4), "Orange", 3, "Bounce_0"),
        "TrafficBarrier": barrier(),
        "Crate": breakable("Crate", (1.0, 1.0, 1.0), "Wood", f"{FX}/ImpactDebris", [0.55, 0.38, 0.2, 1], 2),
        "Bin": knockable("Bin", (0.6, 1.0, 0.6), "DarkGreen", 8, "HitMetal_0"),
        "Hydrant": prop("Hydrant", (0.4, 0.8, 0.4), "Red", parts=[crash_zone("HydrantCrashZone", "CrashZone", (0, 0.6, 0))]),
        "Mailbox": prop("Mailbox", (0.6, 1.3, 0.5), "Blue", extra=SHRINKS),
        "Bench": prop("Bench", (1.8, 0.9, 0.6), "Wood", extra=SHRINKS),
        "NewsStand": prop("NewsStand", (1.0, 1.4, 0.8), "Green", extra=SHRINKS),
        "Planter": prop("Planter", (1.2, 0.8, 1.2), "Stone", extra=SHRINKS),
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
        "Barrel_Burning": fire(breakable("Barrel_Burning", (0.7, 1.0, 0.7), "Rust", f"{FX}/ImpactPuff", [0.45, 0.22, 0.1, 1], 1)),
        "ParkedCar_Sedan": parked_car("ParkedCar_Sedan", (1.8, 1.4, 4.4), "Blue"),
        "ParkedCar_Van": parked_car("ParkedCar_Van", (2.0, 2.2, 5.0), "Paint"),
        "Car_Wreck": parked_car("Car_Wreck", (1.8, 1.2, 4.2), "Rust", wheels=False),
        "Helicopter": helicopter(),
        "GrindPlank": node("GrindPlank", children=[placed("Zorbi/Skater/Rails/Plank", "Plank", (0, 0, 0))]),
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
    grind_pieces()
    pedestrians()
    sections()
    props()
    vehicles()
