#!/usr/bin/env python3
"""Writes the game-over banner strip (content/Zorbi/Level/BannerSystem.prefab.json), its pictures
(content/Zorbi/UI/Banners/), the default cross-promotion button picture
(content/Zorbi/UI/XPromo/DravixButton.png) and the notification cards' icons
(content/Common/NotificationIcons/). Every picture is drawn here from simple shapes, so the
output is the project's own work (see the LICENSE.txt files written beside them).

Run from anywhere; the output is committed."""
import json, math, os, struct, zlib

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
LICENSE = ("The pictures in this folder are drawn by tools/store/make_banner_content.py from simple\n"
           "shapes. They are the project's own work and are released under CC0 1.0 (public domain).\n")


# --- pictures ----------------------------------------------------------------------------------

def png(rel, size, pixel):
    """An RGBA picture of size x size; pixel(u, v) gives (r, g, b, a) in 0..1, u right, v down."""
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            r, g, b, a = pixel((x + 0.5) / size, (y + 0.5) / size)
            rows += bytes(max(0, min(255, int(round(c * 255)))) for c in (r, g, b, a))
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xffffffff)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
    path = os.path.join(CONTENT, rel + ".png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    with open(os.path.join(os.path.dirname(path), "LICENSE.txt"), "w") as f:
        f.write(LICENSE)
    return rel


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def cover(d, soft=0.01):
    """Coverage of a shape from its signed distance (negative inside)."""
    return max(0.0, min(1.0, 0.5 - d / soft))


def circle(u, v, cx, cy, r):
    return math.hypot(u - cx, v - cy) - r


def box(u, v, cx, cy, hw, hh, round_=0.0):
    dx, dy = abs(u - cx) - hw + round_, abs(v - cy) - hh + round_
    return math.hypot(max(dx, 0), max(dy, 0)) + min(max(dx, dy), 0) - round_


def tri(u, v, a, b, c):
    """Signed distance to a triangle: exact inside, the largest edge distance outside."""
    def edge(p, q):
        ex, ey = q[0] - p[0], q[1] - p[1]
        return ((u - p[0]) * ey - (v - p[1]) * ex) / math.hypot(ex, ey)
    area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
    sign = -1 if area < 0 else 1
    return max(sign * edge(a, b), sign * edge(b, c), sign * edge(c, a))


def layered(background_top, background_bottom, shapes):
    """shapes: list of (distance function, colour); painted in order over a vertical gradient."""
    def pixel(u, v):
        c = mix(background_top, background_bottom, v) + (1.0,)
        for dist, col in shapes:
            a = cover(dist(u, v)) * (col[3] if len(col) > 3 else 1.0)
            c = mix(c[:3], col[:3], a) + (1.0,)
        # rounded corners of the whole card
        c = c[:3] + (cover(box(u, v, 0.5, 0.5, 0.5, 0.5, 0.12), 0.02),)
        return c
    return pixel


WHITE, GOLD, DARK = (1, 1, 1), (1.0, 0.82, 0.2), (0.1, 0.1, 0.14)

PICTURES = {
    # The maker's other games: a ghost for Gostun, a bouncing ball for Pellmo, a dragon's head for Dravix.
    "Gostun": layered((0.45, 0.3, 0.75), (0.2, 0.1, 0.4), [
        (lambda u, v: min(circle(u, v, 0.5, 0.42, 0.22), box(u, v, 0.5, 0.6, 0.22, 0.16)), WHITE),
        (lambda u, v: circle(u, v, 0.42, 0.42, 0.045), DARK),
        (lambda u, v: circle(u, v, 0.58, 0.42, 0.045), DARK),
        (lambda u, v: min(circle(u, v, 0.33, 0.78, 0.06), circle(u, v, 0.5, 0.78, 0.06), circle(u, v, 0.67, 0.78, 0.06))
         if v < 0.8 else 1, WHITE)]),
    "Pellmo": layered((0.35, 0.8, 0.45), (0.1, 0.45, 0.25), [
        (lambda u, v: box(u, v, 0.5, 0.86, 0.36, 0.03, 0.02), (0.05, 0.25, 0.1, 0.6)),
        (lambda u, v: circle(u, v, 0.5, 0.5, 0.26), (1.0, 0.45, 0.25)),
        (lambda u, v: circle(u, v, 0.42, 0.42, 0.08), (1.0, 0.75, 0.6)),
        (lambda u, v: abs(circle(u, v, 0.5, 0.5, 0.18)) - 0.012 if u > 0.5 and v > 0.5 else 1, (0.7, 0.2, 0.1))]),
    "Dravix": layered((0.85, 0.25, 0.2), (0.4, 0.05, 0.1), [
        (lambda u, v: tri(u, v, (0.2, 0.75), (0.5, 0.2), (0.8, 0.75)), (0.2, 0.55, 0.3)),
        (lambda u, v: tri(u, v, (0.3, 0.35), (0.36, 0.12), (0.42, 0.3)), (0.2, 0.55, 0.3)),
        (lambda u, v: tri(u, v, (0.58, 0.3), (0.64, 0.12), (0.7, 0.35)), (0.2, 0.55, 0.3)),
        (lambda u, v: circle(u, v, 0.42, 0.5, 0.05), GOLD),
        (lambda u, v: circle(u, v, 0.58, 0.5, 0.05), GOLD),
        (lambda u, v: box(u, v, 0.5, 0.68, 0.12, 0.025, 0.02), DARK)]),
    # The strip's own banners.
    "Key": layered((0.25, 0.35, 0.6), (0.1, 0.15, 0.35), [
        (lambda u, v: abs(circle(u, v, 0.35, 0.5, 0.15)) - 0.05, GOLD),
        (lambda u, v: box(u, v, 0.62, 0.5, 0.18, 0.045), GOLD),
        (lambda u, v: box(u, v, 0.74, 0.58, 0.035, 0.07), GOLD)]),
    "Coins": layered((0.3, 0.5, 0.3), (0.1, 0.3, 0.15), [
        (lambda u, v: circle(u, v, 0.4, 0.55, 0.22), (0.85, 0.6, 0.1)),
        (lambda u, v: circle(u, v, 0.58, 0.45, 0.22), GOLD),
        (lambda u, v: box(u, v, 0.58, 0.45, 0.03, 0.11), (0.85, 0.6, 0.1))]),
    "Wheel": layered((0.6, 0.3, 0.6), (0.3, 0.1, 0.35), [
        (lambda u, v: circle(u, v, 0.5, 0.52, 0.32), GOLD),
        (lambda u, v: circle(u, v, 0.5, 0.52, 0.26) if (math.atan2(v - 0.52, u - 0.5) * 4 / math.pi) % 2 < 1 else 1,
         (0.9, 0.3, 0.35)),
        (lambda u, v: circle(u, v, 0.5, 0.52, 0.06), WHITE),
        (lambda u, v: tri(u, v, (0.44, 0.12), (0.56, 0.12), (0.5, 0.26)), WHITE)]),
    "NoAds": layered((0.35, 0.35, 0.4), (0.15, 0.15, 0.2), [
        (lambda u, v: box(u, v, 0.5, 0.5, 0.24, 0.17, 0.04), WHITE),
        (lambda u, v: tri(u, v, (0.45, 0.4), (0.45, 0.6), (0.6, 0.5)), DARK),
        (lambda u, v: abs(circle(u, v, 0.5, 0.5, 0.33)) - 0.035, (0.9, 0.2, 0.2)),
        (lambda u, v: abs((u - v) / math.sqrt(2)) - 0.035 if circle(u, v, 0.5, 0.5, 0.33) < 0 else 1, (0.9, 0.2, 0.2))]),
    "Share": layered((0.2, 0.55, 0.8), (0.1, 0.25, 0.5), [
        (lambda u, v: circle(u, v, 0.3, 0.5, 0.09), WHITE),
        (lambda u, v: circle(u, v, 0.7, 0.3, 0.09), WHITE),
        (lambda u, v: circle(u, v, 0.7, 0.7, 0.09), WHITE),
        (lambda u, v: abs((v - 0.5) + (u - 0.3) * 0.5) / 1.118 - 0.02 if 0.3 < u < 0.7 else 1, WHITE),
        (lambda u, v: abs((v - 0.5) - (u - 0.3) * 0.5) / 1.118 - 0.02 if 0.3 < u < 0.7 else 1, WHITE)]),
    "Ghost": layered((0.3, 0.3, 0.45), (0.1, 0.1, 0.2), [
        (lambda u, v: min(circle(u, v, 0.5, 0.4, 0.2), box(u, v, 0.5, 0.58, 0.2, 0.18)), (0.75, 0.85, 1.0, 0.8)),
        (lambda u, v: circle(u, v, 0.43, 0.4, 0.04), DARK),
        (lambda u, v: circle(u, v, 0.57, 0.4, 0.04), DARK)]),
    "Replay": layered((0.8, 0.5, 0.15), (0.5, 0.25, 0.05), [
        (lambda u, v: abs(circle(u, v, 0.5, 0.5, 0.27)) - 0.04 if not (u > 0.5 and v < 0.5) else 1, WHITE),
        (lambda u, v: tri(u, v, (0.55, 0.12), (0.55, 0.34), (0.72, 0.23)), WHITE),
        (lambda u, v: tri(u, v, (0.44, 0.4), (0.44, 0.6), (0.6, 0.5)), WHITE)]),
}


def board_field(u, v):
    """A white skateboard seen from above, as a distance field: alpha 0.5 on the outline."""
    d = box(u, v, 0.5, 0.5, 0.14, 0.4, 0.14)
    return (1, 1, 1, max(0.0, min(1.0, 0.5 - d / 0.25)))


# --- the strip ---------------------------------------------------------------------------------

def rect(pos=(0, 0), size=(0, 0), amin=(0.5, 0.5), amax=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


FILL = dict(amin=(0, 0), amax=(1, 1))


def text(value, size=26, colour=(1, 1, 1, 1), align=4):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": list(colour)}


def node(name, components, children=(), active=True):
    n = {"name": name}
    if not active:
        n["active"] = False
    n["components"] = components
    if children:
        n["children"] = list(children)
    return n


# (ID, background colour, picture, offer text, reward item, result face has the coin image)
BANNERS = [
    ("EarnKeys", (0.22, 0.32, 0.62, 1), "Key", "t9n:gameoverscreen.freekey", True, False),
    ("EarnCoins", (0.2, 0.5, 0.28, 1), "Coins", "t9n:gameoverscreen.freecoins", True, True),
    ("PrizeWheel", (0.55, 0.25, 0.58, 1), "Wheel", "t9n:menu.prizewheel", False, False),
    ("RemoveAds", (0.32, 0.32, 0.38, 1), "NoAds", "t9n:shopitem.skater.removeads", False, False),
    ("ShareMenu", (0.15, 0.45, 0.7, 1), "Share", "t9n:shared.share", False, False),
    ("RaceGhost", (0.25, 0.25, 0.4, 1), "Ghost", "t9n:shared.raceghost", False, False),
    ("WatchReplay", (0.7, 0.42, 0.12, 1), "Replay", "t9n:shared.watchreplay", False, False),
    ("GostunPromo", (0.38, 0.24, 0.62, 1), "Gostun", "", False, False),
    ("PellmoPromo", (0.2, 0.55, 0.32, 1), "Pellmo", "", False, False),
    ("DravixPromo", (0.65, 0.2, 0.18, 1), "Dravix", "", False, False),
]
BANNER_SIZE = (300, 96)


def banner(bid, colour, picture, offer, item, coin_image):
    sprite = ("Zorbi/UI/XPromo/DravixButton" if picture == "Dravix" else "Zorbi/UI/Banners/" + picture)
    appear = [node("Text", [rect((0, 12 if item else 0), (0, -16 if item else 0), **FILL), text(offer, 26)])]
    if item:
        appear.append(node("Item", [rect((0, -26), (180, 34))], [
            node("Icon", [rect((-40, 0), (30, 30)),
                          {"type": "UIImage", "sprite": "Zorbi/UI/Banners/" + ("Key" if bid == "EarnKeys" else "Coins")}]),
            node("RewardAmount", [rect((20, 0), (80, 34)), text("", 28, (1, 0.85, 0.3, 1), 3)])]))
    consume = [node("Text", [rect((0, 0), (0, 0), **FILL), text("", 24)])]
    if coin_image:
        consume.append(node("Image", [rect((-40, 0), (40, 40)), {"type": "UIImage", "sprite": "Zorbi/UI/Banners/Coins"}]))
    return node(bid, [rect((0, 0), BANNER_SIZE), {"type": "UIImage", "color": list(colour)},
                      {"type": "Button", "targetGraphic": "Banners/" + bid}], [
        node("Picture", [rect((-100, 0), (80, 80)), {"type": "UIImage", "sprite": sprite, "preserveAspect": True}]),
        node("OnAppear", [rect((45, 0), (200, 96))], appear),
        node("OnConsume", [rect((45, 0), (200, 96))], consume, active=False),
    ], active=False)


def button(name, pos, colour, label):
    return node(name, [rect(pos, (240, 80)), {"type": "UIImage", "color": list(colour)},
                       {"type": "Button", "targetGraphic": "OfferDialog/Dialog/Options/" + name}],
                [node("Text", [rect((0, 0), (0, 0), **FILL), text(label, 30)])])


def strip():
    slots = [node("Slot%d" % i, [rect((-320 + 320 * i, 0), BANNER_SIZE)]) for i in range(3)]
    dialog = node("OfferDialog", [
        rect((0, 0), (0, 0), **FILL), {"type": "UIImage", "color": [0, 0, 0, 0.6]},
        # The strip turns the screen's interaction off while an offer is asked: the dialog answers.
        {"type": "CanvasGroup", "alpha": 1, "interactable": True, "ignoreParentGroups": True},
        {"type": "PopupDialog", "firstSelected": "OfferDialog/Dialog/Options/Confirm"}], [
        node("Dialog", [rect((0, 140), (760, 400)), {"type": "UIImage", "color": [0.12, 0.14, 0.22, 1]}], [
            node("Picture", [rect((-250, 60), (180, 180)), {"type": "UIImage", "preserveAspect": True}]),
            node("Title", [rect((90, 120), (460, 60)), text("", 40, (1, 0.85, 0.3, 1))]),
            node("Text", [rect((90, 30), (460, 120)), text("", 30)]),
            node("Options", [rect((0, 0), (0, 0), **FILL)], [
                button("Dismiss", (-150, -130), (0.4, 0.4, 0.45, 1), "t9n:common.buyoutads.cancel"),
                button("Confirm", (150, -130), (0.2, 0.6, 0.3, 1), "t9n:popup.okay")])])], active=False)
    return node("BannerSystem", [rect((0, -178), (960, 96)), {"type": "BannerSystem", "bannerSequenceDelay": 0.15}],
                slots + [node("Banners", [rect((0, 0), (0, 0), **FILL)], [banner(*b) for b in BANNERS], active=False),
                         dialog])


def main():
    for name, pixel in PICTURES.items():
        png("Zorbi/UI/XPromo/DravixButton" if name == "Dravix" else "Zorbi/UI/Banners/" + name, 128, pixel)
    # The Dravix banner shows the default cross-promotion's button picture; the dialog too.
    png("Zorbi/UI/Banners/Dravix", 128, PICTURES["Dravix"])
    png("Common/NotificationIcons/pellmo_xpromo", 64, PICTURES["Pellmo"])
    png("Common/NotificationIcons/Special_board", 64, board_field)
    with open(os.path.join(CONTENT, "Zorbi/Level/BannerSystem.prefab.json"), "w") as f:
        json.dump(strip(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
