#!/usr/bin/env python3
"""What tracking a run costs: varnel_track against the plain run of the same configuration.

    track_table.py BUILD_DIR DATA_DIR WORK_DIR [--reps R] [--only NAME ...] [--sizes K]
                   [--json OUT]

For each public file found in DATA_DIR, a run directory under WORK_DIR (its configuration, the
file linked as data.txt) is run as a whole process by the program (`varnel`) and by
`varnel_track`, alternating, R rounds (default 3). Every figure is the median wall time; peak
memory is the largest resident set of the rounds (varnel_peak_memory, in BUILD_DIR/bench). The
ratio is track / plain within the same rounds; the target is what the track must stay within.
The CPU columns add up track.tsv's per-bucket columns of the last round: what the track spends on
the exact recomputations and on the answer after every bucket.
"""
import argparse
import csv
import json
import os
import statistics
import subprocess
import sys
import time

# name, numItem, transactions, bucketSize, noOfBucket, topK, expectedK, last bucket, target ratio
CASES = [
    ("T10I4D100K", 870, 100000, 1000, 4, 10, 4, 99, 3.0),
    ("retail", 16470, 88162, 1000, 4, 10, 3, 87, 2.0),
    ("mushroom", 119, 8124, 500, 4, 10, 4, 15, None),
]
SETTINGS = ["sound", "legacy"]


def run_once(peak_tool, command, cwd):
    """Wall seconds and peak resident KiB of one run of command in cwd."""
    start = time.perf_counter()
    done = subprocess.run([peak_tool] + command, cwd=cwd, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    wall = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("failed (%d): %s in %s\n%s" % (done.returncode, " ".join(command), cwd,
                                                 done.stderr))
    peak = 0
    for line in done.stderr.splitlines():
        if line.startswith("peak_kb "):
            peak = int(line.split()[1])
    return wall, peak


def track_cpu(run_dir):
    """Sums of track.tsv's bucket, answer and exact CPU columns (one row per bucket counted)."""
    sums = {"bucket_cpu": 0.0, "answer_cpu": 0.0, "exact_cpu": 0.0}
    seen = set()
    with open(os.path.join(run_dir, "track.tsv"), newline="") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            if row["bucket"] in seen:
                continue
            seen.add(row["bucket"])
            for key in sums:
                sums[key] += float(row[key])
    return sums


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("data")
    parser.add_argument("work")
    parser.add_argument("--reps", type=int, default=3)
    parser.add_argument("--only", nargs="*", default=None)
    parser.add_argument("--sizes", type=int, default=None, help="expectedK for every file")
    parser.add_argument("--json")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    peak_tool = os.path.join(args.build, "bench", "varnel_peak_memory")
    varnel = os.path.join(args.build, "varnel")
    track = os.path.join(args.build, "varnel_track")
    rows = []
    for name, items, count, bucket, window, top, sizes, last, target in CASES:
        sizes = args.sizes or sizes
        data = os.path.join(os.path.abspath(args.data), name + ".txt")
        if not os.path.exists(data) or (args.only and name not in args.only):
            continue
        for setting in SETTINGS:
            run_dir = os.path.join(args.work, "track", "%s-k%d-%s" % (name, sizes, setting))
            os.makedirs(run_dir, exist_ok=True)
            with open(os.path.join(run_dir, "configSample.txt"), "w") as f:
                f.write("%d %d 0.01 %d %d 0.5\ndata.txt tree.txt out.txt\n%d %d %d\n0.5\n%s" %
                        (top, sizes, items, count, window, bucket, last,
                         "legacy\n" if setting == "legacy" else ""))
            link = os.path.join(run_dir, "data.txt")
            if not os.path.lexists(link):
                os.symlink(data, link)
            walls = {"plain": [], "track": []}
            peaks = {"plain": 0, "track": 0}
            for _ in range(args.reps):
                for key, command in (("plain", [varnel]), ("track", [track])):
                    wall, peak = run_once(peak_tool, command, run_dir)
                    walls[key].append(wall)
                    peaks[key] = max(peaks[key], peak)
            plain = statistics.median(walls["plain"])
            tracked = statistics.median(walls["track"])
            row = {"file": name, "expectedK": sizes, "buckets": last + 1, "setting": setting,
                   "plain_s": plain, "track_s": tracked, "ratio": tracked / plain,
                   "target": target, "plain_peak_mib": peaks["plain"] / 1024,
                   "track_peak_mib": peaks["track"] / 1024}
            row.update(track_cpu(run_dir))
            rows.append(row)
            print("%s %s: plain %.3f s, track %.3f s (%.2fx)" %
                  (name, setting, plain, tracked, tracked / plain), file=sys.stderr)
    print("| file | expectedK | buckets | setting | plain wall s | track wall s | track / plain "
          "| target | plain peak MiB | track peak MiB | exact CPU s | answer CPU s |")
    print("|---|---:|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    for r in rows:
        print("| %s | %d | %d | %s | %.3f | %.3f | %.2f | %s | %.1f | %.1f | %.3f | %.3f |" %
              (r["file"], r["expectedK"], r["buckets"], r["setting"], r["plain_s"], r["track_s"],
               r["ratio"], "≤ %.0f×" % r["target"] if r["target"] else "—",
               r["plain_peak_mib"], r["track_peak_mib"], r["exact_cpu"], r["answer_cpu"]))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(rows, f, indent=1)


if __name__ == "__main__":
    main()
