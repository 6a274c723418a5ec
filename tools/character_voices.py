"""The characters who speak with their own voice, shared by the sound synthesiser (which writes
their clips) and the shop's character set (which points the sound manager at them).

A voiced character replaces the rider's own clips of each of VOICE_SOUNDS with VARIANTS clips
named "Common/Audio/Sfx/<Character>_<Sound>_<n>". The sound types' numbers are the game's
`SoundType` values, read from its header so that the content stores exactly what the game plays."""
import os
import re

VOICED = ["Jojo"]
VOICE_SOUNDS = ["Jump", "PlayerScream", "PlayerHurtLight", "PlayerHurtHeavy"]
VARIANTS = 2

HEADER = os.path.join(os.path.dirname(__file__), "..", "presentation", "SoundEffect.h")


def clip(character, sound, variant):
    return "Common/Audio/Sfx/%s_%s_%d" % (character, sound, variant)


def sound_types():
    """The game's sound type numbers by name."""
    with open(HEADER) as f:
        body = re.search(r"enum class SoundType[^{]*\{(.*?)\};", f.read(), re.S).group(1)
    return {name: int(value) for name, value in re.findall(r"(\w+)\s*=\s*(\d+)", body)}


def overrides(character):
    """The character's entries of the character set's "sfxOverrides"; none for an unvoiced one."""
    if character not in VOICED:
        return []
    types = sound_types()
    return [{"type": types[sound], "clips": [clip(character, sound, v) for v in range(VARIANTS)]}
            for sound in VOICE_SOUNDS]
