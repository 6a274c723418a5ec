#!/usr/bin/env python3
"""Synthesises the game's placeholder sound clips and music as small 8-bit mono WAV files.

    tools/audio/make-sounds.py [content dir]

Writes content/Common/Audio/Sfx/<Type>_<n>.wav (two or three variants per sound type),
content/Common/Audio/Music/Theme<i>.wav (one loop per theme), Home.wav, Outro.wav and
Ambient.wav. The output is deterministic: the same script gives the same bytes.
"""
import math
import os
import random
import struct
import sys
import wave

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


if __name__ == "__main__":
    main()
