#!/usr/bin/env python3
"""Writes the game's pooled particle effects: the effect templates, their assets and the particle
material and texture they draw with.

    tools/fx/make-effects.py [content dir]

Writes content/Common/FX/<Name>.prefab.json (the template: a particle system and its renderer),
content/Zorbi/ParticleFX/<Name>.json (the asset the effects manager pools: template, pool size,
replay id), content/Common/FX/Particle.json (the material) and content/Common/FX/Soft.png (a
round, soft-edged sprite). The output is deterministic; rerun it after changing it and commit
what it writes.
"""
import json
import os
import struct
import sys
import zlib

# Shape types and spaces by number, as the engine reads them.
SPHERE, HEMISPHERE, CONE, BOX = 0, 1, 2, 3
WORLD = 1

# name: replay id (stable: replays store it; never renumber), pool size, particle settings.
# Every effect is one burst at its start; colours are two-colour ranges picked per particle.
EFFECTS = {
    # The board's landing.
    "LandingDust": dict(id=0, pool=6, count=14, life=(0.35, 0.6), speed=(0.8, 1.8), size=(0.18, 0.35),
                        colours=([0.62, 0.58, 0.5, 0.7], [0.8, 0.76, 0.68, 0.55]), shape=SPHERE,
                        radius=0.25, gravity=-0.05),
    # A light knock of the rider's limb: a puff at the contact.
    "ImpactPuff": dict(id=1, pool=8, count=10, life=(0.25, 0.45), speed=(1.0, 2.2), size=(0.12, 0.25),
                       colours=([0.9, 0.9, 0.88, 0.8], [0.7, 0.7, 0.68, 0.6]), shape=SPHERE, radius=0.1),
    # A heavy knock: bits thrown off the contact along its normal, falling.
    "ImpactDebris": dict(id=2, pool=8, count=16, life=(0.5, 0.9), speed=(2.5, 5.0), size=(0.05, 0.12),
                         colours=([0.35, 0.3, 0.25, 1], [0.55, 0.5, 0.42, 1]), shape=CONE, angle=40,
                         radius=0.05, gravity=1.0),
    # A coin collected.
    "CoinCollect": dict(id=3, pool=10, count=12, life=(0.2, 0.4), speed=(2.0, 3.5), size=(0.08, 0.16),
                        colours=([1.0, 0.85, 0.2, 1], [1.0, 0.97, 0.6, 1]), shape=SPHERE, radius=0.2),
    # A power-up or crash-effect pickup collected.
    "PowerupCollect": dict(id=4, pool=4, count=24, life=(0.35, 0.6), speed=(2.5, 4.5), size=(0.12, 0.24),
                           colours=([0.3, 0.8, 1.0, 1], [0.8, 0.95, 1.0, 1]), shape=SPHERE, radius=0.3),
    # Something shrunk by the shrink power-up.
    "ShrinkPuff": dict(id=5, pool=6, count=18, life=(0.3, 0.5), speed=(1.5, 3.0), size=(0.15, 0.3),
                       colours=([0.75, 0.4, 1.0, 0.9], [1.0, 0.75, 1.0, 0.8]), shape=SPHERE, radius=0.5),
    # The bomb boost's blast and its debris.
    "BombExplosion": dict(id=6, pool=2, count=40, life=(0.4, 0.8), speed=(4.0, 8.0), size=(0.4, 0.9),
                          colours=([1.0, 0.55, 0.1, 1], [1.0, 0.9, 0.35, 0.9]), shape=SPHERE, radius=0.5),
    "BombDebris": dict(id=7, pool=2, count=30, life=(0.8, 1.4), speed=(5.0, 9.0), size=(0.08, 0.2),
                       colours=([0.15, 0.12, 0.1, 1], [0.4, 0.35, 0.3, 1]), shape=CONE, angle=35,
                       radius=0.3, gravity=1.2),
    # A street object hit hard enough to break (props, hydrants).
    "PropImpact": dict(id=8, pool=6, count=16, life=(0.4, 0.8), speed=(2.0, 4.5), size=(0.08, 0.2),
                       colours=([0.7, 0.7, 0.7, 1], [0.95, 0.95, 0.95, 1]), shape=SPHERE, radius=0.3,
                       gravity=0.8),
    # Water thrown up where the rider hits a hydrant.
    "WaterSpray": dict(id=9, pool=2, count=30, life=(0.6, 1.0), speed=(3.0, 6.0), size=(0.1, 0.22),
                       colours=([0.55, 0.75, 1.0, 0.8], [0.85, 0.95, 1.0, 0.7]), shape=CONE, angle=20,
                       radius=0.15, gravity=1.0),
}


def rng_range(pair):
    return {"mode": 1, "constantMin": pair[0], "constantMax": pair[1]}


