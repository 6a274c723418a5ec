#!/usr/bin/env python3
"""Moves the scripted sessions of the scenarios by a number of frames at their start: what a
first launch plays before the splash (the animatic) delays every later moment by that many
frames, so each first-launch session's `frames N`, `input frame N` (and `input time T`) and the
numbers its checks compare frame numbers with (`check startup.playFrame >= 700`) move by it.

A later session on a data folder of its own (`then-frames` without `then-restart`) is a first
launch too and moves the same way; a `then-restart` session reopens the first one's folder, so
it sees no animatic and stays. The state hashes' frames (`stateHashes[N].frame`) are the
report's fixed sampling points, not moments of the session, and stay.

    tests/scenarios/shift_first_launch.py --by 180              # every scenario, and the
                                                                 # language scenarios' writer
    tests/scenarios/shift_first_launch.py --by -180 X.scenario   # undo, for one file

Each run moves the files again: run it once per change of what plays before the splash. The
animatic's own scenarios (animatic*.scenario) time the animatic itself and are left out unless
named."""
import argparse
import pathlib
import re

HERE = pathlib.Path(__file__).resolve().parent
# The writer of lang-*.scenario holds their session as scenario lines of its own.
LANG_WRITER = HERE.parents[1] / "tools" / "translation" / "make_lang_scenarios.py"

FRAMES = re.compile(r"^((?:then-)?frames\s+)(\d+)")
INPUT_FRAME = re.compile(r"^((?:then-)?input\s+frame\s+)(\d+)")
INPUT_TIME = re.compile(r"^((?:then-)?input\s+time\s+)(\d+(?:\.\d+)?)")
# A check of a frame number against a number: the path's last name ends in "frame"/"Frame".
CHECK_FRAME = re.compile(r"^((?:xfail\s+\S+:\s+)?(?:then-)?check\s+(\S*frame)\s+(?:==|!=|>=|<=|>|<)\s+)(-?\d+)\b",
                         re.IGNORECASE)


def shift_text(text, by):
    lines = text.split("\n")
    later_is_first_launch = not any(re.match(r"^then-restart\b", line) for line in lines)

    def moves(line):
        return not line.startswith("then-") or later_is_first_launch

    out = []
    for line in lines:
        if moves(line):
            line = FRAMES.sub(lambda m: m.group(1) + str(int(m.group(2)) + by), line)
            line = INPUT_FRAME.sub(lambda m: m.group(1) + str(int(m.group(2)) + by), line)
            line = INPUT_TIME.sub(lambda m: m.group(1) + "%g" % round(float(m.group(2)) + by / 60.0, 4), line)
            check = CHECK_FRAME.match(line)
            if check and not check.group(2).startswith("stateHashes"):
                line = line[:check.start(3)] + str(int(check.group(3)) + by) + line[check.end(3):]
        out.append(line)
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--by", type=int, required=True, help="frames to add (negative to undo)")
    parser.add_argument("files", nargs="*", type=pathlib.Path,
                        help="scenario files (default: every *.scenario here and the language writer)")
    args = parser.parse_args()
    scenarios = [p for p in sorted(HERE.glob("*.scenario")) if not p.name.startswith("animatic")]
    files = args.files or scenarios + [LANG_WRITER]
    for path in files:
        text = path.read_text(encoding="utf-8")
        shifted = shift_text(text, args.by)
        if shifted != text:
            path.write_text(shifted, encoding="utf-8")
            print(f"moved {path.name}")


if __name__ == "__main__":
    main()
