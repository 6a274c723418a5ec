#!/usr/bin/env python3
"""Writes the replay file fixtures under tests/fixtures/replay/ from the file
layout, independently of the game's code: byte layouts with struct, the number
codec's float arithmetic emulated in float32 (each operation rounded on its own),
the body compressed by the zstd command-line tool at level 20 and signed with the
game's replay key from content/.

Run from the repository root: python3 tools/replay/make_fixtures.py
"""

import hashlib
import hmac
import json
import math
import os
import shutil
import struct
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "tests", "fixtures", "replay")
MAGIC = 0xF0F0FAFF


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def trunc_i32(x):
    if math.isnan(x):
        return 0
    return max(-2**31, min(2**31 - 1, int(x)))


def step16(x):
    return max(0, min(65535, trunc_i32(x)))


def lerp(a, b, t):
    if not math.isnan(t):
        t = min(max(t, 0.0), 1.0)
    return f32(a + f32(f32(b - a) * t))


class Writer:
    def __init__(self):
        self.b = bytearray()

    def u8(self, v): self.b += struct.pack("<B", v)
    def u16(self, v): self.b += struct.pack("<H", v & 0xFFFF)
    def i16(self, v): self.b += struct.pack("<h", v)
    def i32(self, v): self.b += struct.pack("<i", v)
    def u32(self, v): self.b += struct.pack("<I", v)
    def f(self, v): self.b += struct.pack("<f", v)
    def vec(self, v):
        for c in v:
            self.f(c)

    def string(self, s):
        data = s.encode("utf-8")
        n = len(data)
        while n >= 0x80:
            self.u8((n & 0x7F) | 0x80)
            n >>= 7
        self.u8(n)
        self.b += data


# The number codec ---------------------------------------------------------------

def fixed_point(w, v):
    w.i16(max(-32768, min(32767, trunc_i32(f32(v * 32768.0)))))


def unsigned_fixed_point(w, v):
    w.u16(trunc_i32(f32(v * 65536.0)))


def quaternion_to_fixed(q):
    x, y, z, qw = q
    return (-x, -y, -z) if qw < 0 else (x, y, z)


def line_param(t, i, n):
    span = f32(t[n - 1] - t[0])
    if span == 0.0 or math.isnan(span):
        return 0.0
    return f32(f32(t[i] - t[0]) / span)


def encode_timestamps(w, t):
    n = len(t)
    if n == 1:
        w.f(t[0])
        return
    span = f32(t[n - 1] - t[0])
    last = float(n - 1)
    lo = hi = 0.0
    for i in range(n):
        line = f32(t[0] + f32(span * f32(i / last)))
        res = f32(t[i] - line)
        lo = lo if lo < res else res
        hi = hi if hi > res else res
    base = f32(t[0] + lo)
    rng = f32(hi - lo)
    w.f(base); w.f(span); w.f(rng)
    for i in range(n):
        line = f32(base + f32(span * f32(i / last)))
        w.u16(0 if rng == 0.0 else step16(f32(f32(65535.0 / rng) * f32(t[i] - line))))


def encode_positions(w, t, p):
    n = len(p)
    lo = [0.0, 0.0, 0.0]
    hi = [0.0, 0.0, 0.0]
    for i in range(n):
        u = line_param(t, i, n)
        for a in range(3):
            r = f32(p[i][a] - lerp(p[0][a], p[n - 1][a], u))
            lo[a] = lo[a] if lo[a] < r else r
            hi[a] = hi[a] if hi[a] > r else r
    start = [f32(p[0][a] + lo[a]) for a in range(3)]
    end = [f32(p[n - 1][a] + lo[a]) for a in range(3)]
    rng = [f32(hi[a] - lo[a]) for a in range(3)]
    w.vec(start); w.vec(end); w.vec(rng)
    for i in range(n):
        u = line_param(t, i, n)
        for a in range(3):
            if rng[a] == 0.0:
                w.u16(0)
                continue
            scale = f32(65535.0 / rng[a])
            d = f32(p[i][a] - lerp(start[a], end[a], u))
            w.u16(step16(f32(d * scale)))


def encode_velocities(w, v):
    big = f32(3.4028235e38)
    lo = [big] * 3
    hi = [-big] * 3
    for x in v:
        for a in range(3):
            lo[a] = lo[a] if lo[a] < x[a] else x[a]
            hi[a] = hi[a] if hi[a] > x[a] else x[a]
    w.vec(lo); w.vec(hi)
    for x in v:
        for a in range(3):
            rng = f32(hi[a] - lo[a])
            w.u16(0 if rng == 0.0 else step16(f32(f32(x[a] - lo[a]) * f32(65535.0 / rng))))


def encode_rot_and_ang_vel(w, rot, ang, lo, hi):
    r = quaternion_to_fixed(rot)

    def field(x):
        if math.isnan(x) or x <= 0:
            return 0
        return min(int(x), 4095)

    n = []
    for a in range(3):
        d = f32(hi[a] - lo[a])
        num = f32(ang[a] - lo[a])
        n.append(float("nan") if d == 0.0 and num == 0.0 else f32(num / d) if d != 0.0 else math.copysign(math.inf, num))
    rx, ry, rz = (field(f32(f32(c * 2047.0) + 2048.0)) for c in r)
    ax, ay, az = (field(f32(c * 4095.0)) for c in n)
    for word in (rx | ry << 12, rz | ax << 12, ay | az << 12):
        w.b += bytes([word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF])


# The fixture body: every codec form a stream writes, in a fixed order -------------

