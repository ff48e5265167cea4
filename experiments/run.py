#!/usr/bin/env python3
"""Runs varnel once per setting of one or more swept parameters and collects the figures.

    experiments/run.py DATA CONFIG SWEEP [SWEEP ...] [options]

DATA is a transaction file in the program's format (varnel_convert makes one from a
one-basket-per-line file), CONFIG a base configSample.txt. Each SWEEP is NAME=V1,V2,... or
NAME=START:STOP[:STEP] (STOP included), NAME one of N, epsilon, noOfBucket, bucketSize,
curBucketNo, expectedK; every sweep varies its parameter alone, from the base configuration.

Each setting runs in its own directory OUT/NAME/NAME=VALUE, holding its configSample.txt (the
base with DATA's absolute path and the setting), the program's report files and its standard
output (stdout.txt). Per sweep, OUT/NAME/NAME.csv collects one row per setting, and gnuplot draws
bucket_cpu.png, cpu.png and memory.png beside it. A progress line per run goes to standard error.

Exit status: 0 when every run completed and every plot was drawn, 1 otherwise (the CSV then marks
the failed runs), 2 for bad arguments.
"""

import argparse
import csv
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree free of caches

import config_file  # noqa: E402
import plots  # noqa: E402
import run_outputs  # noqa: E402

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_VARNEL = os.path.join(REPOSITORY, "build", "varnel")
DEFAULT_OUT = os.path.join(REPOSITORY, "build", "experiments")
# Files a run leaves behind; removed before each run so that a failed run shows no stale figure.
REPORT_FILES = ("debug.txt", "count.txt", "time.txt", "time2.txt", "stdout.txt", "stderr.txt")


def progress(text):
    sys.stderr.write("run.py: %s\n" % text)
    sys.stderr.flush()


def run_setting(varnel, run_dir, config, timeout):
    """Runs varnel in run_dir with config; returns (status, error, figures or None)."""
    os.makedirs(run_dir, exist_ok=True)
    stale = list(REPORT_FILES)
    if "/" not in config["outFile"]:
        stale.append(config["outFile"])
    for name in stale:
        path = os.path.join(run_dir, name)
        if os.path.lexists(path):
            os.remove(path)
    with open(os.path.join(run_dir, "configSample.txt"), "w") as f:
        f.write(config_file.format_config(config))
    with open(os.path.join(run_dir, "stdout.txt"), "w") as out, \
            open(os.path.join(run_dir, "stderr.txt"), "w") as err:
        try:
            done = subprocess.run([varnel], cwd=run_dir, stdin=subprocess.DEVNULL, stdout=out,
                                  stderr=err, timeout=timeout)
        except subprocess.TimeoutExpired:
            return "timeout", "no result after %g s" % timeout, None
        except OSError as e:
            return "not run", "cannot start %s: %s" % (varnel, e.strerror), None
    if done.returncode != 0:
        status = done.returncode if done.returncode > 0 else "signal %d" % -done.returncode
        return status, last_line(os.path.join(run_dir, "stdout.txt")), None
    try:
        return 0, "", run_outputs.parse_run(run_dir)
    except run_outputs.OutputError as e:
        return 0, str(e), None


def last_line(path):
    """The last non-blank line of a file: where the program puts its failure line."""
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = [line.strip() for line in f if line.strip()]
    return lines[-1] if lines else "no output"


def seconds(value):
    """CPU seconds as the program prints them, six digits after the point."""
    return "%.6f" % value


def csv_rows(parameter, results):
    """The CSV header and rows of a sweep. results: (value, config, run_dir, status, error,
    figures) per setting."""
    done = [r[5] for r in results if r[5] is not None]
    sizes = max((len(f["answer_counts"]) for f in done), default=0)
    buckets = max((len(f["bucket_user"]) for f in done), default=0)
    header = (["parameter", "value", "status", "error"] + list(config_file.SWEEPABLE)
              + ["stream_user", "stream_system", "exact_user", "exact_system", "memory_usage"]
              + ["answers_size%d" % s for s in range(sizes)]
              + ["exact_size%d" % s for s in range(sizes)]
              + ["false_positives_size%d" % s for s in range(sizes)]
              + ["nth_support_size%d" % s for s in range(sizes)]
              + ["bucket%d_user" % q for q in range(buckets)]
              + ["run_dir"])
    rows = []
    for value, config, run_dir, status, error, f in results:
        row = [parameter, value, status, error] + [config[p] for p in config_file.SWEEPABLE]
        if f is None:
            row += [""] * (5 + 4 * sizes + buckets)
        else:
            row += [seconds(f[key]) for key in ("stream_user", "stream_system", "exact_user",
                                                "exact_system")]
            row.append(f["memory_usage"])
            for key in ("answer_counts", "exact_counts", "false_positives"):
                row += [f[key][s] if s < len(f[key]) else "" for s in range(sizes)]
            row += [f["nth_support"].get(s, "") for s in range(sizes)]
            row += [seconds(f["bucket_user"][q]) if q < len(f["bucket_user"]) else ""
                    for q in range(buckets)]
        row.append(os.path.basename(run_dir))
        rows.append(row)
    return header, rows


