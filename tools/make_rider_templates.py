#!/usr/bin/env python3
"""Writes the rider, board and skater templates and the street markers under content/Zorbi,
and the rider's skinned body meshes under content/Zorbi/Skater/Meshes.

The rider is a skinned body on a skeleton whose limbs are the ragdoll's rigid bodies (each with
a RiderBone, joined to its parent limb); the skeleton and the meshes are `rider_rig`'s. Run from
the repository root; the output is committed."""
import json, math, os

from rider_rig import BONES, body_parts, path, renderer

ROOT = os.path.join(os.path.dirname(__file__), "..", "content", "Zorbi")

# The ragdoll's bodies, each at its joint: bone, collider, mass, joint (kind, connected body
# path, anchor in the bone's frame). Hands and feet are plain bones of the limb below them.
LIMBS = [
    ("Pelvis", {"type": "BoxCollider", "size": [0.34, 0.22, 0.2]}, 12, None),
    ("UpperLegLeft", {"type": "CapsuleCollider", "center": [0, -0.21, 0], "radius": 0.07, "height": 0.46}, 7,
     ("CharacterJoint", "Pelvis", [0, 0, 0])),
    ("LowerLegLeft", {"type": "CapsuleCollider", "center": [0, -0.2, 0], "radius": 0.06, "height": 0.44}, 4,
     ("HingeJoint", "Pelvis/UpperLegLeft", [0, 0, 0])),
    ("UpperLegRight", {"type": "CapsuleCollider", "center": [0, -0.21, 0], "radius": 0.07, "height": 0.46}, 7,
     ("CharacterJoint", "Pelvis", [0, 0, 0])),
    ("LowerLegRight", {"type": "CapsuleCollider", "center": [0, -0.2, 0], "radius": 0.06, "height": 0.44}, 4,
     ("HingeJoint", "Pelvis/UpperLegRight", [0, 0, 0])),
    ("MiddleSpine", {"type": "BoxCollider", "size": [0.38, 0.45, 0.22]}, 15, ("CharacterJoint", "Pelvis", [0, -0.2, 0])),
    ("Head", {"type": "SphereCollider", "radius": 0.13}, 5, ("CharacterJoint", "MiddleSpine", [0, -0.15, 0])),
    ("UpperArmLeft", {"type": "CapsuleCollider", "center": [0, -0.14, 0], "radius": 0.05, "height": 0.3}, 2.5,
     ("CharacterJoint", "MiddleSpine", [0, 0, 0])),
    ("LowerArmLeft", {"type": "CapsuleCollider", "center": [0, -0.13, 0], "radius": 0.045, "height": 0.3}, 1.5,
     ("HingeJoint", "MiddleSpine/UpperArmLeft", [0, 0, 0])),
    ("UpperArmRight", {"type": "CapsuleCollider", "center": [0, -0.14, 0], "radius": 0.05, "height": 0.3}, 2.5,
     ("CharacterJoint", "MiddleSpine", [0, 0, 0])),
    ("LowerArmRight", {"type": "CapsuleCollider", "center": [0, -0.13, 0], "radius": 0.045, "height": 0.3}, 1.5,
     ("HingeJoint", "MiddleSpine/UpperArmRight", [0, 0, 0])),
]
PLAIN_BONES = ("HandLeft", "HandRight", "FootLeft", "FootRight")
# Layers the head turns towards: people, cars and pickups ahead.
LAYERS_OF_INTEREST = ("Pedestrian", "Vehicle", "PickUp")


def bone_node(name):
    _, pos, euler = BONES[name]
    node = {"name": name, "layer": "Rider", "position": list(pos), "components": [], "children": []}
    if any(euler):
        node["rotation"] = list(euler)
    return node


def limb_node(name, collider, mass, joint):
    node = bone_node(name)
    node["components"] = [collider,
                          {"type": "Rigidbody", "mass": mass, "isKinematic": True, "detectCollisions": False,
                           "angularDrag": 0.5},
                          {"type": "RiderBone"}]
    if joint:
        kind, parent, anchor = joint
        j = {"type": kind, "connectedBody": parent, "anchor": anchor}
        if kind == "HingeJoint":
            j.update({"axis": [1, 0, 0], "useLimits": True, "min": -120, "max": 0})
        node["components"].append(j)
    return node


