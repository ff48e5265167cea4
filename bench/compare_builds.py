#!/usr/bin/env python3
"""Runs two builds of varnel on the same table of runs and compares every file they write, byte for
byte, CPU-time figures masked: the guard for work that must not change any output.

    bench/compare_builds.py REFERENCE_VARNEL NEW_VARNEL [--data DIR] [--quick] [--keep DIR]

The runs: the slices of the public files in tests/data/slices and, when a folder of the public
files is found (--data, default ../shared/data beside the repository), the whole files, each in
both settings (sound, and legacy) with several sizes, bucket sizes, windows and epsilons. --quick
keeps the runs of a few seconds. Prints one line per run and, for every difference, the file and
its first differing line; exits 1 when any run differs or fails in only one build.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SLICES = os.path.join(REPO, "tests", "data", "slices")

# name, numItem, transactions
SLICE_FILES = [("chess", 75, 120), ("mushroom", 119, 120), ("connect", 129, 100),
               ("T10I4D100K", 870, 1000), ("retail", 16470, 1000)]
PUBLIC_FILES = [("T10I4D100K", 870, 100000), ("retail", 16470, 88162), ("mushroom", 119, 8124),
                ("chess", 75, 3196), ("connect", 129, 67557)]

TIME_LINE = re.compile(rb"(User|System) time : [-0-9.]+ seconds")
TIME_COLUMN = re.compile(rb"^(-?[0-9]+)\t[-0-9.]+$", re.M)


def masked(name, data):
    data = TIME_LINE.sub(rb"\1 time : 0.000000 seconds", data)
    if name == "time2.txt":
        data = TIME_COLUMN.sub(rb"\1\t0.000000", data)
    return data


def runs(data_dir, quick):
    """(label, data path, numItem, numTrans, line 1 fields N and expectedK, line 3, epsilon)."""
    table = []
    for name, items, count in SLICE_FILES:
        path = os.path.join(SLICES, name + ".txt")
        for n, k, bucket, window, eps in [(10, 3, count // 5, 3, "0.5"), (5, 4, count // 4, 2, "1"),
                                          (20, 2, count // 10, 4, "0.1")]:
            last = count // bucket - 1
            table.append((f"{name}-slice N{n} K{k} b{bucket} w{window} e{eps}", path, items,
                          count, n, k, (window, bucket, last), eps))
    if quick or not data_dir:
        return table
    for name, items, count in PUBLIC_FILES:
        path = os.path.join(data_dir, name + ".txt")
        if not os.path.exists(path):
            continue
        last = min(19, count // 1000 - 1)
        table.append((f"{name} N10 K3 b1000 w4", path, items, count, 10, 3, (4, 1000, last), "0.5"))
        if name != "retail":
            table.append((f"{name} N10 K4 b1000 w4", path, items, count, 10, 4, (4, 1000, last),
                          "0.5"))
        table.append((f"{name} whole N100 K4", path, items, count, 100, 4, (1, count, 0), "0.5"))
    return table


def run_one(program, work, config, data_path):
    os.makedirs(work)
    os.symlink(data_path, os.path.join(work, "data.txt"))
    with open(os.path.join(work, "configSample.txt"), "w") as f:
        f.write(config)
    result = subprocess.run([program], cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    files = {"stdout": result.stdout, "stderr": result.stderr, "status": str(result.returncode)}
    for name in sorted(os.listdir(work)):
        if name not in ("data.txt", "configSample.txt"):
            with open(os.path.join(work, name), "rb") as f:
                files[name] = f.read()
    return files


def first_difference(a, b):
    la, lb = a.split(b"\n"), b.split(b"\n")
    for i, (x, y) in enumerate(zip(la, lb)):
        if x != y:
            return f"line {i + 1}: {x[:80]!r} != {y[:80]!r}"
    return f"lengths {len(la)} and {len(lb)} lines"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("reference")
    parser.add_argument("new")
    parser.add_argument("--data", default=os.path.join(REPO, "..", "shared", "data"))
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--keep", help="keep the run directories under this folder")
    args = parser.parse_args()
    programs = [os.path.abspath(args.reference), os.path.abspath(args.new)]
    data_dir = args.data if os.path.isdir(args.data) else None
    scratch = args.keep or tempfile.mkdtemp(prefix="varnel-compare-")
    differing = 0
    table = runs(data_dir, args.quick)
    for i, (label, path, items, count, n, k, (window, bucket, last), eps) in enumerate(table):
        for setting in ("", "legacy"):
            config = (f"{n} {k} 0.01 {items} {count} 0.5\ndata.txt tree.txt out.txt\n"
                      f"{window} {bucket} {last}\n{eps}\n{setting}\n")
            outputs = []
            for j, program in enumerate(programs):
                work = os.path.join(scratch, f"{i}-{setting or 'sound'}-{j}")
                shutil.rmtree(work, ignore_errors=True)
                outputs.append(run_one(program, work, config, os.path.abspath(path)))
            problems = []
            for name in sorted(set(outputs[0]) | set(outputs[1])):
                a, b = (o.get(name) for o in outputs)
                if a is None or b is None:
                    problems.append(f"{name} written by one build only")
                    continue
                if isinstance(a, str):
                    if a != b:
                        problems.append(f"status {a} != {b}")
                    continue
                a, b = masked(name, a), masked(name, b)
                if a != b:
                    problems.append(f"{name}: {first_difference(a, b)}")
            word = setting or "sound"
            print(f"{'DIFFERS' if problems else 'same   '} {label} {word}", flush=True)
            for p in problems:
                print("    " + p)
            differing += bool(problems)
    if not args.keep:
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"{differing} of {2 * len(table)} runs differ")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
