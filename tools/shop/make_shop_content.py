#!/usr/bin/env python3
"""Writes the shop's item content under content/Zorbi: costume templates per character, deck,
trucks and special-board templates, board graphic textures, their materials and meshes, the
character set, the money products and the preview templates.

Boards are boxes; costumes dress the rider's own skinned body parts (`rider_rig`); items differ
by colour and proportions. Run from the repository root; the output is committed."""
import json, os, struct, sys, zlib

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from character_voices import overrides  # noqa: E402
from rider_rig import BONE_ORDER, renderer, skeleton  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "Zorbi")
CHARACTERS = ["Kit", "Jojo"]  # character 0 and 1; also the costume folders


def write(rel, data, indent=1):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=indent)
        f.write("\n")


def load(rel):
    with open(os.path.join(ROOT, rel)) as f:
        return json.load(f)


def box_mesh():
    faces = [((1, 0, 0), (0, 0, 1), (0, 1, 0)), ((-1, 0, 0), (0, 0, -1), (0, 1, 0)),
             ((0, 1, 0), (1, 0, 0), (0, 0, 1)), ((0, -1, 0), (1, 0, 0), (0, 0, -1)),
             ((0, 0, 1), (-1, 0, 0), (0, 1, 0)), ((0, 0, -1), (1, 0, 0), (0, 1, 0))]
    verts, normals, uv, tris = [], [], [], []
    for n, u, v in faces:
        base = len(verts)
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            verts.append([0.5 * (n[i] + su * u[i] + sv * v[i]) for i in range(3)])
            normals.append(list(n))
            uv.append([(su + 1) / 2, (sv + 1) / 2])
        tris += [base, base + 2, base + 1, base, base + 3, base + 2]
    return {"vertices": verts, "normals": normals, "uv": uv, "colors": [[1, 1, 1, 1]] * len(verts),
            "triangles": tris}


def colour(h):
    return [int(h[i:i + 2], 16) / 255 for i in (0, 2, 4)] + [1]


def material(rel, hex_colour, texture=None, scale=None):
    m = {"shader": "Custom/VertexLit", "color": colour(hex_colour)}
    if texture:
        m["mainTexture"] = texture
    if scale:
        m["mainTextureScale"] = scale
    write("Shop/Materials/%s.json" % rel, m)
    return "Zorbi/Shop/Materials/" + rel


