#!/usr/bin/env python3
"""The final answer of one build against another's: varnel_track of both on the same streams.

    answer_table.py BEFORE_TRACK AFTER_TRACK DATA_DIR WORK_DIR [--reps R] [--only CELL ...]
                    [--json OUT]

For each cell (a public file found in DATA_DIR with its bucket size, sizes and buckets; window 4,
topK 10 unless named, epsilon 0.5, sound results) both builds' varnel_track run the same
configuration in run directories of their own, alternating, R rounds (default 3).

The first table gives per cell and size, before and after: the answers per K, the precision and
the mean width (max - min), each the mean over the buckets taken (precision over the buckets with
answers, width over the answers), and over all of them the answers whose recounted support lies
outside their bounds, the answers after that the answer before lacks and the exact top itemsets
(ties included) that the answer before held and the one after lost.

The second table gives, for the timed cells, the answer's CPU seconds (track.tsv's answer_cpu
summed over the buckets taken) and the bucket loop's (bucket_cpu summed), medians of the rounds,
and the median of the per-round ratios after / before.
"""
import argparse
import csv
import json
import os
import statistics
import subprocess
import sys
from dataclasses import dataclass, field

from track_table import track_cpu


@dataclass
class Cell:
    file: str
    items: int
    transactions: int
    bucket: int
    sizes: int
    last: int
    every: int = 1
    top: int = 10
    timed: bool = False

    @property
    def name(self):
        return "%s-b%d-k%d-top%d" % (self.file, self.bucket, self.sizes, self.top)


CELLS = [
    Cell("T10I4D100K", 870, 100000, 100, 3, 999, every=10, timed=True),
    Cell("T10I4D100K", 870, 100000, 500, 4, 199),
    Cell("T10I4D100K", 870, 100000, 1000, 4, 99),
    Cell("retail", 16470, 88162, 100, 3, 880, every=10),
    Cell("retail", 16470, 88162, 500, 3, 175),
    Cell("retail", 16470, 88162, 1000, 3, 87, timed=True),
    Cell("retail", 16470, 88162, 1000, 4, 87, timed=True),
    Cell("mushroom", 119, 8124, 500, 4, 15),
    Cell("mushroom", 119, 8124, 1000, 4, 7),
    Cell("chess", 75, 3196, 250, 4, 11),
]


@dataclass
class Track:
    """What one varnel_track run wrote: track.tsv's rows and the answers per bucket and size."""
    rows: list
    answers: dict = field(default_factory=dict)  # (bucket, size) -> {items: (in_exact, within)}


def read_track(run_dir):
    with open(os.path.join(run_dir, "track.tsv"), newline="") as f:
        rows = list(csv.DictReader(f, delimiter="\t"))
    track = Track(rows)
    with open(os.path.join(run_dir, "track_answers.tsv"), newline="") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            key = (int(row["bucket"]), int(row["size"]))
            track.answers.setdefault(key, {})[row["items"]] = (row["in_exact"] == "1",
                                                                row["within_bounds"] == "1")
    return track


