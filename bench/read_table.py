#!/usr/bin/env python3
"""Whole-process figures of reading and of the exact miner, against a plain parse loop.

    read_table.py BENCH_DIR GENERATE WORK_DIR [--data DIR] [--reps R] [--ref REF_BENCH_DIR]
                  [--json OUT]

BENCH_DIR holds varnel_plain_parse, varnel_raw_parse, varnel_mine_file and varnel_peak_memory;
GENERATE is varnel_generate, which writes the scaling files (T10 I4, 1,000 items, 100K, 400K and
1.6M transactions) into WORK_DIR once. Every figure is the median wall time of R runs of the
whole process; runs of one row alternate, and with --ref the same rows run REF_BENCH_DIR's tools
too, alternating with BENCH_DIR's, so that before and after share the machine's state (and one
plain loop run a round, so that both are multiples of the same median).

Rows:
- reading: the plain loop (1 MiB blocks, every integer added up), varnel_raw_parse (the miner's
  reader, every number parsed and checked) and the miner's first pass as a whole process
  (varnel_mine_file N 1, sizes 1, the range given as 0 and the file's transaction count: the
  configuration, the first pass, the kept range, the result of size 1 and the exit; no tree is
  built below size 2), each as a multiple of the plain loop;
- miner: varnel_mine_file N 100 (75 on chess), sizes up to 4, the whole file, with its peak
  resident memory; the same on generated files written into WORK_DIR once: a click stream
  (36,000 transactions over 17,000 items, log-normal lengths of mean 8 capped at 700, Zipf items)
  at N 100 and 1,000, and T40 I10 D100K at N 1,000;
- scale: the same run on the generated files, time and peak memory per transaction against 100K's.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import time

from summarize import table

# name, numItem, N, transactions (given to varnel_mine_file, which then does not count them)
PUBLIC = [("T10I4D100K", 870, 100, 100000), ("retail", 16470, 100, 88162),
          ("connect", 129, 100, 67557), ("mushroom", 119, 100, 8124), ("chess", 75, 75, 3196)]
SCALE = [100000, 400000, 1600000]
# name, varnel_generate's flags, numItem, N values, transactions
CLICK_FLAGS = ["--transactions", "36000", "--items", "17000", "--length", "7.8",
               "--length-spread", "1.9", "--longest", "700", "--patterns", "0", "--item-skew",
               "1.1", "--seed", "2"]
GENERATED = [("click-stream-36K", CLICK_FLAGS, 17000, [100, 1000], 36000),
             ("T40I10D100K-synthetic", ["--transactions", "100000", "--length", "40",
                                        "--pattern-length", "10", "--items", "1000"], 1000,
              [1000], 100000)]


def run_once(bench, command):
    """Wall seconds and peak resident KiB of one run of command (a list) under the peak tool."""
    start = time.perf_counter()
    done = subprocess.run([os.path.join(bench, "varnel_peak_memory")] + command,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    wall = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("failed (%d): %s\n%s" % (done.returncode, " ".join(command), done.stderr))
    peak = 0
    for line in done.stderr.splitlines():
        if line.startswith("peak_kb "):
            peak = int(line.split()[1])
    return wall, peak


def measure(variants, reps):
    """variants: {key: (bench, command)}; runs them in turn reps times. Returns {key: (median
    wall s, largest peak KiB)}."""
    walls = {k: [] for k in variants}
    peaks = {k: 0 for k in variants}
    for _ in range(reps):
        for key, (bench, command) in variants.items():
            wall, peak = run_once(bench, command)
            walls[key].append(wall)
            peaks[key] = max(peaks[key], peak)
    return {k: (statistics.median(walls[k]), peaks[k]) for k in variants}


def tool(bench, name):
    return os.path.join(bench, name)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bench")
    parser.add_argument("generate")
    parser.add_argument("work")
    parser.add_argument("--data")
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--ref")
    parser.add_argument("--json")
    args = parser.parse_args()

    builds = [("after", args.bench)] + ([("before", args.ref)] if args.ref else [])
    figures = []

    def row(kind, name, commands, extra=None):
        """commands(bench) -> {column: command}; measured for every build, alternating. The
        plain loop is the same for every build: it runs once a round, and every build's
        multiples are taken of that one median."""
        variants = {}
        for build, bench in builds:
            for column, command in commands(bench).items():
                if column == "plain" and build != builds[0][0]:
                    continue
                variants[(build, column)] = (bench, command)
        result = measure(variants, args.reps)
        for build, _ in builds[1:]:
            result[(build, "plain")] = result[(builds[0][0], "plain")]
        for (build, column), (wall, peak) in result.items():
            record = {"kind": kind, "name": name, "build": build, "column": column,
                      "wall_s": wall, "peak_kb": peak}
            record.update(extra or {})
            figures.append(record)

    files = []
    if args.data and os.path.isdir(args.data):
        for name, items, top, count in PUBLIC:
            path = os.path.join(args.data, name + ".txt")
            if os.path.exists(path):
                files.append((name, path, items, top, count))
    for name, path, items, top, count in files:
        plain = [tool(args.bench, "varnel_plain_parse"), path]
        whole = ["0", str(count)]
        row("read", name, lambda b, p=path, i=items: {
            "plain": plain,
            "raw_parse": [tool(b, "varnel_raw_parse"), p, str(i)],
            "first_pass": [tool(b, "varnel_mine_file"), p, str(i), "1", "1"] + whole})
        row("mine", name, lambda b, p=path, i=items, n=top: {
            "plain": plain,
            "miner": [tool(b, "varnel_mine_file"), p, str(i), str(n), "4"] + whole,
            # The exact miner tool beside the program, on the same file: its own reading of the
            # file (for numItem and the count) is what it adds to the miner.
            "topn": [os.path.join(os.path.dirname(b), "varnel_topn"), p, "--format", "varnel",
                     "-n", str(n), "-k", "4"]})

    os.makedirs(args.work, exist_ok=True)
    # Generated files of their own shape: a click stream (most transactions short, a heavy tail of
    # long ones over popular items) at N 100 and 1,000, and the dense T40 I10 at N 1,000.
    for name, flags, items, tops, count in GENERATED:
        path = os.path.join(args.work, name + ".txt")
        if not os.path.exists(path):
            subprocess.run([args.generate] + flags + [path], check=True, stdout=subprocess.DEVNULL)
        for n in tops:
            row("mine", "%s N %d" % (name, n), lambda b, p=path, i=items, n=n, c=count: {
                "plain": [tool(args.bench, "varnel_plain_parse"), p],
                "miner": [tool(b, "varnel_mine_file"), p, str(i), str(n), "4", "0", str(c)],
                "topn": [os.path.join(os.path.dirname(b), "varnel_topn"), p, "--format",
                         "varnel", "-n", str(n), "-k", "4"]})

    for count in SCALE:
        path = os.path.join(args.work, "T10I4-1000items-%dK.txt" % (count // 1000))
        if not os.path.exists(path):
            subprocess.run([args.generate, "--transactions", str(count), "--length", "10",
                            "--pattern-length", "4", "--items", "1000", path], check=True,
                           stdout=subprocess.DEVNULL)
        row("scale", "%dK" % (count // 1000), lambda b, p=path: {
            "plain": [tool(args.bench, "varnel_plain_parse"), p],
            "miner": [tool(b, "varnel_mine_file"), p, "1000", "100", "4", "0", str(count)]},
            {"transactions": count})

    if args.json:
        with open(args.json, "w") as out:
            json.dump(figures, out, indent=1)
    print_tables(figures, [b for b, _ in builds])


def print_tables(figures, builds):
    get = {}
    for f in figures:
        get[(f["kind"], f["name"], f["build"], f["column"])] = f

    names = lambda kind: [n for n in dict.fromkeys(f["name"] for f in figures if f["kind"] == kind)]
    ms = lambda f: "%.1f" % (f["wall_s"] * 1e3)
    mib = lambda f: "%.1f" % (f["peak_kb"] / 1024.0)
    rows = []
    for name in names("read"):
        for build in builds:
            plain = get[("read", name, build, "plain")]
            raw = get[("read", name, build, "raw_parse")]
            first = get[("read", name, build, "first_pass")]
            rows.append([name, build, ms(plain), ms(raw), "%.2f" % (raw["wall_s"] / plain["wall_s"]),
                         ms(first), "%.2f" % (first["wall_s"] / plain["wall_s"])])
    if rows:
        table("Reading, whole process (median wall ms; x = multiple of the plain loop)",
              ["file", "build", "plain loop", "raw parse", "x", "first pass", "x"], rows)
    rows = []
    for name in names("mine"):
        for build in builds:
            plain = get[("mine", name, build, "plain")]
            miner = get[("mine", name, build, "miner")]
            topn = get[("mine", name, build, "topn")]
            rows.append([name, build, ms(plain), ms(miner),
                         "%.1f" % (miner["wall_s"] / plain["wall_s"]), mib(miner), ms(topn),
                         "%.2f" % (topn["wall_s"] / miner["wall_s"])])
    if rows:
        table("Exact miner, whole file, N 100 (chess 75; generated files as named), sizes up to 4 "
              "(median wall ms, peak MiB; varnel_topn --format varnel as a multiple of the miner)",
              ["file", "build", "plain loop", "miner", "x plain", "peak MiB", "topn", "x miner"],
              rows)
    rows = []
    for build in builds:
        base = None
        for name in names("scale"):
            miner = get[("scale", name, build, "miner")]
            count = miner["transactions"]
            per = miner["wall_s"] / count
            mem = miner["peak_kb"] * 1024.0 / count
            if base is None:
                base = (per, mem)
            rows.append([name, build, ms(miner), "%.2f" % (per * 1e6), "%.2f" % (per / base[0]),
                         mib(miner), "%.0f" % mem, "%.2f" % (mem / base[1])])
    if rows:
        table("Scale: T10 I4, 1,000 items, N 100, sizes up to 4 (median wall ms; per transaction "
              "against 100K)",
              ["file", "build", "miner ms", "us/trans", "x 100K", "peak MiB", "B/trans",
               "x 100K"], rows)


if __name__ == "__main__":
    main()