def png(rel, w, h, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    path = os.path.join(ROOT, rel + ".png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return "Zorbi/" + rel


MESH = "Zorbi/Shop/Meshes/Box"


def mesh_node(name, mat, position=(0, 0, 0), scale=(1, 1, 1), skinned=False, layer=None):
    renderer = ({"type": "SkinnedMeshRenderer", "mesh": MESH, "materials": [mat]} if skinned else
                {"type": "MeshRenderer", "materials": [mat]})
    comps = [renderer] if skinned else [{"type": "MeshFilter", "mesh": MESH}, renderer]
    node = {"name": name, "position": list(position), "scale": list(scale), "components": comps}
    if layer:
        node["layer"] = layer
    return node


# Per costume file name: head, torso, legs, feet colours.
PALETTE = ["f2c9a0", "3a7bd5", "2b2b2b", "ffffff", "e94e3c", "57a64a", "f5c242", "8e44ad", "1abc9c",
           "d35400", "95a5a6", "c0392b", "34495e", "ecf0f1", "16a085", "f39c12", "7f8c8d", "2980b9"]


def costume_colours(i):
    return [PALETTE[(i * 3 + k * 5) % len(PALETTE)] for k in range(4)]


def costumes():
    for i, entry in enumerate(load("Datasets/Costumes.json")["data"]):
        char = CHARACTERS[entry["character"]]
        name = entry["fileName"]
        parts = []
        for part, hexc in zip(("Head", "Torso", "Legs", "Feet"), costume_colours(i)):
            mat = material("Costumes/%s_%s_%s" % (char, name, part), hexc)
            parts.append(costume_part(part, mat))
        write("Costumes/%s/%s.prefab.json" % (char, name), {"name": name, "children": parts + [costume_bones()]})


def costume_part(part, mat):
    """A costume's body part: the rider's part mesh in the set's colour, its bones named as the
    rider's (the costume copies them by name onto the model it dresses)."""
    r = renderer(part, mat)
    r["bones"] = ["Bones/" + b for b in BONE_ORDER]
    r["rootBone"] = "Bones/Pelvis"
    return {"name": part, "components": [r]}


def costume_bones():
    return {"name": "Bones", "children": [{"name": b} for b in BONE_ORDER]}


DECK_SHAPES = {"Classic": (0.22, 0.8), "Cruiser": (0.24, 0.7), "Popsicle": (0.21, 0.8), "Longboard": (0.24, 1.0),
               "Fish": (0.26, 0.75), "Pintail": (0.22, 0.95), "Double": (0.22, 0.82), "Pro": (0.21, 0.81)}
TRUCK_COLOURS = {"Standard": "9aa0a6", "Lowrider": "5d6d7e", "Chrome": "e5e8e8", "Gold": "d4ac0d",
                 "Neon": "39ff14", "Carbon": "222222"}


GLOW_COLOURS = {"ShieldBoard": "Blue", "ShrinkBoard": "Green", "RepelBoard": "Red", "MagnetBoard": "Yellow"}


def special_glow(deck, colour):
    """A special board's glow in its power-up's colour: a pad that stays level under the rider
    (it follows the skater's root, not the flipping deck), shown in the game only, gone when the
    board flies off in a crash."""
    deck["components"].append({"type": "BoardToggle", "showInGame": ["Glow"], "hideInShop": ["Glow"], "hideOnCrash": ["Glow"]})
    deck["children"] = [{"name": "Glow", "layer": "Board", "active": False, "scale": [1.3, 0.3, 1.1],  # of the deck's scale
                         "components": [{"type": "BoardRiderAttachment"},
                                        {"type": "MeshFilter", "mesh": "Common/Meshes/Street/Box_" + colour},
                                        {"type": "MeshRenderer", "materials": ["Common/Materials/Street"]}]}]
    return deck


def deck_template(name, width, length, mat):
    node = mesh_node(name, mat, scale=(width, 0.03, length), layer="Board")
    return node


def trucks_template(name, hexc):
    mat = material("Trucks/" + name, hexc)
    axle = lambda: [mesh_node("Axle", mat, scale=(0.2, 0.04, 0.05), layer="Board")]
    return {"name": name, "layer": "Board", "children": [
        {"name": "Front", "layer": "Board", "position": [0, 0, 0.28], "children": axle()},
        {"name": "Rear", "layer": "Board", "position": [0, 0, -0.28], "children": axle()}]}


GRAPHIC_COLOURS = ["c8a165", "e74c3c", "e67e22", "f1c40f", "2ecc71", "ecf0f1", "556b2f", "2c3e50",
                   "fafafa", "9b59b6", "ff7f50", "00bcd4"]


def graphics():
    data = load("Datasets/Graphics.json")
    for i, entry in enumerate(data["data"]):
        a = colour(GRAPHIC_COLOURS[i % len(GRAPHIC_COLOURS)])
        b = [c * 0.5 for c in a]
        pattern = i % 4

        def pixel(x, y, a=a, b=b, pattern=pattern, i=i):
            on = [i == 0 or (x // 2) % 2 == 0, (x + y) % 4 < 2, (x // 4 + y // 4) % 2 == 0, y % 4 == 0][pattern]
            c = a if on or i == 0 else b
            return [int(v * 255) for v in c[:3]]

        entry["texture"] = png("Boards/Graphics/" + entry["ID"].split(".")[-1], 16, 16, pixel)
    write("Datasets/Graphics.json", data, indent=2)
    return data


def boards():
    deck_mat = material("Boards/Deck", "ffffff", texture="Zorbi/Boards/Graphics/plain", scale=[2, 1])
    for name, (w, l) in DECK_SHAPES.items():
        write("Boards/Decks/%s.prefab.json" % name, deck_template(name, w, l, deck_mat))
    for name, hexc in TRUCK_COLOURS.items():
        write("Boards/Trucks/%s.prefab.json" % name, trucks_template(name, hexc))
    special = load("Datasets/SpecialBoards.json")
    tints = {"ShieldBoard": "3498db", "ShrinkBoard": "2ecc71", "RepelBoard": "e74c3c", "MagnetBoard": "f1c40f"}
    for entry in special["data"]:
        name = entry["fileName"]
        hexc = tints.get(name, "ffffff")
        tex = png("Boards/Special/%s/Graphic" % name, 16, 16,
                  lambda x, y, c=colour(hexc): [int(v * (255 if (x + y) % 8 < 4 else 160)) for v in c[:3]])
        entry["graphicTexture"] = tex
        write("Boards/Special/%s/Deck.prefab.json" % name,
              special_glow(deck_template("Deck", 0.23, 0.85, material("Boards/Special_" + name, "ffffff", tex, [1, 1])),
                           GLOW_COLOURS[name]))
        write("Boards/Special/%s/Trucks.prefab.json" % name, trucks_template("Trucks", hexc))
    write("Datasets/SpecialBoards.json", special, indent=2)


def characters():
    faces = {"Kit": "f2c9a0", "Jojo": "c68642"}
    data = []
    for name in CHARACTERS:
        write("Characters/Face_%s.prefab.json" % name,
              {"name": "Face", "layer": "Rider", "children": [
                  mesh_node("Plate", material("Faces/" + name, faces[name]), position=(0, 0.02, 0.1),
                            scale=(0.16, 0.12, 0.02), layer="Rider")]})
        entry = {"name": name, "face": {"template": "Zorbi/Characters/Face_" + name}}
        if overrides(name):
            entry["sfxOverrides"] = overrides(name)
        data.append(entry)
    write("Datasets/Characters.json", {"data": data})


def shop_items():
    coins = {"kx.coinpack.1": 2000, "kx.coinpack.2": 7500, "kx.coinpack.3": 15000, "kx.coinpack.4": 40000}
    keys = {"kx.keypack.1": 5, "kx.keypack.2": 20, "kx.keypack.3": 45}
    data = [{"id": k, "consumable": True, "coins": v} for k, v in coins.items()]
    data += [{"id": k, "consumable": True, "keys": v} for k, v in keys.items()]
    data += [{"id": k} for k in ("kx.coindoubler.1", "kx.keydoubler.1", "skater.removeads")]
    write("ShopItemDataSet.json", {"data": data})


def face_plates():
    return {"name": "Root", "children": [{"name": "MiddleSpine", "children": [{"name": "Head", "children": [
        mesh_node("Plate_" + name, "Zorbi/Shop/Materials/Faces/" + name, position=(0, 0, 0.13), scale=(0.16, 0.12, 0.02))
        for name in CHARACTERS]}]}]}


def preview_part(name, part, mat, height):
    r = renderer(part, mat)
    del r["bones"], r["rootBone"]
    return {"name": name, "position": [0, -height, 0], "rotation": [0, -90, 0], "components": [r]}


def previews():
    """The preview templates the item-preview pool serves, and the preview system itself."""
    default = "Zorbi/Shop/Materials/Costumes/Kit_Default_"
    # A preview holds no skeleton, so its part shows in its rest pose at the renderer: turned to
    # face the camera as the doll does, and lowered so that the part sits at the preview's centre.
    heights = {"Head": 1.76, "Torso": 1.35, "Legs": 0.65, "Feet": 0.06}
    names = []
    for part, code in (("Head", 0), ("Torso", 1), ("Legs", 2), ("Feet", 3)):
        node = {"name": part, "active": False, "components": [{"type": "CostumePreviewObj", "partType": code}],
                "children": [preview_part("Mesh", part, default + part, heights[part])]}
        if part == "Head":
            node["children"].append(face_plates())
        write("Shop/Previews/%s.prefab.json" % part, node)
        names.append(part)
    write("Shop/Previews/Costume.prefab.json", {
        "name": "Costume", "active": False, "components": [{"type": "CostumePreviewObj", "partType": 4}],
        "children": [preview_part(part, part, default + part, 0) for part in ("Head", "Torso", "Legs", "Feet")]
        + [face_plates()]})
    write("Shop/Previews/Deck.prefab.json", {
        "name": "Deck", "active": False, "components": [{"type": "BoardPreviewObj", "part": 0}],
        "children": [{"name": "Classic", "template": "Zorbi/Boards/Decks/Classic"}]})
    write("Shop/Previews/Trucks.prefab.json", {
        "name": "Trucks", "active": False, "components": [{"type": "BoardPreviewObj", "part": 1}],
        "children": [{"name": "Slot" + side, "position": [0, 0, z],
                      "children": [{"name": "Truck", "template": "Zorbi/Boards/Trucks/Standard"}]}
                     for side, z in (("Front", 0.15), ("Rear", -0.15))]})
    write("Shop/Previews/Graphic.prefab.json", {
        "name": "Graphic", "active": False,
        "components": [{"type": "GraphicPreviewObj", "graphicRenderers": ["Deck"]}],
        "children": [mesh_node("Deck", "Zorbi/Shop/Materials/Boards/Deck", scale=(0.8, 0.22, 0.02))]})
    board = {"name": "Board", "components": [{"type": "BoardSkin"}], "children": [
        {"name": "Deck", "position": [0, 0.07, 0], "children": [{"name": "Classic", "template": "Zorbi/Boards/Decks/Classic"}]},
        {"name": "Trucks", "children": [{"name": "Standard", "template": "Zorbi/Boards/Trucks/Standard"}]}]}
    write("Shop/Previews/Board.prefab.json", dict(board, active=False))
    write("Shop/Previews/SpecialBoard.prefab.json", {
        "name": "SpecialBoard", "active": False, "components": [{"type": "SpecialBoardPreviewObj"}],
        "children": [board]})
    pool = [{"template": "Zorbi/Shop/Previews/" + n} for n in
            ("Head", "Torso", "Legs", "Feet", "Costume", "Deck", "Trucks", "Graphic", "SpecialBoard", "Board")]
    write("Shop/ItemPreviewSystem.prefab.json", {
        "name": "ItemPreviewSystem", "layer": "UI", "position": [0, -100, 0],
        "components": [{"type": "ItemPreviewSystem", "renderEdgeWidth": 0.2}],
        "children": [
            {"name": "Camera", "position": [0, 0, -3], "components": [
                {"type": "Camera", "enabled": False, "fieldOfView": 30, "cullingMask": 1 << 5},
                # Aimed at the render position, framing 1.6 m of height there.
                {"type": "Lookat", "target": "RenderPosition"},
                {"type": "DynamicFOV", "fovHeight": 1.6, "minFov": 15, "maxFov": 45}]},
            {"name": "RenderPosition"},
            {"name": "Pool", "components": [{"type": "ObjectPool", "objects": pool}]}]})


def rect(anchor_min=(0, 0), anchor_max=(1, 1), pos=(0, 0), size=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def text(name, value, size, r, colour=(1, 1, 1, 1), align=4):
    return {"name": name, "components": [r, {"type": "Text", "text": value, "fontSize": size, "alignment": align,
                                              "color": list(colour)}]}


def button(name, path, r, colour, label, children=()):
    return {"name": name, "components": [r, {"type": "UIImage", "color": colour}, {"type": "Button", "targetGraphic": path}],
            "children": [text("Label", label, 32, rect())] + list(children)}


def canvas(name, component, order):
    return [{"type": "RectTransform"}, {"type": "Canvas", "renderMode": 0, "sortingOrder": order},
            {"type": "BriskoCanvasScaler", "referenceResolution": [1280, 720]},
            {"type": "GraphicRaycaster"}, {"type": "CanvasGroup", "alpha": 1, "interactable": True},
            {"type": component}]


def preview_camera(y, distance):
    """The selection screen's view of its 3-D preview, which sits in the canvas's space (so it
    follows the canvas's position and scale at every window size); drawn under the interface."""
    return {"name": "PreviewCamera", "position": [0, y, 8 - distance], "components": [
        {"type": "Camera", "clearFlags": 2, "fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 50, "depth": 0},
        # Wider on 4:3 screens, so the preview fits their narrower view.
        {"type": "AspectRatioFOV", "defaultFOV": 40, "fourThreeFOV": 50}]}


def screens():
    row = {"name": "Row", "components": [rect((0, 1), (1, 1), (0, -60), (0, 110)), {"type": "UIImage", "color": [0.2, 0.25, 0.35, 1]}],
           "children": [
               {"name": "Icon", "components": [rect((0, 0.5), (0, 0.5), (70, 0), (90, 90)), {"type": "UIImage"}]},
               {"name": "Text", "components": [rect((0, 0), (1, 1), (0, 0), (-400, 0))], "children": [
                   text("Name", "", 36, rect((0, 0.5), (1, 1)), align=3),
                   text("Description", "", 24, rect((0, 0), (1, 0.5)), (0.8, 0.8, 0.8, 1), align=3)]},
               {"name": "Buy", "components": [rect((1, 0.5), (1, 0.5), (-110, 0), (180, 80)), {"type": "UIImage", "color": [0.2, 0.7, 0.3, 1]},
                                              {"type": "Button", "targetGraphic": "ItemPanel/Items/ScrollView/Viewport/Content/Row/Buy"}],
                "children": [{"name": "BG", "components": [rect()], "children": [text("Text", "", 32, rect())]}]}]}
    write("Shop/ShopScreen.prefab.json", {"name": "Shop", "components": canvas("Shop", "ShopScreen", 2), "children": [
        {"name": "Background", "components": [rect(), {"type": "UIImage", "color": [0.1, 0.12, 0.2, 1]}]},
        button("Back", "Back", rect((0, 1), (0, 1), (90, -50), (160, 70)), [0.8, 0.3, 0.2, 1], "t9n:shared.back"),
        {"name": "ItemPanel", "components": [rect((0.1, 0.05), (0.9, 0.85))], "children": [
            {"name": "Items", "components": [rect()], "children": [
                # A long list: it scrolls by drag, wheel, keys and pads, and keeps the selected row in view.
                {"name": "ScrollView", "components": [rect(), {"type": "BriskoScrollRect",
                    "content": "ItemPanel/Items/ScrollView/Viewport/Content",
                    "viewport": "ItemPanel/Items/ScrollView/Viewport", "horizontal": False, "vertical": True,
                    "movementType": 2}, {"type": "ScrollToSelected"}], "children": [
                    {"name": "Viewport", "components": [rect(), {"type": "UIImage", "color": [1, 1, 1, 0.01]}, {"type": "Mask"}],
                     "children": [
                        {"name": "Content", "components": [
                            dict(rect((0, 1), (1, 1), (0, 0), (0, 0)), pivot=[0.5, 1]),
                            {"type": "VerticalLayoutGroup", "spacing": 10, "childControlWidth": True,
                             "childControlHeight": False, "childForceExpandWidth": True, "childForceExpandHeight": False},
                            {"type": "ContentSizeFitter", "verticalFit": 2}], "children": [row]}]},
                    text("Loading", "...", 48, rect())]}]}]},
        {"name": "TransactionStatus", "active": False, "components": [rect((0.2, 0.4), (0.8, 0.6)),
                                                                       {"type": "UIImage", "color": [0, 0, 0, 0.8]}],
         "children": [text("Text", "", 40, rect())]}]})
    write("Shop/InsufficientFundsDialog.prefab.json", {
        "name": "InsufficientFunds", "components": canvas("InsufficientFunds", "InsufficientFundsDialog", 10), "children": [
            {"name": "Popup", "active": False, "components": [rect(), {"type": "UIImage", "color": [0, 0, 0, 0.6]}], "children": [
                {"name": "Dialog", "components": [rect((0.25, 0.25), (0.75, 0.75)), {"type": "UIImage", "color": [0.2, 0.25, 0.35, 1]}],
                 "children": [
                     text("Text", "t9n:shared.notenoughcoins", 40, rect((0, 0.6), (1, 1))),
                     button("Close", "Popup/Dialog/Close", rect((1, 1), (1, 1), (-40, -40), (60, 60)), [0.8, 0.3, 0.2, 1], "X"),
                     {"name": "Offers", "components": [rect((0, 0), (1, 0.6))], "children": [
                         button("Shop", "Popup/Dialog/Offers/Shop", rect((0.05, 0.2), (0.45, 0.8)), [0.2, 0.7, 0.3, 1], "t9n:shared.shop"),
                         button("Ad", "Popup/Dialog/Offers/Ad", rect((0.55, 0.2), (0.95, 0.8)), [0.9, 0.6, 0.1, 1], "t9n:shared.watch")]}]}]}]})


def swipe_zone():
    """A selection part's swipe zone, with a clear picture that catches the pointer."""
    return [{"type": "UIImage", "color": [1, 1, 1, 0]},
            {"type": "DragInputZone", "incrementSize": 160, "tapNavigation": True}]


def doll():
    """The costume screen's model: the rider's skeleton without his quarter turn, the whole
    turned round to face the screen's camera, with his five skinned parts."""
    default = "Zorbi/Shop/Materials/Costumes/Kit_Default_"
    parts = [{"name": "MESH_" + part, "components": [renderer(part, default + part)]}
             for part in ("Head", "Torso", "Legs", "Feet")]
    parts.append({"name": "Body", "components": [renderer("Skin", "Zorbi/Skater/Materials/Skin")]})
    face = {"Head": {"children": [{"name": "Face", "template": "Zorbi/Characters/Face_Kit"}]}}
    return {"name": "Doll", "rotation": [0, 180, 0], "components": [{"type": "Costume", "face": "MiddleSpine/Head/Face"}],
            "children": skeleton(yaw=False, extra=face) + parts}


def selection(controls, small):
    """A selection screen's part controls with its set-stepping and randomise buttons."""
    return {"name": "Selection", "components": [rect()], "children": [
        {"name": "Controls", "components": [rect()], "children": controls},
        button("LastSet", "Selection/LastSet", small(-300, -300), [0.3, 0.3, 0.5, 1], "<"),
        button("NextSet", "Selection/NextSet", small(-100, -300), [0.3, 0.3, 0.5, 1], ">"),
        button("Randomize", "Selection/Randomize", small(-200, -200), [0.3, 0.3, 0.5, 1], "?")]}


def effect_icons(name, icons):
    """The hidden panel naming what the selected item does: one icon per effect and a label."""
    return {"name": name, "active": False, "components": [rect((0.55, 0.8), (0.95, 0.95))], "children": [
        {"name": "Icons", "components": [rect()], "children": [
            {"name": n, "components": [rect((0, 0), (0.2, 1)), {"type": "UIImage"}]} for n in icons]},
        text("Text", "", 24, rect((0.2, 0), (1, 1)))]}


def purchase_options(small):
    """A selection screen's pack note and its coin, cash and use buttons."""
    return [button("PackInfo", "Preview/PackInfo", small(400, 150), [0.6, 0.2, 0.6, 1], "",
                   [text("Text", "", 20, rect())]),
            {"name": "Options", "components": [rect()], "children": [
                button(name, "Preview/Options/" + name, small(120 + 180 * i, -300), colour, label,
                       [{"name": "BG", "components": [rect()], "children": [text("Text", "", 28, rect())]}])
                for i, (name, colour, label) in enumerate((("CoinBuy", [0.9, 0.7, 0.1, 1], ""),
                                                           ("CashBuy", [0.2, 0.7, 0.3, 1], ""),
                                                           ("Use", [0.2, 0.5, 0.9, 1], "t9n:shared.use")))]}]


def purchase_feedback():
    """The overlay a selection screen shows while a purchase is under way."""
    return {"name": "PurchaseFeedback", "active": False, "components": [rect((0.2, 0.4), (0.8, 0.6)),
                                                                         {"type": "UIImage", "color": [0, 0, 0, 0.8]}],
            "children": [text("Text", "", 40, rect())]}


def costume_screen():
    write("Shop/Doll.prefab.json", doll())
    rack = {"name": "Rack", "position": [0, -50, 5], "components": [
        {"type": "ItemPreviewRack", "itemSpacing": 1.0, "itemDisplayWidth": 4.0, "frameMoveSmoothTime": 0.15,
         "adjacentItemScaleCurve": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0.5}]},
         "lockedLightingLayer": 0, "unlockedLightingLayer": 0}],
        "children": [{"name": n} for n in ("Head", "Torso", "Legs", "Feet")]}
    small = lambda x, y: rect((0.5, 0.5), (0.5, 0.5), (x, y), (160, 70))
    controls = [{"name": part, "components": [rect((0, 0.75 - 0.2 * i), (0.5, 0.95 - 0.2 * i))] + swipe_zone()}
                for i, part in enumerate(("Head", "Torso", "Legs", "Feet"))]
    write("Shop/CostumeScreen.prefab.json", {
        "name": "Costumes", "components": canvas("Costumes", "CostumeScreen", 2)[:-1] + [
            {"type": "CostumeScreen", "leadingPart": 1, "selectionRack": "Rack", "previewObject": "Doll"}],
        "children": [
            rack, {"name": "Doll", "position": [0, -50, 8], "template": "Zorbi/Shop/Doll"}, preview_camera(-49.1, 4.5),
            selection(controls, small),
            {"name": "Preview", "components": [rect()], "children": [
                effect_icons("CrashEffects", ("HamsterBall", "LowGravity", "RocketPack", "BombBoost")),
                button("CharacterToggle", "Preview/CharacterToggle", small(400, 250), [0.3, 0.3, 0.5, 1], "",
                       [{"name": "BG", "components": [rect()], "children": [
                           {"name": "Icon", "components": [rect(), {"type": "UIImage"}]}]}]),
                *purchase_options(small)]},
            purchase_feedback()]})


def board_screen():
    rack = {"name": "Rack", "position": [0, -60, 5], "components": [
        {"type": "ItemPreviewRack", "itemSpacing": 1.2, "itemDisplayWidth": 4.0, "frameMoveSmoothTime": 0.15,
         "adjacentItemScaleCurve": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0.5}]}}],
        "children": [{"name": n} for n in ("Deck", "Trucks", "Graphic", "SpecialBoard")]}
    small = lambda x, y: rect((0.5, 0.5), (0.5, 0.5), (x, y), (160, 70))
    controls = [{"name": part, "components": [rect((0, 0.75 - 0.2 * i), (0.5, 0.95 - 0.2 * i))] + swipe_zone()}
                for i, part in enumerate(("Deck", "Trucks", "Graphic", "SpecialBoard"))]
    write("Shop/BoardScreen.prefab.json", {
        "name": "Boards", "components": canvas("Boards", "BoardScreen", 2)[:-1] + [
            {"type": "BoardScreen", "selectionRack": "Rack", "previewObject": "PreviewBoard",
             "averageBoardLength": 0.6, "boardScaleMin": 0.8, "boardScaleMax": 1.2}],
        "children": [
            rack, {"name": "PreviewBoard", "position": [0, -60, 8], "children": [
                {"name": "Board", "template": "Zorbi/Shop/Previews/Board", "active": True}]}, preview_camera(-59.8, 2.2),
            selection(controls, small),
            {"name": "Preview", "components": [rect()], "children": [
                effect_icons("BoardPowerups", ("Shield", "Shrink", "Repel", "Magnet")),
                button("Workshop", "Preview/Workshop", small(300, 250), [0.3, 0.5, 0.3, 1], "t9n:shared.workshop"),
                button("Import", "Preview/Import", small(500, 250), [0.5, 0.3, 0.3, 1], "t9n:shared.import"),
                *purchase_options(small)]},
            purchase_feedback()]})


