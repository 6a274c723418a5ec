#!/usr/bin/env python3
"""Writes the loading pictures shown while a level loads (content/Common/LoadingScreens/): street
scenes at four times of day, each drawn here from simple shapes (a sky gradient, a sun or moon,
two rows of skyline, the street with its kerb and lane marks, and a skater's silhouette), so the
output is the project's own work (see the LICENSE.txt written beside them).

Run from anywhere; the output is committed."""
import math, os, random, struct, zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "Common", "LoadingScreens")
LICENSE = ("The pictures in this folder are drawn by tools/loading-screens/make_loading_screens.py from\n"
           "simple shapes. They are the project's own work and are released under CC0 1.0 (public domain).\n")
W, H = 480, 270

# name: sky top, sky horizon, far skyline, near skyline, street, sun colour, sun (x, y, radius)
SCENES = {
    "Loading_Morning": ((0.35, 0.62, 0.95), (0.98, 0.86, 0.70), (0.62, 0.70, 0.84), (0.36, 0.42, 0.58),
                        (0.30, 0.30, 0.34), (1.00, 0.96, 0.80), (0.22, 0.30, 0.09)),
    "Loading_Sunset": ((0.30, 0.18, 0.45), (1.00, 0.55, 0.30), (0.55, 0.30, 0.45), (0.28, 0.14, 0.28),
                       (0.22, 0.18, 0.24), (1.00, 0.80, 0.40), (0.70, 0.52, 0.14)),
    "Loading_Night": ((0.03, 0.04, 0.12), (0.12, 0.16, 0.34), (0.10, 0.12, 0.24), (0.05, 0.06, 0.12),
                      (0.12, 0.12, 0.16), (0.92, 0.94, 1.00), (0.80, 0.22, 0.07)),
    "Loading_Undead": ((0.10, 0.16, 0.10), (0.52, 0.70, 0.36), (0.26, 0.36, 0.22), (0.12, 0.18, 0.10),
                       (0.18, 0.20, 0.16), (0.86, 1.00, 0.60), (0.50, 0.26, 0.11)),
}


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def skyline(rng, base, lo, hi, wmin, wmax):
    """Building tops across the width: a list of heights (in pixels above `base`) per column."""
    tops, x = [0] * W, 0
    while x < W:
        w, h = rng.randint(wmin, wmax), rng.randint(lo, hi)
        for i in range(x, min(W, x + w)):
            tops[i] = h
        x += w + rng.randint(0, 4)
    return tops


def draw(name, scene, seed):
    top, horizon, far, near, street, sun, (sx, sy, sr) = scene
    rng = random.Random(seed)
    ground = int(H * 0.72)
    far_tops, near_tops = skyline(rng, ground, 40, 110, 14, 34), skyline(rng, ground, 20, 70, 20, 48)
    lit = {(rng.randrange(W // 6), rng.randrange(H // 6)) for _ in range(160)}
    rows = bytearray()
    for y in range(H):
        rows.append(0)
        for x in range(W):
            u, v = x / W, y / H
            c = mix(top, horizon, min(1.0, v / 0.72))
            d = math.hypot(u - sx, (v - sy) * H / W) * W / H
            if d < sr:
                c = sun
            elif d < sr * 2.2:
                c = mix(c, sun, 0.35 * (1 - (d - sr) / (sr * 1.2)))
            if y < ground and ground - y < far_tops[x]:
                c = far
            if y < ground and ground - y < near_tops[x]:
                c = near
                if (x // 6, y // 6) in lit and x % 6 in (2, 3) and y % 6 in (2, 3):
                    c = mix(sun, (1, 1, 1), 0.3)
            if y >= ground:
                c = mix(street, (0, 0, 0), (v - 0.72) * 0.8)
                if ground <= y < ground + 4:
                    c = mix(near, (1, 1, 1), 0.25)  # the kerb
                lane = (x + (y - ground) * 3) % 60
                if abs(y - (ground + 40)) < 2 and lane < 30:
                    c = (0.95, 0.85, 0.35)
            # The skater: a board, two legs, a body and a head, in silhouette.
            bx, by = 0.5 * W, ground + 26
            if abs(y - by) <= 1 and abs(x - bx) < 18:
                c = (0.05, 0.05, 0.06)
            if (by - 22 < y < by - 1 and (abs(x - (bx - 7) + (by - y) * 0.15) < 2 or abs(x - (bx + 7) - (by - y) * 0.15) < 2)) \
                    or (by - 44 < y <= by - 22 and abs(x - bx) < 5) or math.hypot(x - bx, y - (by - 50)) < 6:
                c = (0.05, 0.05, 0.06)
            rows += bytes(max(0, min(255, int(round(ch * 255)))) for ch in c)
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
    with open(os.path.join(OUT, name + ".png"), "wb") as f:
        f.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    for seed, (name, scene) in enumerate(SCENES.items()):
        draw(name, scene, 1000 + seed)
    with open(os.path.join(OUT, "LICENSE.txt"), "w") as f:
        f.write(LICENSE)


if __name__ == "__main__":
    main()