def effect_template(name, e):
    main = {
        "duration": 0.1, "loop": False,
        "startLifetime": rng_range(e["life"]), "startSpeed": rng_range(e["speed"]),
        "startSize": rng_range(e["size"]),
        "startColor": {"mode": 1, "colorMin": e["colours"][0], "colorMax": e["colours"][1]},
        "gravityModifier": e.get("gravity", 0.0), "simulationSpace": WORLD,
        "playOnAwake": False, "maxParticles": e["count"],
    }
    shape = {"shapeType": e["shape"], "radius": e["radius"], "angle": e.get("angle", 25)}
    return {
        "name": name, "layer": "Default",
        "components": [
            {"type": "ParticleSystem", "main": main,
             "emission": {"rateOverTime": {"constant": 0}, "bursts": [{"time": 0, "count": {"constant": e["count"]}}]},
             "shape": shape, "randomSeed": 1000 + e["id"]},
            {"type": "ParticleSystemRenderer", "materials": ["Common/FX/Particle"]},
        ],
    }


def streaks():
    """Specks rushing past the follow camera at speed: emitted ahead of the camera's streak pivot
    and flying back past it; the streak controller fades them in with the skater's speed."""
    return {
        "name": "SpeedStreaks", "position": [0, 0, 14],
        "components": [
            {"type": "ParticleSystem",
             "main": {"loop": True, "duration": 1, "startLifetime": {"constant": 0.6}, "startSpeed": {"constant": -25},
                      "startSize": {"constant": 0.05}, "startColor": {"color": [1, 1, 1, 0]}, "playOnAwake": False, "maxParticles": 200},
             "emission": {"rateOverTime": {"constant": 90}}, "shape": {"shapeType": BOX, "scale": [10, 6, 1]},
             "randomSeed": 4242},
            {"type": "ParticleSystemRenderer", "materials": ["Common/FX/Particle"]},
            {"type": "StreakController", "speedStart": 0.55, "speedEnd": 0.95, "maxAlpha": 0.6,
             "alphaCurve": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                            {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1}]},
        ],
    }


# The title screen's badge per theme (file name, badge colour): a disc with a board on it.
LOGOS = {"SanFrancisco": [0.85, 0.25, 0.2], "LA": [0.95, 0.6, 0.15], "Zombies": [0.35, 0.6, 0.25],
         "NewYork": [0.2, 0.35, 0.75]}


def png(size, pixel):
    """An RGBA PNG whose pixel (x, y) is pixel(x, y) -> (r, g, b, a) bytes, rows from the top."""
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            row += bytes(pixel(x, y))
        rows.append(bytes(row))
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", raw) + chunk(b"IEND", b"")


def soft_png(size=32):
    c = (size - 1) / 2

    def pixel(x, y):
        d = (((x - c) ** 2 + (y - c) ** 2) ** 0.5) / c
        return 255, 255, 255, int(max(0.0, 1.0 - d) ** 1.5 * 255)
    return png(size, pixel)


def logo_png(colour, size=96):
    c = (size - 1) / 2
    body = [int(v * 255) for v in colour]

    def pixel(x, y):
        dx, dy = (x - c) / c, (y - c) / c
        r = (dx * dx + dy * dy) ** 0.5
        if r > 1.0:
            return 0, 0, 0, 0
        if r > 0.9:
            return 255, 255, 255, 255  # the rim
        deck = abs(dy + 0.05) < 0.12 and abs(dx) < 0.62 - max(0.0, abs(dy + 0.05) - 0.06) * 2
        wheel = any(((dx - wx) ** 2 + (dy - 0.2) ** 2) ** 0.5 < 0.09 for wx in (-0.38, 0.38))
        if deck or wheel:
            return 255, 255, 255, 255
        return body[0], body[1], body[2], 255
    return png(size, pixel)


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    fx = os.path.join(content, "Common", "FX")
    os.makedirs(fx, exist_ok=True)
    with open(os.path.join(fx, "Soft.png"), "wb") as f:
        f.write(soft_png())
    write_json(os.path.join(fx, "Particle.json"), {"shader": "Particles/Soft", "mainTexture": "Common/FX/Soft"})
    # The wheels' skid marks: dark, half see-through ribbons.
    write_json(os.path.join(fx, "SkidMark.json"), {"shader": "Particles/Trail", "color": [0.06, 0.06, 0.06, 0.7]})
    write_json(os.path.join(fx, "SpeedStreaks.prefab.json"), streaks())
    ui = os.path.join(content, "Zorbi", "UI")
    for theme, colour in LOGOS.items():
        with open(os.path.join(ui, f"Logo_{theme}.png"), "wb") as f:
            f.write(logo_png(colour))
    ids = set()
    for name, e in EFFECTS.items():
        assert e["id"] not in ids and 0 <= e["id"] <= 255, name
        ids.add(e["id"])
        write_json(os.path.join(fx, f"{name}.prefab.json"), effect_template(name, e))
        write_json(os.path.join(content, "Zorbi", "ParticleFX", f"{name}.json"),
                   {"template": {"template": f"Common/FX/{name}"}, "poolSize": e["pool"], "typeID": e["id"]})


if __name__ == "__main__":
    main()
