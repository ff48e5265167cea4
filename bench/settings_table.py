#!/usr/bin/env python3
"""Sound results against `legacy` of the same build, as whole processes: each stream runs in both
settings in turn (sound, legacy, sound, legacy, ...), the ratio is taken pair by pair and its
median printed, so that a drift of the machine's speed during the table does not move it. With
--before, every sound stream also runs against another build's program in the same way.

    bench/settings_table.py VARNEL [--data DIR] [--reps R] [--before OTHER_VARNEL] [--quick]
                            [--peak PEAK_MEMORY]

Streams: buckets of 1,000 transactions, a window of 4, topK 10, epsilon 0.5; T10I4D100K and
retail over buckets 0 .. 19 with sizes up to 3 and 4, retail over all 88 buckets with sizes up
to 4, and mushroom, chess and connect with sizes up to 3 (every whole bucket) and 4 (at most 20
buckets). Files absent from DIR (default ../shared/data beside the repository) are skipped.
Prints one Markdown table: wall seconds (medians), the paired ratio, and peak resident memory
as varnel_peak_memory (PEAK_MEMORY, default bench/varnel_peak_memory beside VARNEL) reads it.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# name, numItem, transactions
FILES = {"T10I4D100K": (870, 100000), "retail": (16470, 88162), "mushroom": (119, 8124),
         "chess": (75, 3196), "connect": (129, 67557)}
BUCKET = 1000


def streams():
    """(file, expectedK, last bucket) of every stream of the table."""
    rows = []
    for name in ("T10I4D100K", "retail"):
        for k in (3, 4):
            rows.append((name, k, 19))
    rows.append(("retail", 4, FILES["retail"][1] // BUCKET - 1))
    for name in ("mushroom", "chess", "connect"):
        last = FILES[name][1] // BUCKET - 1
        rows.append((name, 3, last))
        rows.append((name, 4, min(last, 19)))
    return rows


def run_dir(root, data, name, k, last, legacy):
    path = os.path.join(root, "%s_k%d_b%d_%s" % (name, k, last, "legacy" if legacy else "sound"))
    os.makedirs(path, exist_ok=True)
    items = FILES[name][0]
    with open(os.path.join(path, "configSample.txt"), "w") as f:
        f.write("10 %d 0.01 %d 1000000 0.5\ndata.txt tree.txt out.txt\n4 %d %d\n0.5\n%s\n"
                % (k, items, BUCKET, last, "legacy" if legacy else ""))
    link = os.path.join(path, "data.txt")
    if not os.path.exists(link):
        os.symlink(os.path.abspath(os.path.join(data, name + ".txt")), link)
    return path


PEAK = None  # varnel_peak_memory


def timed(program, cwd):
    """Wall seconds and peak resident KiB of one run of program in cwd."""
    start = time.monotonic()
    done = subprocess.run([PEAK, program], cwd=cwd, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True)
    wall = time.monotonic() - start
    peak = [line.split()[1] for line in done.stderr.splitlines() if line.startswith("peak_kb ")]
    if done.returncode != 0 or not peak:
        sys.exit("settings_table: %s failed in %s" % (program, cwd))
    return wall, int(peak[-1])


def paired(a, b, reps):
    """Runs a() and b() in turn reps times (after one of each not counted)."""
    a()
    b()
    rows = []
    for _ in range(reps):
        rows.append((a(), b()))
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("varnel")
    parser.add_argument("--data", default=os.path.join(os.path.dirname(__file__), "..", "..",
                                                       "shared", "data"))
    parser.add_argument("--reps", type=int, default=7)
    parser.add_argument("--before")
    parser.add_argument("--quick", action="store_true", help="one pair a row")
    parser.add_argument("--peak")
    args = parser.parse_args()
    global PEAK
    PEAK = os.path.abspath(args.peak or os.path.join(os.path.dirname(args.varnel), "bench",
                                                     "varnel_peak_memory"))
    if args.quick:
        args.reps = 1
    varnel = os.path.abspath(args.varnel)
    before = os.path.abspath(args.before) if args.before else None
    root = tempfile.mkdtemp(prefix="varnel-settings-")
    try:
        print("| stream | expectedK | buckets | sound wall s | legacy wall s | sound ÷ legacy |"
              " peak MiB sound / legacy |" + (" sound ÷ before |" if before else ""))
        print("|---|---:|---:|---:|---:|---:|---:|" + ("---:|" if before else ""))
        for name, k, last in streams():
            if not os.path.exists(os.path.join(args.data, name + ".txt")):
                continue
            sound = run_dir(root, args.data, name, k, last, False)
            legacy = run_dir(root, args.data, name, k, last, True)
            pairs = paired(lambda: timed(varnel, sound), lambda: timed(varnel, legacy), args.reps)
            ratio = statistics.median(s[0] / l[0] for s, l in pairs)
            line = "| %s | %d | 0..%d | %.3f | %.3f | %.2f | %.1f / %.1f |" % (
                name, k, last, statistics.median(s[0] for s, _ in pairs),
                statistics.median(l[0] for _, l in pairs), ratio,
                max(s[1] for s, _ in pairs) / 1024, max(l[1] for _, l in pairs) / 1024)
            if before:
                old = paired(lambda: timed(varnel, sound), lambda: timed(before, sound), args.reps)
                line += " %.2f |" % statistics.median(n[0] / o[0] for n, o in old)
            print(line, flush=True)
    finally:
        shutil.rmtree(root)
    return 0


if __name__ == "__main__":
    sys.exit(main())
