#!/usr/bin/env python3
"""Synthesises the game's placeholder sound clips and music as small 8-bit mono WAV files.

    tools/audio/make-sounds.py [content dir]

Writes content/Common/Audio/Sfx/<Type>_<n>.wav (two or three variants per sound type) and the
voiced characters' own <Character>_<Type>_<n>.wav,
content/Common/Audio/Music/Theme<i>.wav (one loop per theme), Home.wav, Outro.wav and
Ambient.wav, content/Common/Audio/Surface/<Surface>_<Action>.wav (the board's rolling and
skidding loops and its one-shots on stone, metal and wood) and Crowd.wav (the murmur of a crowd
that travels with the rider). The output is deterministic: the same script gives the same bytes.
Every clip is synthesised here; none comes from a recording or a third party (see
content/Common/Audio/LICENSE.txt).
"""
import math
import os
import random
import struct
import sys
import wave

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from character_voices import VARIANTS, VOICE_SOUNDS, VOICED  # noqa: E402

RATE = 11025
MUSIC_RATE = 8000

# name: (seconds, base frequency Hz, kind); kinds: tone, sweep-up, sweep-down, noise, blip, chord
SOUNDS = {
    "UI_Button_Forward": (0.08, 880, "blip"),
    "UI_Button_Back": (0.08, 660, "blip"),
    "UI_Error": (0.25, 180, "tone"),
    "UI_Click": (0.04, 1500, "blip"),
    "UI_Select": (0.1, 990, "sweep-up"),
    "UI_WooshIn": (0.3, 400, "noise"),
    "UI_WooshOut": (0.3, 300, "noise"),
    "UI_ToggleOn": (0.1, 700, "sweep-up"),
    "UI_ToggleOff": (0.1, 700, "sweep-down"),
    "Crash": (0.5, 90, "noise"),
    "PlayerScream": (0.6, 520, "sweep-down"),
    "PlayerHurtLight": (0.15, 300, "tone"),
    "PlayerHurtHeavy": (0.25, 200, "noise"),
    "SmallDustImpact": (0.12, 150, "noise"),
    "CoinPickup": (0.12, 1320, "chord"),
    "DistantExplosion": (0.8, 60, "noise"),
    "BreakObject": (0.3, 250, "noise"),
    "ShieldPickup": (0.3, 600, "sweep-up"),
    "Bounce": (0.2, 220, "sweep-up"),
    "ShortScream": (0.3, 600, "sweep-down"),
    "GrassHit": (0.15, 120, "noise"),
    "ShieldPickupOff": (0.3, 600, "sweep-down"),
    "TimePickupOn": (0.3, 500, "sweep-up"),
    "TimePickupOff": (0.3, 500, "sweep-down"),
    "WaterSplash": (0.4, 200, "noise"),
    "PresentAwardSmall": (0.3, 880, "chord"),
    "PresentAwardMedium": (0.5, 660, "chord"),
    "CoinsSpent": (0.4, 1100, "chord"),
    "Jump": (0.12, 300, "sweep-up"),
    "HitFlesh": (0.1, 140, "noise"),
    "HitMetal": (0.2, 1800, "tone"),
    "Skid": (0.35, 500, "noise"),
    "TrickReward": (0.25, 990, "chord"),
    "ShrinkPickup": (0.3, 900, "sweep-down"),
    "ShrinkObject": (0.25, 700, "sweep-down"),
    "CoinMagnetPickup": (0.3, 750, "sweep-up"),
    "RepelPickup": (0.3, 450, "sweep-up"),
    "CountBeep": (0.1, 1000, "tone"),
}

# Root notes of the four themes' loops, Hz; the game music is longer than 18.4 s, where a
# skipped intro picks it up.
THEMES = [110.0, 98.0, 130.81, 87.31]
MUSIC_SECONDS = 24.0


def envelope(t, length):
    attack = min(0.01, length / 4)
    if t < attack:
        return t / attack
    return max(0.0, 1.0 - (t - attack) / (length - attack))


def synth(seconds, freq, kind, rng):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        if kind == "sweep-up":
            f = freq * (1 + t / seconds)
        elif kind == "sweep-down":
            f = freq * (1 - 0.5 * t / seconds)
        else:
            f = freq
        phase += 2 * math.pi * f / RATE
        if kind == "noise":
            v = rng.uniform(-1, 1) * 0.7 + 0.3 * math.sin(phase)
        elif kind == "chord":
            v = (math.sin(phase) + math.sin(phase * 1.25) + math.sin(phase * 1.5)) / 3
        elif kind == "blip":
            v = 1.0 if math.sin(phase) >= 0 else -1.0
            v *= 0.5
        else:
            v = math.sin(phase)
        out.append(v * envelope(t, seconds) * 0.8)
    return out


