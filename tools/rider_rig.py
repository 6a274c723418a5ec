"""The rider's skeleton and his skinned body, shared by the rider templates and the shop's
costume content.

The bones are the costume's bone names (`Costume::boneNames`, in that order: the meshes' bone
indices). Each bone's origin is its joint (the hip, the knee, the ankle), so turning a bone
swings the limb about that joint; the ragdoll's bodies are these same bones. The body stands
sideways on the board: the pelvis and the spine are turned a quarter round about the up axis
(the rider faces +x, his left foot forward), and each foot is turned back so that it takes the
board's own rotation when the leg IK puts it on its anchor.

Meshes are written in the rider's space in the bind pose; a bone's bind pose is the inverse of
its rest matrix in that space. Everything here is generated: no third-party model."""
import math

# name: (parent ("" = the rider root), local position, local Euler angles in degrees)
BONES = {
    "Head": ("MiddleSpine", (0, 0.4, 0), (0, 0, 0)),
    "MiddleSpine": ("", (0, 1.35, 0), (0, 90, 0)),
    "UpperArmLeft": ("MiddleSpine", (-0.21, 0.19, 0), (0, 0, -22)),
    "LowerArmLeft": ("UpperArmLeft", (0, -0.28, 0), (0, 0, 0)),
    "HandLeft": ("LowerArmLeft", (0, -0.26, 0), (0, 0, 0)),
    "UpperArmRight": ("MiddleSpine", (0.21, 0.19, 0), (0, 0, 22)),
    "LowerArmRight": ("UpperArmRight", (0, -0.28, 0), (0, 0, 0)),
    "HandRight": ("LowerArmRight", (0, -0.26, 0), (0, 0, 0)),
    "Pelvis": ("", (0, 1.0, 0), (0, 90, 0)),
    "UpperLegLeft": ("Pelvis", (-0.1, -0.08, 0), (0, 0, 0)),
    "LowerLegLeft": ("UpperLegLeft", (0, -0.42, 0), (0, 0, 0)),
    "UpperLegRight": ("Pelvis", (0.1, -0.08, 0), (0, 0, 0)),
    "LowerLegRight": ("UpperLegRight", (0, -0.42, 0), (0, 0, 0)),
    # The ankle sits two millimetres ahead of the shin's line: the leg IK takes its bend plane from
    # the rest pose, and a perfectly straight leg would leave it to guess.
    "FootLeft": ("LowerLegLeft", (0, -0.4, 0.002), (0, -90, 0)),
    "FootRight": ("LowerLegRight", (0, -0.4, 0.002), (0, -90, 0)),
}
BONE_ORDER = list(BONES)
# The rider's body parts: the four the costume dresses and the bare skin.
PARTS = ("Head", "Torso", "Legs", "Feet", "Skin")


def path(bone):
    """The bone's path below the rider root ("MiddleSpine/Head")."""
    parent = BONES[bone][0]
    return (path(parent) + "/" if parent else "") + bone


# --- 4x4 matrices as row-major nested lists -------------------------------------------------

def mul(a, b):
    return [[sum(a[r][k] * b[k][c] for k in range(4)) for c in range(4)] for r in range(4)]


