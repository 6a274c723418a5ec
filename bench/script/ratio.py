#!/usr/bin/env python3
"""Time ratio of the script interpreter to Lua 5.4 on the nine programs, per program and as a
geometric mean, for one or more script_bench binaries run in turn (interleaved, so that a change
in the machine's load falls on all of them alike).

    bench/script/ratio.py [--rounds N] build/bench/bin/script_bench [other script_bench ...]

Each figure is the smallest CPU time per evaluation over the rounds: on a shared machine the
smallest is the one least disturbed by other work. Every binary runs the same Lua, so each ratio
divides by the smallest Lua time of all the binaries' runs.
"""
import argparse
import json
import math
import subprocess


def run(binary):
    out = subprocess.run([binary, "--benchmark_filter=^eval/", "--benchmark_format=json",
                          "--benchmark_min_time=0.2"], capture_output=True, text=True, check=True).stdout
    return {b["name"]: b["cpu_time"] for b in json.loads(out)["benchmarks"]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("binaries", nargs="+")
    args = parser.parse_args()
    best = {b: {} for b in args.binaries}
    for _ in range(args.rounds):
        for b in args.binaries:
            for name, time in run(b).items():
                best[b][name] = min(time, best[b].get(name, math.inf))
    lua_best = {}
    for b in args.binaries:
        for name, time in best[b].items():
            if name.endswith("/lua"):
                lua_best[name] = min(time, lua_best.get(name, math.inf))
    for b in args.binaries:
        print(b)
        programs = [n.split("/")[1] for n in best[b] if n.endswith("/script")]
        logs = []
        for p in programs:
            ours, lua = best[b]["eval/%s/script" % p], lua_best["eval/%s/lua" % p]
            logs.append(math.log(ours / lua))
            print("  %-14s script %8.0f ns   lua %8.0f ns   ratio %.2f" % (p, ours, lua, ours / lua))
        print("  geometric mean of the ratios: %.2f" % math.exp(sum(logs) / len(logs)))


if __name__ == "__main__":
    main()