def run_sweep(args, base, parameter, values, gnuplot):
    """Runs one sweep; returns True when every run completed and the plots were drawn."""
    sweep_dir = os.path.join(args.out, parameter)
    os.makedirs(sweep_dir, exist_ok=True)
    results = []
    for i, value in enumerate(values, 1):
        config = dict(base)
        config[parameter] = value
        run_dir = os.path.join(sweep_dir, "%s=%s" % (parameter, value))
        started = time.monotonic()
        status, error, figures = run_setting(args.varnel, run_dir, config, args.timeout)
        wall = time.monotonic() - started
        where = "[%d/%d] %s=%s" % (i, len(values), parameter, value)
        if figures is not None:
            progress("%s: done in %.1f s: stream %.3f s, exact %.3f s, memory %d"
                     % (where, wall, figures["stream_user"] + figures["stream_system"],
                        figures["exact_user"] + figures["exact_system"],
                        figures["memory_usage"]))
        else:
            progress("%s: failed (status %s): %s" % (where, status, error))
        results.append((value, config, run_dir, status, error, figures))

    csv_path = os.path.join(sweep_dir, parameter + ".csv")
    header, rows = csv_rows(parameter, results)
    with open(csv_path, "w", newline="") as f:
        writer = csv.writer(f)
        writer.writerow(header)
        writer.writerows(rows)
    completed = [(r[0], r[5]) for r in results if r[5] is not None]
    progress("%s: %d of %d runs completed; figures in %s"
             % (parameter, len(completed), len(results), csv_path))

    ok = len(completed) == len(results)
    if args.no_plots:
        return ok
    if gnuplot is None:
        progress("%s: plots skipped: gnuplot not found (install it with: %s)"
                 % (parameter, plots.INSTALL_HINT))
        return ok
    if not completed:
        progress("%s: plots skipped: no run completed" % parameter)
        return False
    try:
        drawn = plots.plot_sweep(gnuplot, sweep_dir, parameter, completed)
    except plots.PlotError as e:
        progress("%s: %s" % (parameter, e))
        return False
    progress("%s: plots %s" % (parameter, ", ".join(drawn)))
    return ok


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        prog="run.py", description="Sweep varnel's parameters and collect CSV figures and plots.")
    parser.add_argument("data", help="transaction file in the program's format")
    parser.add_argument("config", help="base configSample.txt")
    parser.add_argument("sweeps", nargs="+", metavar="SWEEP",
                        help="NAME=V1,V2,... or NAME=START:STOP[:STEP]; NAME one of "
                        + ", ".join(config_file.SWEEPABLE))
    parser.add_argument("--set", action="append", default=[], metavar="NAME=VALUE",
                        help="override a field of the base configuration (repeatable)")
    parser.add_argument("--out", default=DEFAULT_OUT,
                        help="directory of the sweeps (default: build/experiments)")
    parser.add_argument("--varnel", default=DEFAULT_VARNEL,
                        help="the varnel executable (default: build/varnel)")
    parser.add_argument("--gnuplot", default=None,
                        help="the gnuplot executable (default: gnuplot on the PATH)")
    parser.add_argument("--no-plots", action="store_true", help="collect the CSV only")
    parser.add_argument("--timeout", type=float, default=None, metavar="SECONDS",
                        help="give up on a run after this long")
    args = parser.parse_args(argv)

    try:
        try:
            with open(args.config, encoding="utf-8", errors="replace") as f:
                base = config_file.parse_config(f.read(), args.config)
        except OSError as e:
            raise config_file.ConfigError("cannot read %s: %s" % (args.config, e.strerror))
        settable = tuple(n for n in config_file.FIELD_NAMES if n != "dataFile")
        for text in args.set:
            name, value = config_file.parse_assignment(text, settable, "--set")
            base[name] = config_file.check_value(name, value, "--set " + text)
        if not os.path.isfile(args.data):
            raise config_file.ConfigError("no transaction file %s" % args.data)
        base["dataFile"] = os.path.abspath(args.data)
        if len(base["dataFile"]) > config_file.MAX_DATA_PATH or any(
                c.isspace() for c in base["dataFile"]):
            raise config_file.ConfigError(
                "the transaction file's path %s is longer than %d characters or holds white "
                "space; the program cannot read it" % (base["dataFile"], config_file.MAX_DATA_PATH))
        sweeps = [config_file.parse_sweep(text) for text in args.sweeps]
        names = [name for name, _ in sweeps]
        for name in names:
            if names.count(name) > 1:
                raise config_file.ConfigError("%s is swept twice" % name)
    except config_file.ConfigError as e:
        parser.error(str(e))
    args.varnel = os.path.abspath(args.varnel)
    if not (os.path.isfile(args.varnel) and os.access(args.varnel, os.X_OK)):
        parser.error("no varnel executable at %s: build it (cmake --build build) or give --varnel"
                     % args.varnel)
    if args.gnuplot is not None and not args.no_plots and plots.find_gnuplot(args.gnuplot) is None:
        parser.error("no gnuplot executable at %s" % args.gnuplot)
    if args.timeout is not None and args.timeout <= 0:
        parser.error("--timeout must be positive")
    args.out = os.path.abspath(args.out)
    return args, base, sweeps


def main(argv=None):
    args, base, sweeps = parse_arguments(sys.argv[1:] if argv is None else argv)
    gnuplot = None if args.no_plots else plots.find_gnuplot(args.gnuplot)
    ok = True
    for parameter, values in sweeps:
        ok = run_sweep(args, base, parameter, values, gnuplot) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