def run_track(track_exe, cell, run_dir, data):
    os.makedirs(run_dir, exist_ok=True)
    with open(os.path.join(run_dir, "configSample.txt"), "w") as f:
        f.write("%d %d 0.01 %d %d 0.5\ndata.txt tree.txt out.txt\n4 %d %d\n0.5\n" %
                (cell.top, cell.sizes, cell.items, cell.transactions, cell.bucket, cell.last))
    link = os.path.join(run_dir, "data.txt")
    if not os.path.lexists(link):
        os.symlink(data, link)
    done = subprocess.run([track_exe, run_dir, "--every", str(cell.every)],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit("failed (%d): %s %s\n%s" % (done.returncode, track_exe, run_dir, done.stderr))
    return read_track(run_dir)


def per_size(track, cell):
    """Per size: answers per K, mean precision, mean width, answers outside their bounds."""
    out = {}
    for size in range(1, cell.sizes + 1):
        rows = [r for r in track.rows if int(r["size"]) == size]
        answers = sum(int(r["answers"]) for r in rows)
        with_answers = [r for r in rows if int(r["answers"]) > 0]
        out[size] = {
            "per_k": answers / (cell.top * len(rows)) if rows else 0.0,
            "precision": (statistics.mean(float(r["precision"]) for r in with_answers)
                          if with_answers else float("nan")),
            "width": (sum(float(r["mean_width"]) * int(r["answers"]) for r in with_answers) /
                      answers if answers else 0.0),
            "outside": answers - sum(int(r["within_bounds"]) for r in rows),
        }
    return out


def compare_answers(before, after, size):
    """Answers after that the answer before lacks; exact itemsets before held and after lost."""
    extra = lost = 0
    for (bucket, s), held in before.answers.items():
        if s != size:
            continue
        now = after.answers.get((bucket, s), {})
        lost += sum(1 for items, (exact, _) in held.items() if exact and items not in now)
    for (bucket, s), now in after.answers.items():
        if s != size:
            continue
        held = before.answers.get((bucket, s), {})
        extra += sum(1 for items in now if items not in held)
    return extra, lost


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("data")
    parser.add_argument("work")
    parser.add_argument("--reps", type=int, default=3)
    parser.add_argument("--only", nargs="*", default=None, help="cell names")
    parser.add_argument("--json")
    args = parser.parse_args()
    builds = {"before": os.path.abspath(args.before), "after": os.path.abspath(args.after)}
    accuracy, timing = [], []
    for cell in CELLS:
        data = os.path.join(os.path.abspath(args.data), cell.file + ".txt")
        if not os.path.exists(data) or (args.only and cell.name not in args.only):
            continue
        reps = args.reps if cell.timed else 1
        cpu = {"before": [], "after": []}
        tracks = {}
        for _ in range(reps):
            for key, exe in builds.items():
                run_dir = os.path.join(args.work, cell.name, key)
                tracks[key] = run_track(exe, cell, run_dir, data)
                cpu[key].append(track_cpu(run_dir))
        figures = {key: per_size(t, cell) for key, t in tracks.items()}
        for size in range(1, cell.sizes + 1):
            extra, lost = compare_answers(tracks["before"], tracks["after"], size)
            accuracy.append({"cell": cell.name, "every": cell.every, "size": size,
                             "before": figures["before"][size], "after": figures["after"][size],
                             "extra": extra, "lost": lost})
        if cell.timed:
            row = {"cell": cell.name, "reps": reps}
            for part in ("answer_cpu", "bucket_cpu"):
                for key in builds:
                    row["%s_%s" % (part, key)] = statistics.median(c[part] for c in cpu[key])
                row[part + "_ratio"] = statistics.median(
                    a[part] / b[part] for a, b in zip(cpu["after"], cpu["before"]))
            timing.append(row)
        print("%s done" % cell.name, file=sys.stderr)

    print("| cell | every | size | answers per K before / after | precision before / after | "
          "mean width before / after | outside bounds before / after | new answers | "
          "exact lost |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    for a in accuracy:
        b, f = a["before"], a["after"]
        print("| %s | %d | %d | %.2f / %.2f | %.4f / %.4f | %.3f / %.3f | %d / %d | %d | %d |" %
              (a["cell"], a["every"], a["size"], b["per_k"], f["per_k"], b["precision"],
               f["precision"], b["width"], f["width"], b["outside"], f["outside"], a["extra"],
               a["lost"]))
    if timing:
        print()
        print("| cell | rounds | answer CPU s before | after | after / before | "
              "bucket CPU s before | after | after / before |")
        print("|---|---:|---:|---:|---:|---:|---:|---:|")
        for t in timing:
            print("| %s | %d | %.4f | %.4f | %.2f | %.3f | %.3f | %.2f |" %
                  (t["cell"], t["reps"], t["answer_cpu_before"], t["answer_cpu_after"],
                   t["answer_cpu_ratio"], t["bucket_cpu_before"], t["bucket_cpu_after"],
                   t["bucket_cpu_ratio"]))
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"accuracy": accuracy, "timing": timing}, f, indent=1)


if __name__ == "__main__":
    main()