# Stand-in face meshes of the two characters, by mood (Happy, Relief, Shock, Wince, Neutral).
FACES_0 = ("Yellow", "Green", "Orange", "Red", "Sand")
FACES_1 = ("Gold", "DarkGreen", "Orange", "Rust", "Stone")


def attach_point(name, kind, position, radius, up=None):
    node = {"name": name, "layer": "SkaterAttach", "position": position, "children": [],
            "components": [{"type": "SphereCollider", "isTrigger": True, "radius": radius},
                           {"type": "AttachPoint", "attachType": kind},
                           # Its own body: the limb's is switched off while the rider rides.
                           {"type": "Rigidbody", "isKinematic": True, "useGravity": False}]}
    if up == [0, 0, 1]:
        node["rotation"] = [90, 0, 0]
    return node


def star(i):
    """One of the three dizzy stars circling over the head."""
    a = i * 2.0944
    return {"name": "Star_%d" % i, "layer": "Rider", "position": [round(0.22 * math.cos(a), 3), 0, round(0.22 * math.sin(a), 3)],
            "rotation": [0, 0, 45], "scale": [0.07, 0.07, 0.07],
            "components": [{"type": "MeshFilter", "mesh": "Common/Meshes/Street/Box_Yellow"},
                           {"type": "MeshRenderer", "materials": ["Common/Materials/Street"]}]}


def rider():
    nodes = {"": {"name": "Rider", "layer": "Rider", "children": [],
                  "components": [{"type": "Rider", "impactFx": "Zorbi/ParticleFX/ImpactPuff",
                                  "impactDebrisFx": "Zorbi/ParticleFX/ImpactDebris"}]}}
    for name, collider, mass, joint in LIMBS:
        node = limb_node(name, collider, mass, joint)
        nodes[BONES[name][0]]["children"].append(node)
        nodes[name] = node
    for name in PLAIN_BONES:
        node = bone_node(name)
        nodes[BONES[name][0]]["children"].append(node)
        nodes[name] = node
    # The feet are the ends of the leg IK: each bends its thigh and shin to reach the board's
    # foot anchor the board hands the skate controller.
    for foot in ("FootLeft", "FootRight"):
        nodes[foot]["components"].append({"type": "IKController"})
    # The dizzy stars turn to face the view.
    head = nodes["Head"]
    head["children"].append({"name": "Stars", "layer": "Rider", "position": [0, 0.25, 0],
                             "components": [{"type": "FaceCamera"}],
                             "children": [star(i) for i in range(3)]})
    # The crowd's murmur that travels with the rider: it swells while people are near him. The
    # sensor carries its own kinematic body (the limbs' bodies have collisions off while he
    # rides) on a layer that meets only pedestrians.
    nodes["Pelvis"]["children"].append({"name": "AmbientPedestrianAudio", "layer": "Ambience", "components": [
        {"type": "SphereCollider", "isTrigger": True, "radius": 12},
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "TriggerZone", "detectionLayer": mask("Pedestrian")},
        {"type": "AudioSource", "loop": True, "playOnAwake": False, "volume": 0},
        {"type": "AudioZone"}]})
    # The head's faces, one shown at a time, and the look-at scan towards things of interest.
    head["components"] += [
        {"type": "RiderHead", "defaultMood": 0,
         "faceMeshes0": ["Common/Meshes/Street/Box_" + c for c in FACES_0],
         "faceMeshes1": ["Common/Meshes/Street/Box_" + c for c in FACES_1]},
        {"type": "LookAtConstraint"},
        {"type": "RiderLookAt", "layerOfInterest": mask(*LAYERS_OF_INTEREST)}]
    for i, mood in enumerate(("Happy", "Relief", "Shock", "Wince", "Neutral")):
        head["children"].append({"name": "Face_" + mood, "layer": "Rider", "active": i == 0,
                                 "position": [0, -0.03, 0.1], "scale": [0.08, 0.03, 0.02],
                                 "components": [{"type": "MeshFilter", "mesh": "Common/Meshes/Street/Box_" + FACES_0[i]},
                                                {"type": "MeshRenderer", "materials": ["Common/Materials/Street"]}]})
    # Sockets for the street's attachables: a hat on the head, something over the torso.
    head["children"].append(attach_point("HatPoint", 1, [0, 0.15, 0], 0.25))
    torso = attach_point("TorsoPoint", 2, [0, 0, 0.12], 0.3, [0, 0, 1])
    torso["children"].append({"name": "TorsoFixed", "layer": "SkaterAttach", "position": [0, 0, 0.05],
                              "rotation": [90, 0, 0]})
    torso["components"][1]["fixedAttachPoint"] = "MiddleSpine/TorsoPoint/TorsoFixed"
    nodes["MiddleSpine"]["children"].append(torso)
    # The skinned body: the costume's four parts and the bare skin, on the skeleton above.
    for part in ("Head", "Torso", "Legs", "Feet"):
        nodes[""]["children"].append({"name": "MESH_" + part, "layer": "Rider", "components": [
            renderer(part, "Zorbi/Shop/Materials/Costumes/Kit_Default_" + part)]})
    nodes[""]["children"].append({"name": "Body", "layer": "Rider", "components": [
        renderer("Skin", "Zorbi/Skater/Materials/Skin")]})
    # The four parts merged into one mesh once the rider is dressed for a run; off until then.
    nodes[""]["children"].append({"name": "MESH_Bake", "layer": "Rider", "components": [
        {"type": "SkinnedMeshRenderer", "rootBone": "Pelvis", "enabled": False}]})
    head["children"].append({"name": "Face", "layer": "Rider", "template": "Zorbi/Characters/Face_Kit"})
    nodes[""]["components"].append({"type": "Costume", "face": path("Head") + "/Face"})
    return nodes[""]