def music(seconds, root, rng, rate=MUSIC_RATE):
    steps = [0, 3, 5, 7, 10, 7, 5, 3]
    beat = 0.25
    n = int(seconds * rate)
    out = []
    for i in range(n):
        t = i / rate
        note = steps[int(t / beat) % len(steps)]
        f = root * 2 ** (note / 12)
        bass = math.sin(2 * math.pi * root / 2 * t)
        lead = math.sin(2 * math.pi * f * t) * (1 - (t % beat) / beat)
        out.append(0.35 * bass + 0.35 * lead)
    return out


def ambient(seconds, rng, rate=MUSIC_RATE):
    out, level = [], 0.0
    for i in range(int(seconds * rate)):
        level = 0.995 * level + 0.005 * rng.uniform(-1, 1)  # low rumble of a street
        out.append(level * 6)
    return out


# The board's surfaces: (rumble cut-off 0..1, ring frequency Hz or 0, loudness); a higher
# cut-off lets more hiss through (smooth metal hisses, wood knocks low).
SURFACES = {"Stone": (0.35, 0, 0.5), "Metal": (0.8, 2400, 0.4), "Wood": (0.15, 180, 0.6)}
# Actions in the order of the board's clip table: Skating, Skidding, Land, Jump, Hit, Grind.
ACTIONS = ["Skating", "Skidding", "Land", "Jump", "Hit", "Grind"]


def surface_clip(surface, action, rng, rate=RATE):
    cut, ring, loud = SURFACES[surface]
    seconds = {"Skating": 1.0, "Skidding": 0.8, "Land": 0.18, "Jump": 0.1, "Hit": 0.15, "Grind": 0.6}[action]
    looped = action in ("Skating", "Skidding")
    if action == "Skidding":
        cut = min(1.0, cut + 0.4)
    n = int(seconds * rate)
    out, level = [], 0.0
    for i in range(n):
        t = i / rate
        level += cut * (rng.uniform(-1, 1) - level)  # one-pole low-pass of white noise
        v = level
        if ring and action in ("Grind", "Hit", "Land"):
            v = 0.6 * v + 0.4 * math.sin(2 * math.pi * ring * t)
        if action == "Grind":
            v *= 0.8 + 0.2 * math.sin(2 * math.pi * 13 * t)
        if action in ("Land", "Hit", "Jump"):
            v += 0.6 * math.sin(2 * math.pi * 70 * t)  # the deck's thump
        # Loops fade at neither end so that they join; one-shots fall away.
        gain = 1.0 if looped else envelope(t, seconds)
        out.append(v * gain * loud * (1.5 if looped else 1.0))
    return out


def crowd(seconds, rng, rate=MUSIC_RATE):
    out, level, voice = [], 0.0, 0.0
    for i in range(int(seconds * rate)):
        t = i / rate
        level = 0.9 * level + 0.1 * rng.uniform(-1, 1)
        voice = 0.5 + 0.5 * math.sin(2 * math.pi * 3.1 * t) * math.sin(2 * math.pi * 0.7 * t)
        out.append(level * (0.6 + 0.4 * voice) * 1.2)
    return out


def write(path, samples, rate):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(rate)
        w.writeframes(bytes(int(max(-1.0, min(1.0, s)) * 127) + 128 for s in samples))


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    audio = os.path.join(content, "Common", "Audio")
    rng = random.Random(1)
    for name, (seconds, freq, kind) in SOUNDS.items():
        for variant in range(3 if kind == "noise" else 2):
            detune = 1 + 0.06 * variant
            write(os.path.join(audio, "Sfx", f"{name}_{variant}.wav"),
                  synth(seconds * (1 + 0.1 * variant), freq * detune, kind, rng), RATE)
    for i, root in enumerate(THEMES):
        write(os.path.join(audio, "Music", f"Theme{i}.wav"), music(MUSIC_SECONDS, root, rng), MUSIC_RATE)
    write(os.path.join(audio, "Music", "Home.wav"), music(16.0, 146.83, rng), MUSIC_RATE)
    write(os.path.join(audio, "Music", "Outro.wav"), music(4.0, 73.42, rng), MUSIC_RATE)
    write(os.path.join(audio, "Music", "Ambient.wav"), ambient(8.0, rng), MUSIC_RATE)
    surfaces = random.Random(2)  # its own stream: adding surfaces leaves the clips above as they were
    for surface in SURFACES:
        for action in ACTIONS:
            write(os.path.join(audio, "Surface", f"{surface}_{action}.wav"), surface_clip(surface, action, surfaces), RATE)
    write(os.path.join(audio, "Music", "Crowd.wav"), crowd(6.0, surfaces), MUSIC_RATE)
    # The voiced characters: the rider's own sounds, higher and shorter.
    for character in VOICED:
        for name in VOICE_SOUNDS:
            seconds, freq, kind = SOUNDS[name]
            for variant in range(VARIANTS):
                write(os.path.join(audio, "Sfx", f"{character}_{name}_{variant}.wav"),
                      synth(seconds * 0.85, freq * (1.35 + 0.08 * variant), kind, surfaces), RATE)


if __name__ == "__main__":
    main()