def boost_screen():
    small = lambda x, y: rect((0.5, 0.5), (0.5, 0.5), (x, y), (200, 80))
    stub = {"name": "Stub", "components": [rect((0, 0.8), (0.4, 0.95)), {"type": "UIImage", "color": [0.2, 0.25, 0.35, 1]},
                                          {"type": "Button", "targetGraphic": "Selection/Items/Stub"}],
            "children": [{"name": "Icon", "components": [rect((0, 0), (0.2, 1))], "children": [
                             {"name": "Image", "components": [rect(), {"type": "UIImage"}]}]},
                         {"name": "Info", "components": [rect((0.2, 0), (1, 1))], "children": [
                             text("Name", "", 28, rect((0, 0.5), (1, 1)), align=3),
                             text("Level", "", 22, rect((0, 0), (1, 0.5)), align=3)]}]}
    levels = [{"name": "Label", "components": [rect()]}] + [
        {"name": "Level%d" % (i + 1), "components": [rect((0.2 * i, 0), (0.2 * i + 0.18, 1)), {"type": "UIImage", "color": [0.3, 0.3, 0.3, 1]}],
         "children": [{"name": "Full", "components": [rect(), {"type": "UIImage", "color": [0.2, 0.8, 0.3, 1]}]}]}
        for i in range(5)]
    write("Shop/BoostScreen.prefab.json", {
        "name": "Boosts", "components": canvas("Boosts", "BoostScreen", 2)[:-1] + [
            {"type": "BoostScreen", "boostPivot": "Pivot"}],
        "children": [
            {"name": "Pivot", "position": [0, -70, 5], "children": [
                {"name": n, "children": [mesh_node("Model", "Zorbi/Shop/Materials/Trucks/" + t, scale=(0.3, 0.3, 0.3))]}
                for n, t in (("Shield", "Chrome"), ("Shrink", "Neon"), ("Repel", "Carbon"), ("Magnet", "Gold"))]},
            {"name": "Selection", "components": [rect()], "children": [
                {"name": "Items", "components": [rect()], "children": [stub]}]},
            {"name": "Focus", "components": [rect((0.45, 0.1), (0.95, 0.9))], "children": [
                {"name": "Info", "components": [rect()], "children": [
                    text("Description", "", 24, rect((0, 0.4), (1, 1))),
                    {"name": "Levels", "components": [rect((0, 0.25), (1, 0.35))], "children": levels}]},
                {"name": "Upgrade", "components": [small(0, -200)], "children": [
                    {"name": "Button", "components": [rect(), {"type": "UIImage", "color": [0.9, 0.7, 0.1, 1]},
                                                      {"type": "Button", "targetGraphic": "Focus/Upgrade/Button"}]},
                    {"name": "BG", "components": [rect()], "children": [
                        {"name": "Content", "components": [rect()], "children": [text("Text", "", 32, rect())]}]}]},
                {"name": "Maxed", "active": False, "components": [small(0, -200)], "children": [text("Text", "t9n:shared.max", 32, rect())]}]}]})