def v3(x, y, z):
    return (f32(x), f32(y), f32(z))


def quat(x, y, z, w):
    return (f32(x), f32(y), f32(z), f32(w))


TIMES = [f32(x) for x in (0.0, 0.1, 0.21, 0.3, 0.45)]
POSITIONS = [v3(0, 1, 2), v3(0.5, 1.25, 4.5), v3(1.1, 1.0, 7.2), v3(1.4, 0.75, 9.0), v3(2.0, 1.0, 12.5)]
VELOCITIES = [v3(5, 0, 25), v3(5.5, -1, 24), v3(6, -2, 26.5), v3(4, 0.5, 25), v3(5, 0, 25)]
ROTATIONS = [quat(0, 0, 0, 1), quat(0.1, 0.2, 0.3, -0.9273618), quat(-0.5, 0.5, 0.5, 0.5), quat(0, 0.6, 0, 0.8),
             quat(0.36, 0, -0.48, 0.8)]
ANG_VELS = [v3(0, 0, 0), v3(1, -2, 3), v3(-1.5, 0.5, 2), v3(0.25, 0.25, -3), v3(2, 1, 0)]


def body():
    w = Writer()
    # fixed-point list
    vals = [f32(x) for x in (1.0, -1.0, 0.5, -0.00001, 0.25)]
    w.u16(len(vals))
    for x in vals:
        fixed_point(w, x)
    # int16, uint16 and uint8 lists
    for items in ([70000, -5, 32767],):
        w.u16(len(items))
        for x in items:
            w.u16(x & 0xFFFF)
    w.u16(3); w.u16(0); w.u16(10); w.u16(65535)
    w.u16(3); w.u8(0); w.u8(7); w.u8(255)
    # float list
    w.u16(2); w.f(0.0); w.f(1.5)
    # the timestamps, with their count, and the sequences over them
    w.u16(len(TIMES))
    encode_timestamps(w, TIMES)
    encode_positions(w, TIMES, POSITIONS)
    encode_velocities(w, VELOCITIES)
    lo = [min(v[a] for v in ANG_VELS) for a in range(3)]
    hi = [max(v[a] for v in ANG_VELS) for a in range(3)]
    w.vec(lo); w.vec(hi)
    for rot, ang in zip(ROTATIONS, ANG_VELS):
        encode_rot_and_ang_vel(w, rot, ang, lo, hi)
    encode_positions(w, TIMES, [quaternion_to_fixed(q) for q in ROTATIONS])
    # an effect's rotation: compressed, crushed into unsigned fixed point
    for c in quaternion_to_fixed(ROTATIONS[1]):
        unsigned_fixed_point(w, c)
    return bytes(w.b)


# The container ---------------------------------------------------------------------

RULES = "Level -> Street Street Street\n"
PROP_RULES = "Street -> Lamp Bench\n"


def world_record(w):
    w.u16(1)
    w.i32(-123456789)
    w.string(hashlib.md5(RULES.encode()).hexdigest())
    w.string(hashlib.md5(PROP_RULES.encode()).hexdigest())


COSTUME = [3, 1, 4, 1]
BOARD = [5, 9, 2]


def header(minor, special):
    w = Writer()
    w.u32(MAGIC); w.u16(2); w.u16(minor)
    if minor <= 2:
        w.f(f32(1234.5)); w.u32(1700000000); w.f(f32(93.25))
        world_record(w)
    else:
        w.u32(1700000000)
        world_record(w)
        w.u8(2); w.f(f32(1234.5)); w.f(f32(93.25))
        if minor >= 4:
            w.u8(6)
    w.u8(4); w.b += bytes(COSTUME)
    w.u8(1 if special else 0)
    if special:
        w.u8(11)
    else:
        w.u8(3); w.b += bytes(BOARD)
    return bytes(w.b)


def compress(data):
    with tempfile.NamedTemporaryFile(delete=False) as f:
        f.write(data)
        name = f.name
    try:
        return subprocess.run(["zstd", "--ultra", "-20", "-q", "-c", "--no-check", name],
                              check=True, capture_output=True).stdout
    finally:
        os.unlink(name)


def key():
    with open(os.path.join(ROOT, "content", "Zorbi", "ReplaySettings.json")) as f:
        return bytes.fromhex(json.load(f)["replayKey"])


def replay_file(head, frame):
    data = head + frame + struct.pack("<I", MAGIC)
    return data + hmac.new(key(), data, hashlib.sha256).digest()


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def main():
    content = os.path.join(OUT, "content")
    os.makedirs(os.path.join(content, "Zorbi"), exist_ok=True)
    with open(os.path.join(content, "ResourceRoot.txt"), "w") as f:
        f.write("Zorbi")
    with open(os.path.join(content, "Zorbi", "rules.txt"), "w") as f:
        f.write(RULES)
    with open(os.path.join(content, "Zorbi", "prop_rules.txt"), "w") as f:
        f.write(PROP_RULES)
    shutil.copy(os.path.join(ROOT, "content", "Zorbi", "ReplaySettings.json"),
                os.path.join(content, "Zorbi", "ReplaySettings.json"))

    b = body()
    write("body.bin", b)
    frame = compress(b)
    write("replay_2_4_board.bin", replay_file(header(4, False), frame))
    write("replay_2_4_special.bin", replay_file(header(4, True), frame))
    write("replay_2_3_board.bin", replay_file(header(3, False), frame))
    write("replay_2_1_special.bin", replay_file(header(1, True), frame))


if __name__ == "__main__":
    main()
