#!/usr/bin/env python3
"""Writes tests/scenarios/lang-<code>.scenario for each of the game's 18 languages.

Each is the same session, with the system language set to one language: the title, the home
front, settings and credits, a first run to its game over, home again and the shop. Its checks
read the report's "texts" section: the language chosen, the screens seen, one label of each
screen in that language (taken from the translation tables here), and nothing shown in English
where the language has its own text, no glyph that no installed font covers, no label whose key
has no text. Run it again after changing the session or a checked label's translation.
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"
OUT = ROOT / "tests" / "scenarios"

# code: the locale a desktop in that language sets (LC_ALL wins over LANG and LC_MESSAGES).
LOCALES = {
    "en": "en_GB.UTF-8", "cs": "cs_CZ.UTF-8", "zh-CN": "zh_CN.UTF-8", "ja": "ja_JP.UTF-8",
    "fr": "fr_FR.UTF-8", "de": "de_DE.UTF-8", "ko": "ko_KR.UTF-8", "it": "it_IT.UTF-8",
    "ru": "ru_RU.UTF-8", "zh-TW": "zh_TW.UTF-8", "sv": "sv_SE.UTF-8", "da": "da_DK.UTF-8",
    "vi": "vi_VN.UTF-8", "id": "id_ID.UTF-8", "th": "th_TH.UTF-8", "es": "es_ES.UTF-8",
    "no": "nb_NO.UTF-8", "pt-PT": "pt_PT.UTF-8",
}

# One label per screen that must show in the player's language: (screen path, key).
LABELS = [
    ("Home/Front", "menu.play"),
    ("Home/Settings", "settings.title"),
    ("GameOverScreen", "common.restart"),
    ("Shop", "shared.back"),
]

SESSION = """\
frames 4180
seed 7
input frame 380 tap 640 600     # the title screen: on to the front screen
input frame 440 tap 640 320     # Play
# The first run: the lesson, a steered ride off the street, and its game over.
input frame 1280 key down space     # the lesson halts the game: "Tap to jump"
input frame 1316 key up space
input frame 1376 key down space     # "Hold for a trick", then "Release to stop"
input frame 1580 key up space
input frame 1740 key down right     # the rest of the first run: steer right, jump, then left off the street
input frame 1748 key up right
input frame 1780 key tap space
input frame 1810 key down left
input frame 1860 key up left
input frame 2920 tap 640 240    # game over (the revive offer timed out): the mission popup's OK
input frame 3180 tap 700 70     # the game over's Home
input frame 3580 tap 1170 660   # the front's Settings
input frame 3680 tap 495 240    # Credits
input frame 3780 tap 100 660    # back to the settings
input frame 3880 tap 100 660    # back to the front
input frame 3980 tap 940 80     # the Shop tab
"""


def table(code):
    merged = {}
    for layer in ("Common/Translation", "Zorbi/Translation", "Zorbi/Translation/Shared"):
        path = CONTENT / layer / (code + ".json")
        if path.exists():
            merged.update(json.loads(path.read_text(encoding="utf-8")))
    return merged


def scenario(code):
    texts = table(code)
    lines = [
        f"# The whole game in one language ({code}): the home front, settings, credits, a first run's",
        "# game over and the shop show their texts in it, every glyph drawn. Written by",
        "# tools/translation/make_lang_scenarios.py.",
        f"env LC_ALL={LOCALES[code]}",
        SESSION.rstrip("\n"),
        "",
        f'check texts.language == "{code}"',
        'check session.screens contains "Home/Credits"',
        'check session.shown contains "GameOverScreen"',
    ]
    for screen, key in LABELS:
        lines.append(f"check texts.screens.{screen} contains {json.dumps(texts[key], ensure_ascii=False)}")
    lines += [
        "check texts.untranslated.length == 0",
        "check texts.missingGlyphs.length == 0",
        "check missingKeys.length == 0",
    ]
    return "\n".join(lines) + "\n"


def main():
    for code in LOCALES:
        (OUT / f"lang-{code}.scenario").write_text(scenario(code), encoding="utf-8")


if __name__ == "__main__":
    main()
