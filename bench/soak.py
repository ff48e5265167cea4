#!/usr/bin/env python3
"""Soak run of the whole program: one long synthetic stream, run for a short and a long count of
buckets through the same window, compares their peak memory. Every evicted bucket summary is
released, so the long run's peak must stay within 10% of the short run's. With --leak-check it
also runs a shorter stream under valgrind, which must report no leak.

    cmake -S . -B build -DVARNEL_BENCH=ON && cmake --build build
    bench/soak.py                                # 100 and 1,000 buckets of 1,000 transactions
    bench/soak.py --buckets 100,300 --leak-check 20

Options: --buckets SHORT,LONG (default 100,1000), --bucket-size (1000), --window (noOfBucket, 4),
--build DIR (the build directory holding varnel, varnel_generate and
bench/varnel_peak_memory; default build), --work DIR (default: a fresh temporary directory,
removed afterwards), --leak-check BUCKETS. The stream comes from varnel_generate (1,000 items,
10 items a transaction on average, seed 1); the configuration asks for the top 10 of sizes 1 to 3
with epsilon 0.5.

Each run prints its figures: buckets, CPU seconds, the program's peak resident memory (measured
by varnel_peak_memory as the program exits) and the window's "Memory Usage". The exit status is
0 when the long run stays within 10% (and valgrind, when run, finds no leak), 1 otherwise, 2 for
bad arguments or a failed run.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

LEAK_SUMMARY = re.compile(
    r"in use at exit|All heap blocks|(definitely|indirectly|possibly) lost:|ERROR SUMMARY")
CONFIG = "10 3 0.01 1000 100000000 0.5\ndata.txt tree.txt out.txt\n{window} {size} {last}\n0.5\n"


def run(command, directory):
    """Runs command in directory; returns its status, CPU seconds, standard output and standard
    error."""
    out_path = os.path.join(directory, "stdout.txt")
    err_path = os.path.join(directory, "stderr.txt")
    with open(out_path, "wb") as out, open(err_path, "wb") as err:
        child = subprocess.Popen(command, cwd=directory, stdout=out, stderr=err)
        _, raw, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(raw)
    with open(out_path, errors="replace") as out, open(err_path, errors="replace") as err:
        return child.returncode, usage.ru_utime + usage.ru_stime, out.read(), err.read()


def prepare(work, name, data, window, size, buckets):
    directory = os.path.join(work, name)
    os.makedirs(directory, exist_ok=True)
    link = os.path.join(directory, "data.txt")
    if not os.path.exists(link):
        os.symlink(data, link)
    with open(os.path.join(directory, "configSample.txt"), "w") as config:
        config.write(CONFIG.format(window=window, size=size, last=buckets - 1))
    return directory


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--buckets", default="100,1000")
    parser.add_argument("--bucket-size", type=int, default=1000)
    parser.add_argument("--window", type=int, default=4)
    parser.add_argument("--build", default="build")
    parser.add_argument("--work")
    parser.add_argument("--leak-check", type=int, metavar="BUCKETS")
    args = parser.parse_args(argv)
    try:
        short, long_ = (int(b) for b in args.buckets.split(","))
    except ValueError:
        parser.error("--buckets takes SHORT,LONG")
    if not 1 <= short < long_ or args.bucket_size < 1 or args.window < 1:
        parser.error("need 1 <= SHORT < LONG, a bucket size and a window of at least 1")
    varnel = os.path.abspath(os.path.join(args.build, "varnel"))
    generate = os.path.abspath(os.path.join(args.build, "varnel_generate"))
    peak_memory = os.path.abspath(os.path.join(args.build, "bench", "varnel_peak_memory"))
    for tool in (varnel, generate, peak_memory):
        if not os.access(tool, os.X_OK):
            print(f"soak: {tool} is missing; build with -DVARNEL_BENCH=ON", file=sys.stderr)
            return 2

    work = os.path.abspath(args.work) if args.work else tempfile.mkdtemp(prefix="varnel-soak-")
    os.makedirs(work, exist_ok=True)
    try:
        data = os.path.join(work, "data.txt")
        transactions = long_ * args.bucket_size
        subprocess.run([generate, "--transactions", str(transactions), "--seed", "1", data],
                       check=True)
        print(f"soak: {transactions} transactions, buckets of {args.bucket_size}, "
              f"window {args.window}")
        peaks = {}
        for buckets in (short, long_):
            directory = prepare(work, f"b{buckets}", data, args.window, args.bucket_size, buckets)
            status, seconds, out, err = run([peak_memory, varnel], directory)
            if status != 0:
                print(f"soak: {buckets} buckets ended with status {status}: {out[-300:]}")
                return 2
            memory = re.search(r"Memory Usage : (\d+)", out)
            peak = int(re.search(r"peak_kb (\d+)", err).group(1))
            peaks[buckets] = peak
            print(f"soak: {buckets:5d} buckets: {seconds:8.1f} s CPU, peak {peak} KB, "
                  f"Memory Usage {memory.group(1) if memory else '?'}")
        ratio = peaks[long_] / peaks[short]
        flat = ratio <= 1.10
        print(f"soak: peak after {long_} buckets / after {short}: {ratio:.3f} "
              f"({'within' if flat else 'ABOVE'} 10%)")

        clean = True
        if args.leak_check:
            if shutil.which("valgrind") is None:
                print("soak: valgrind is missing; leak check skipped")
            else:
                directory = prepare(work, "leak", data, args.window, args.bucket_size,
                                    min(args.leak_check, long_))
                status, seconds, _, report = run(
                    ["valgrind", "--leak-check=full", "--errors-for-leak-kinds=definite,indirect",
                     "--error-exitcode=3", varnel], directory)
                summary = [line for line in report.splitlines() if LEAK_SUMMARY.search(line)]
                print(f"soak: valgrind, {args.leak_check} buckets, status {status}, "
                      f"{seconds:.1f} s CPU")
                for line in summary:
                    print("soak:   " + line.split("== ", 1)[-1])
                clean = status == 0
        return 0 if flat and clean else 1
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
