#!/usr/bin/env python3
"""varnel_stream's throughput and memory against the same stream run by varnel.

For each stream file (the program's transaction format) and setting, alternating the commands
--reps times after a warm-up:
  file      varnel_stream FILE ... --every HUGE        (one answer, at the end)
  pipe      cat FILE | varnel_stream - ... --every HUGE
  every     varnel_stream FILE ... --every 1           (an answer after every bucket)
  varnel    the program on a configuration of the same stream: its "Data Stream" CPU time
            (time.txt: the bucket loop and the final answer)
and prints one Markdown row: medians of the pair-by-pair ratios pipe / file (wall), file /
varnel (CPU) and every / file (CPU). With --memory it instead feeds 1 and 10 copies of the file
through a pipe and prints the stream's peak resident memory for each.

  bench/stream_table.py build T10I4D100K.txt:870 retail.txt:16470 --reps 5
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HUGE = "1000000000"


def run(argv, stdin=None, cwd=None):
    """(wall seconds, CPU seconds of the process, peak KiB) of one run; output thrown away."""
    start = time.monotonic()
    child = subprocess.Popen(argv, stdin=stdin, stdout=subprocess.DEVNULL, cwd=cwd)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.monotonic() - start
    if status != 0:
        sys.exit("failed: %s" % " ".join(argv))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def piped(path, argv, copies=1):
    """run() of argv reading copies of path through a pipe from a cat process."""
    cat = subprocess.Popen(["sh", "-c", 'for i in $(seq %d); do cat "$0"; done' % copies, path],
                           stdout=subprocess.PIPE)
    result = run(argv, stdin=cat.stdout)
    cat.stdout.close()
    cat.wait()
    return result


def peak_kib(path, argv, copies):
    """The peak resident memory (KiB) of argv reading copies of path through a pipe, as
    /usr/bin/time measures the process itself (a child of this script would count the script's
    own pages from before its exec)."""
    with tempfile.NamedTemporaryFile("r") as out:
        subprocess.run(["sh", "-c", 'out="$1"; shift; for i in $(seq %d); do cat "$0"; done | '
                        '/usr/bin/time -f %%M -o "$out" "$@"' % copies, path, out.name] + argv,
                       stdout=subprocess.DEVNULL, check=True)
        return int(out.read().split()[-1])


def data_stream_cpu(run_dir, varnel):
    subprocess.run([varnel], cwd=run_dir, stdout=subprocess.DEVNULL, check=True)
    lines = open(os.path.join(run_dir, "time.txt")).read().split("\n")
    user = float(lines[2].split(":")[1].split()[0])
    system = float(lines[3].split(":")[1].split()[0])
    return user + system


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build")
    parser.add_argument("streams", nargs="+", help="FILE:NUM_ITEM")
    parser.add_argument("--reps", type=int, default=5)
    parser.add_argument("--bucket-size", type=int, default=1000)
    parser.add_argument("--window", type=int, default=10)
    parser.add_argument("--top", type=int, default=10)
    parser.add_argument("--sizes", type=int, default=3)
    parser.add_argument("--memory", action="store_true")
    args = parser.parse_args()
    stream_exe = os.path.abspath(os.path.join(args.build, "varnel_stream"))
    varnel = os.path.abspath(os.path.join(args.build, "varnel"))
    for stream in args.streams:
        path, items = stream.rsplit(":", 1)
        path = os.path.abspath(path)
        transactions = sum(1 for line in open(path) if line.strip())
        buckets = transactions // args.bucket_size
        for setting in ("sound", "legacy"):
            common = ["--format", "varnel", "--items", items, "--top", str(args.top), "--sizes",
                      str(args.sizes), "--bucket-size", str(args.bucket_size), "--window",
                      str(args.window), "--setting", setting]
            once = [stream_exe, path] + common + ["--every", HUGE]
            if args.memory:
                peaks = [peak_kib(path, [stream_exe, "-"] + common + ["--every", HUGE], n)
                         for n in (1, 10)]
                print("| %s | %s | %d | %.1f | %d | %.1f |" % (
                    os.path.basename(path), setting, buckets, peaks[0] / 1024.0, buckets * 10,
                    peaks[1] / 1024.0))
                continue
            run_dir = tempfile.mkdtemp(prefix="stream-table-")
            try:
                shutil.copy(path, os.path.join(run_dir, "data.txt"))
                with open(os.path.join(run_dir, "configSample.txt"), "w") as f:
                    f.write("%d %d 0.01 %s %d 0.5\ndata.txt tree.txt out.txt\n%d %d %d\n0.5%s\n" % (
                        args.top, args.sizes, items, transactions + 1, args.window,
                        args.bucket_size, buckets - 1, " legacy" if setting == "legacy" else ""))
                pipe_file, file_varnel, every_file = [], [], []
                walls = {"file": [], "pipe": [], "every": []}
                cpus = {"file": [], "every": [], "varnel": []}
                for rep in range(args.reps + 1):
                    f = run(once)
                    p = piped(path, [stream_exe, "-"] + common + ["--every", HUGE])
                    e = run([stream_exe, path] + common + ["--every", "1"])
                    v = data_stream_cpu(run_dir, varnel)
                    if rep == 0:
                        continue  # warm-up
                    walls["file"].append(f[0])
                    walls["pipe"].append(p[0])
                    cpus["file"].append(f[1])
                    cpus["every"].append(e[1])
                    cpus["varnel"].append(v)
                    pipe_file.append(p[0] / f[0])
                    file_varnel.append(f[1] / v)
                    every_file.append(e[1] / f[1])
                med = statistics.median
                print("| %s | %s | %d | %.3f | %.3f | %.2f | %.3f | %.3f | %.2f | %.3f | %.2f |" % (
                    os.path.basename(path), setting, buckets, med(walls["file"]),
                    med(walls["pipe"]), med(pipe_file), med(cpus["file"]), med(cpus["varnel"]),
                    med(file_varnel), med(cpus["every"]), med(every_file)))
                sys.stdout.flush()
            finally:
                shutil.rmtree(run_dir)


if __name__ == "__main__":
    main()