def write_body():
    for name, part in body_parts().items():
        write("Skater/Meshes/Rider_%s.json" % name, part.asset(), indent=None)
    write("Skater/Materials/Skin.json", {"shader": "Custom/VertexLit", "color": [0.93, 0.76, 0.6, 1]})


SURFACES = ("Stone", "Metal", "Wood")
ACTIONS = ("Skating", "Skidding", "Land", "Jump", "Hit", "Grind")


def surface_audio():
    """The board's surface sounds: a loop channel, an effects channel and a clip per action and
    surface (Stone 0, Metal 1, Wood 2)."""
    materials = [{"type": i, "audio": ["Common/Audio/Surface/%s_%s" % (s, a) for a in ACTIONS]}
                 for i, s in enumerate(SURFACES)]
    channel = {"type": "AudioSource", "loop": False, "playOnAwake": False, "volume": 0.8}
    return {"name": "SurfaceAudio", "layer": "Board",
            "components": [{"type": "AudioMaterialManager", "materials": materials,
                            "loopChannel": "SurfaceAudio/Loop", "fxChannel": "SurfaceAudio/FX",
                            "scanMask": mask("Default", "Ground", "Environment", "Ramp")}],
            "children": [{"name": "Loop", "layer": "Board", "components": [dict(channel)]},
                         {"name": "FX", "layer": "Board", "components": [dict(channel)]}]}


def grind_sparks():
    rng = lambda a, b: {"mode": 1, "constantMin": a, "constantMax": b}
    return {"name": "GrindSparks", "layer": "Board", "components": [
        {"type": "ParticleSystem",
         "main": {"loop": True, "duration": 1, "playOnAwake": False, "simulationSpace": 1, "maxParticles": 60,
                  "startLifetime": rng(0.15, 0.35), "startSpeed": rng(2, 4), "startSize": rng(0.03, 0.07),
                  "startColor": {"mode": 1, "colorMin": [1, 0.6, 0.15, 1], "colorMax": [1, 0.95, 0.5, 1]},
                  "gravityModifier": 0.6},
         "emission": {"rateOverTime": {"constant": 60}}, "shape": {"shapeType": 2, "angle": 35, "radius": 0.05},
         "randomSeed": 77},
        {"type": "ParticleSystemRenderer", "materials": ["Common/FX/Particle"]}]}