def rot_y(deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return [[c, 0, s, 0], [0, 1, 0, 0], [-s, 0, c, 0], [0, 0, 0, 1]]


def rot_x(deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return [[1, 0, 0, 0], [0, c, -s, 0], [0, s, c, 0], [0, 0, 0, 1]]


def rot_z(deg):
    c, s = math.cos(math.radians(deg)), math.sin(math.radians(deg))
    return [[c, -s, 0, 0], [s, c, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]


def trs(pos, euler):
    # The engine's Euler order: z first, then x, then y.
    m = mul(rot_y(euler[1]), mul(rot_x(euler[0]), rot_z(euler[2])))
    for i in range(3):
        m[i][3] = pos[i]
    return m


def rest(bone, yaw=True):
    """The bone's rest matrix in the rider's space; without `yaw` the body faces +z."""
    parent, pos, euler = BONES[bone]
    if not yaw and not parent:
        euler = (0, 0, 0)
    local = trs(pos, euler)
    return mul(rest(parent, yaw), local) if parent else local


def inverse_rigid(m):
    r = [[m[c][r] for c in range(3)] for r in range(3)]
    t = [-sum(r[i][k] * m[k][3] for k in range(3)) for i in range(3)]
    return [r[0] + [t[0]], r[1] + [t[1]], r[2] + [t[2]], [0, 0, 0, 1]]


def apply(m, p, w=1.0):
    return [sum(m[i][k] * p[k] for k in range(3)) + m[i][3] * w for i in range(3)]


def column_major(m):
    return [round(m[r][c], 6) for c in range(4) for r in range(4)]


# --- Shapes in a bone's own space -----------------------------------------------------------

class Part:
    """One body part's mesh: vertices, normals and triangles, each vertex bound to one bone."""

    def __init__(self):
        self.v, self.n, self.bone, self.tri = [], [], [], []

    def add(self, bone, verts, norms, tris):
        base = len(self.v)
        m = rest(bone)
        for p, q in zip(verts, norms):
            self.v.append(apply(m, p))
            self.n.append(apply(m, q, 0.0))
            self.bone.append(BONE_ORDER.index(bone))
        self.tri += [base + i for i in tris]

    def ellipsoid(self, bone, centre, radii, seg=12, rings=8):
        verts, norms = [], []
        for i in range(rings + 1):
            a = math.pi * i / rings
            for j in range(seg + 1):
                b = 2 * math.pi * j / seg
                d = (math.sin(a) * math.cos(b), math.cos(a), math.sin(a) * math.sin(b))
                verts.append([centre[k] + radii[k] * d[k] for k in range(3)])
                nn = [d[k] / radii[k] for k in range(3)]
                ln = math.sqrt(sum(x * x for x in nn)) or 1
                norms.append([x / ln for x in nn])
        self.add(bone, verts, norms, grid(rings, seg))

    def limb(self, bone, length, r0, r1, seg=10):
        """A tapered capsule down the bone's -y axis from its joint."""
        verts, norms = [], []
        rows = []  # (y, radius, normal y)
        for i in range(4):  # upper cap
            a = math.pi / 2 * (1 - i / 3)
            rows.append((r0 * math.sin(a) * 0.8, r0 * math.cos(a), math.sin(a)))
        for i in range(4):  # lower cap
            a = math.pi / 2 * (i / 3)
            rows.append((-length - r1 * math.sin(a) * 0.8, r1 * math.cos(a), -math.sin(a)))
        for y, r, ny in rows:
            for j in range(seg + 1):
                b = 2 * math.pi * j / seg
                c, s = math.cos(b), math.sin(b)
                verts.append([r * c, y, r * s])
                h = math.sqrt(max(0.0, 1 - ny * ny))
                norms.append([h * c, ny, h * s])
        self.add(bone, verts, norms, grid(len(rows) - 1, seg))

    def box(self, bone, centre, size):
        verts, norms, tris = [], [], []
        for axis in range(3):
            for sign in (-1, 1):
                u, w = [(axis + 1) % 3, (axis + 2) % 3]
                base = len(verts)
                for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                    p = [0, 0, 0]
                    p[axis] = sign * size[axis] / 2
                    p[u] = a * size[u] / 2
                    p[w] = b * size[w] / 2
                    verts.append([centre[k] + p[k] for k in range(3)])
                    nn = [0, 0, 0]
                    nn[axis] = sign
                    norms.append(nn)
                quad = [0, 1, 2, 0, 2, 3] if sign > 0 else [0, 2, 1, 0, 3, 2]
                tris += [base + i for i in quad]
        self.add(bone, verts, norms, tris)

    def asset(self):
        """The mesh file: white vertex colours (the material colours the part), one bone a
        vertex, the bind poses of all bones and bounds around any pose, in the pelvis's space."""
        pelvis = inverse_rigid(rest("Pelvis"))
        local = [apply(pelvis, p) for p in self.v]
        lo = [min(p[k] for p in local) for k in range(3)]
        hi = [max(p[k] for p in local) for k in range(3)]
        centre = [round((lo[k] + hi[k]) / 2, 4) for k in range(3)]
        size = [round((hi[k] - lo[k]) * 1.5 + 0.4, 4) for k in range(3)]
        return {"vertices": [[round(x, 5) for x in p] for p in self.v],
                "normals": [[round(x, 5) for x in p] for p in self.n],
                "colors": [[1, 1, 1, 1] for _ in self.v],
                "boneWeights": [[[b, 0, 0, 0], [1, 0, 0, 0]] for b in self.bone],
                "bindposes": [column_major(inverse_rigid(rest(b))) for b in BONE_ORDER],
                "bounds": {"center": centre, "size": size},
                "triangles": self.tri}


def grid(rows, seg):
    tris = []
    for i in range(rows):
        for j in range(seg):
            a, b = i * (seg + 1) + j, (i + 1) * (seg + 1) + j
            tris += [a, a + 1, b, a + 1, b + 1, b]
    return tris


def body_parts():
    """The five part meshes by name."""
    parts = {name: Part() for name in PARTS}
    parts["Head"].ellipsoid("Head", (0, 0.01, -0.005), (0.115, 0.13, 0.105))
    parts["Head"].ellipsoid("Head", (0, 0.075, -0.02), (0.12, 0.07, 0.11))  # the cap of hair
    torso = parts["Torso"]
    torso.ellipsoid("MiddleSpine", (0, 0.01, 0), (0.19, 0.25, 0.12))
    for side in ("Left", "Right"):
        torso.limb("UpperArm" + side, 0.24, 0.055, 0.048)
        skin = parts["Skin"]
        skin.limb("LowerArm" + side, 0.22, 0.042, 0.036)
        skin.ellipsoid("Hand" + side, (0, -0.05, 0), (0.03, 0.06, 0.04))
        legs = parts["Legs"]
        legs.limb("UpperLeg" + side, 0.38, 0.085, 0.066)
        legs.limb("LowerLeg" + side, 0.36, 0.062, 0.05)
        parts["Feet"].box("Foot" + side, (0.04, -0.04, 0), (0.26, 0.08, 0.11))
    parts["Skin"].limb("Head", 0.19, 0.05, 0.05)  # the neck, from the head's centre down
    parts["Legs"].ellipsoid("Pelvis", (0, -0.02, 0), (0.18, 0.14, 0.11))
    return parts


def skeleton(yaw=True, extra=None):
    """The bone objects as template nodes, nested as the rider's; `extra` maps a bone name to
    what its node adds (components, children)."""
    nodes = {}
    roots = []
    for bone in BONE_ORDER:
        parent, pos, euler = BONES[bone]
        if not yaw and not parent:
            euler = (0, 0, 0)
        node = {"name": bone, "position": list(pos), "children": []}
        if any(euler):
            node["rotation"] = list(euler)
        node.update((extra or {}).get(bone, {}))
        nodes[bone] = node
    for bone in BONE_ORDER:
        parent = BONES[bone][0]
        (nodes[parent]["children"] if parent else roots).append(nodes[bone])
    # Keep the children in the order of the bone list for each parent.
    return roots


def renderer(part, material, prefix=""):
    """A part's skinned renderer with all bones by path below the rider root (or `prefix`)."""
    return {"type": "SkinnedMeshRenderer", "mesh": "Zorbi/Skater/Meshes/Rider_" + part,
            "bones": [prefix + path(b) for b in BONE_ORDER], "rootBone": prefix + "Pelvis",
            "materials": [material]}