def pack_screen():
    tile = {"name": "Tile", "components": [rect((0, 0.5), (0, 0.5), (120, 0), (200, 260)),
                                           {"type": "UIImage", "color": [0.2, 0.25, 0.35, 1]}, {"type": "PackScreenItem"}],
            "children": [{"name": "Button", "components": [rect(), {"type": "UIImage", "color": [0, 0, 0, 0]},
                                                           {"type": "Button", "targetGraphic": "Contents/Tile/Button"}]},
                         {"name": "ItemRender", "components": [rect((0, 0.25), (1, 1)), {"type": "UIImage"}]},
                         {"name": "Icon", "components": [rect((0, 0), (0.25, 0.25)), {"type": "UIImage"}]},
                         text("Name", "", 22, rect((0.25, 0), (1, 0.25)))]}
    write("Shop/PackScreen.prefab.json", {"name": "PackScreen", "components": canvas("PackScreen", "PackScreen", 2), "children": [
        {"name": "Background", "components": [rect(), {"type": "UIImage", "color": [0.1, 0.12, 0.2, 1]}]},
        button("Back", "Back", rect((0, 1), (0, 1), (90, -50), (160, 70)), [0.8, 0.3, 0.2, 1], "t9n:shared.back"),
        {"name": "Header", "components": [rect((0.2, 0.85), (0.8, 1))], "children": [text("Text", "", 44, rect())]},
        {"name": "Contents", "components": [rect((0.05, 0.2), (0.95, 0.8))], "children": [tile]},
        button("Buy", "Buy", rect((0.5, 0), (0.5, 0), (0, 80), (240, 90)), [0.2, 0.7, 0.3, 1], "",
               [{"name": "BG", "components": [rect()], "children": [text("Text", "", 32, rect())]}]),
        {"name": "TransactionStatus", "components": [rect((0.2, 0.4), (0.8, 0.6)), {"type": "UIImage", "color": [0, 0, 0, 0.8]}],
         "children": [text("Text", "", 40, rect())]}]})


write("Shop/Meshes/Box.json", box_mesh())
costumes()
graphics()
boards()
characters()
shop_items()
previews()
screens()
costume_screen()
board_screen()
boost_screen()
pack_screen()