def wheel_point(name, x):
    return {"name": name, "layer": "Board", "position": [x, -0.04, 0], "components": [{"type": "WheelEffectPoint"}]}


def wheel_effect():
    def trail(name, seconds):
        return {"name": name, "components": [
            {"type": "TrailRenderer", "time": seconds, "startWidth": 0.05, "endWidth": 0.05,
             "minVertexDistance": 0.1, "emitting": False, "materials": ["Common/FX/SkidMark"]}]}
    return {"name": "WheelEffect", "components": [{"type": "WheelEffects", "groundedTrail": "Ground",
                                                   "skidTrail": "Skid"}],
            "children": [trail("Ground", 1.0), trail("Skid", 2.5)]}


def board():
    return {
        "name": "Board", "layer": "Board",
        "components": [
            {"type": "BoxCollider", "center": [0, 0.09, 0], "size": [0.22, 0.12, 0.8]},
            {"type": "Rigidbody", "mass": 2.5, "isKinematic": True, "detectCollisions": False},
            {"type": "Board", "frontTruck": "FrontTruck", "rearTruck": "RearTruck",
             "frontTruckOffset": 0.3, "rearTruckOffset": -0.3, "truckHeight": 0.1, "deckHeight": 0.15,
             "frontFootOffset": 0.2, "rearFootOffset": 0.2, "ikTargetFootOffset": [0, 0.08, 0],
             "jumpTime": 0.5, "groundedFX": "Zorbi/ParticleFX/LandingDust", "groundedFXPos": "GroundedFX",
             "grindSparks": "GrindSparks", "wheelEffectPrefab": {"template": "Zorbi/Skater/WheelEffect"}},
            {"type": "BoardSkin"},
            # The deck model leans a little with the steering, its trucks turn against each other.
            {"type": "SkateboardAnimator", "maxBoardAngle": 6, "maxTruckAngle": 8,
             "boardTransform": "Deck/Classic", "frontTruckTransform": "Trucks/Standard/Front",
             "rearTruckTransform": "Trucks/Standard/Rear"},
        ],
        "children": [
            {"name": "Deck", "layer": "Board", "position": [0, 0.12, 0],
             "children": [{"name": "Classic", "template": "Zorbi/Boards/Decks/Classic"}]},
            {"name": "Trucks", "layer": "Board", "position": [0, 0.05, 0],
             "children": [{"name": "Standard", "template": "Zorbi/Boards/Trucks/Standard"}]},
            {"name": "FrontTruck", "layer": "Board", "position": [0, 0.05, 0.3]},
            {"name": "RearTruck", "layer": "Board", "position": [0, 0.05, -0.3],
             "children": [wheel_point("WheelLeft", -0.1), wheel_point("WheelRight", 0.1)]},
            {"name": "FrontFoot", "layer": "Board"},
            {"name": "RearFoot", "layer": "Board"},
            {"name": "GroundedFX", "layer": "Board", "position": [0, 0.02, 0]},
            grind_sparks(),
            surface_audio(),
        ],
    }


LAYERS = {"Default": 0, "Ground": 8, "Environment": 9, "Pedestrian": 14, "Vehicle": 15, "Ramp": 16, "Debris": 19, "Hazard": 20, "PickUp": 21}


def mask(*names):
    return sum(1 << LAYERS[n] for n in names)


def skater():
    return {
        "name": "Skater", "layer": "Skater",
        "components": [
            {"type": "CharacterController", "center": [0, 1.1, 0], "height": 1.6, "radius": 0.35,
             "skinWidth": 0.02, "slopeLimit": 60, "stepOffset": 0.3},
            {"type": "Skater", "rider": "Character/Skater/Rider", "movement": "", "board": "Character/Board/Board",
             "riderSpawn": "Character/Skater", "boardSpawn": "Character/Board", "cameraTarget": "CameraTarget",
             "revivePowerup": "Revive"},
            {"type": "TrickController"},
            # Pedestrians and vehicles are hazards: hitting one crashes, and the crash tells which.
            {"type": "SkateController", "config": "Zorbi/Skater/SkateMovementData", "raycastOffset": 1,
             "environmentMask": mask("Ground", "Environment", "Ramp"),
             "hazardMask": mask("Hazard", "Pedestrian", "Vehicle"),
             "vehicleMask": mask("Vehicle"), "pedestrianMask": mask("Pedestrian"), "debrisMask": mask("Debris"),
             "airTricks": [10, 1, 16, 15, 6, 19]},
        ],
        "children": [
            {"name": "Powerups", "template": "Zorbi/Skater/Powerups"},
            # The protection after a revive: while it runs hazards do not crash the rider.
            {"name": "Revive", "active": False, "components": [{"type": "Powerup"}]},
            {"name": "CameraTarget", "position": [0, 1.5, -3]},
            # The street's atmosphere travels with the rider, two levels below the root.
            {"name": "Effects", "children": [
                {"name": "Atmosphere", "position": [0, 2, 10],
                 "components": [{"type": "ParticleSystem", "main": {
                                    "loop": True, "startLifetime": {"constant": 6}, "startSpeed": {"constant": 0.2},
                                    "startSize": {"constant": 0.06}, "startColor": {"color": [1, 1, 1, 0.35]}, "simulationSpace": 1, "maxParticles": 300},
                                 "emission": {"rateOverTime": {"constant": 40}},
                                 "shape": {"shapeType": 3, "scale": [30, 8, 40]}, "randomSeed": 31},
                                {"type": "ParticleSystemRenderer", "materials": ["Common/FX/Particle"]},
                                {"type": "BoundedParticleSystem"},
                                {"type": "EnvironmentParticles", "fogColor_off": [0.32, 0.34, 0.36, 1],
                                 "fogStart_off": 20, "fogEnd_off": 160, "activationChangeFadeDistance": 10}]}]},
            {"name": "Character",
             "components": [{"type": "Animator", "enabled": False, "controller": "Zorbi/Skater/RiderGame"}],
             "children": [
                 {"name": "Skater", "position": [0, 0.15, 0],
                  "children": [{"name": "Rider", "template": "Zorbi/Skater/Rider"}]},
                 {"name": "Board", "children": [{"name": "Board", "template": "Zorbi/Skater/Board"}]},
             ]},
        ],
    }


def zone(name, crash_type, kind="CrashZone", size=(4, 3, 1), effect=None):
    comp = {"type": kind, "crashType": crash_type}
    if kind == "FallZone":
        comp.update({"cameraTarget": "CameraTarget", "maxCameraHeight": 5})
    node = {"name": name, "layer": "Ignore Raycast",
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": list(size)}, comp],
            "children": []}
    if kind == "FallZone":
        node["children"].append({"name": "CameraTarget", "position": [0, 2, 4]})
    if effect:
        node["components"].append(effect)
    return node


def write(rel, data, indent=1):
    file = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(file), exist_ok=True)
    with open(file, "w") as f:
        json.dump(data, f, indent=indent)
        f.write("\n")


write_body()
write("Skater/Rider.prefab.json", rider())
write("Skater/Board.prefab.json", board())
write("Skater/Skater.prefab.json", skater())
write("Props/RespawnPoint.prefab.json",
      {"name": "RespawnPoint", "components": [{"type": "RespawnPoint", "xRange": 30}]})
# Crash types by number: Landing 1, Hazard 2, Fall 5, Hydrant 9.
write("Props/CrashZone.prefab.json", zone("CrashZone", 2))
# The hydrant bursts: water thrown the rider's way and a splash (WaterSplash 79).
write("Props/HydrantCrashZone.prefab.json", zone("HydrantCrashZone", 9, size=(1, 1.2, 1), effect={
    "type": "FXTrigger", "enter": "Zorbi/ParticleFX/WaterSpray", "sound": 79}))
write("Skater/WheelEffect.prefab.json", wheel_effect())
write("Props/LandingCrashZone.prefab.json", zone("LandingCrashZone", 1))
write("Props/FallZone.prefab.json", zone("FallZone", 5, "FallZone", size=(12, 4, 6)))
