#!/usr/bin/python3
"""Runs varnel over a grid of parameter settings, evaluates every run and collects the figures.

    experiments/run.py DATA CONFIG SWEEP [SWEEP ...] [options]

DATA is a transaction file in the program's format (varnel_convert makes one from a
one-basket-per-line file), CONFIG a base configSample.txt. Each SWEEP is NAME=V1,V2,... or
NAME=START:STOP[:STEP] (STOP included), NAME one of N, epsilon, noOfBucket, bucketSize,
curBucketNo, expectedK, or setting=sound,legacy, or data=FILE,FILE,... (each file's numItem,
numTrans and, where the base asks for more, curBucketNo recomputed); the settings are every
combination of the sweeps' values (a grid).

Each run (a setting and a repeat) has its own directory OUT/runs/SETTING/rR, holding its
configSample.txt (the base with the setting, naming the transaction file through its link in
OUT/data, relative to the run, so that OUT can move as a whole), the program's report files, its
standard output (stdout.txt) and varnel_evaluate's answer.tsv and accuracy.tsv. Runs go -j at a
time. OUT/results.csv collects one row per setting and size; matplotlib draws the plots into
OUT/plots as PNG, SVG and PDF. With --track the first run of every setting is also tracked
over the stream (varnel_track): OUT/results_track.csv gets a row per setting, bucket and size, and
the plots gain the figures over the stream. A progress line per finished run goes to standard
error, and while runs go on, a line with the program's own progress.

Exit status: 0 when every run and its evaluation completed and every plot was drawn, 1 otherwise
(the CSV then marks the failed settings), 2 for bad arguments. SIGTERM, SIGINT or SIGHUP stops
every run with the runner (experiments/children.py): what is finished is written, one line says
so, and the status is 128 + the signal.
"""

import argparse
import concurrent.futures
import csv
import dataclasses
import io
import os
import pty
import select
import signal
import subprocess
import sys
import tempfile
import threading
import time
import typing

sys.dont_write_bytecode = True  # keep the source tree free of caches

import children  # noqa: E402
import config_file  # noqa: E402
import data_format  # noqa: E402
import files  # noqa: E402
import plots  # noqa: E402
import run_outputs  # noqa: E402
import sweep  # noqa: E402

REPOSITORY = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_VARNEL = os.path.join(REPOSITORY, "build", "varnel")
# The runs go where the runner is started, not into the source tree.
DEFAULT_OUT = "experiments-out"
# A run that takes longer is most likely reading the wrong file; --timeout 0 waits for ever.
DEFAULT_TIMEOUT = 3600.0
# Where varnel_peak_memory reports the program's peak in a run's directory.
PEAK_REPORT = "peak_memory.txt"
# Files a run leaves behind; removed before each run so that a failed run shows no stale figure.
REPORT_FILES = ("debug.txt", "count.txt", "time.txt", "time2.txt", "stdout.txt", "stderr.txt",
                "answer.tsv", "accuracy.tsv", "evaluate.txt", "track.tsv", "track_answers.tsv",
                "track.txt", PEAK_REPORT)


class Progress:
    """The runner's lines on standard error: one per finished run, and while runs go on, a line
    of its own with the runs done and the bucket and estimate of the run that started first (the
    program's progress line, which it draws on the terminal each run is given). On a terminal
    that line is redrawn in place every second; otherwise it is written every 30 s when it has
    changed."""

    def __init__(self, total):
        self.total = total
        self.done = 0
        self.lock = threading.Lock()
        self.running = {}  # label -> the program's latest progress line ("" before the first)
        self.terminal = sys.stderr.isatty()
        self.shown = ""  # the live line on the terminal, or the last one written
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self._draw, daemon=True)
        self.thread.start()

    def _live(self):
        if not self.running:
            return ""
        label = next(iter(self.running))
        text = self.running[label] or "started"
        more = " (and %d more running)" % (len(self.running) - 1) if len(self.running) > 1 else ""
        return "%d of %d runs done; %s: %s%s" % (self.done, self.total, label, text, more)

    def _draw(self):
        last_line = 0.0
        while not self.stop.wait(1.0):
            with self.lock:
                line = self._live()
                if self.terminal:
                    sys.stderr.write("\r\033[Krun.py: %s" % line if line else "\r\033[K")
                    self.shown = line
                elif line and line != self.shown and time.monotonic() - last_line >= 30:
                    sys.stderr.write("run.py: %s\n" % line)
                    self.shown = line
                    last_line = time.monotonic()
                sys.stderr.flush()

    def started(self, label):
        with self.lock:
            self.running[label] = ""

    def update(self, label, text):
        with self.lock:
            if label in self.running:
                self.running[label] = text

    def finished(self, label, text):
        with self.lock:
            self.running.pop(label, None)
            self.done += 1
            self._write(text)

    def forget(self, label):
        with self.lock:
            self.running.pop(label, None)

    def say(self, text):
        with self.lock:
            self._write(text)

    def _write(self, text):
        sys.stderr.write(("\r\033[K" if self.terminal and self.shown else "") + "run.py: %s\n" % text)
        self.shown = ""
        sys.stderr.flush()

    def close(self):
        self.stop.set()
        self.thread.join()
        with self.lock:
            if self.terminal and self.shown:
                sys.stderr.write("\r\033[K")
                sys.stderr.flush()


def progress(text):
    sys.stderr.write("run.py: %s\n" % text)
    sys.stderr.flush()


@dataclasses.dataclass
class ChildRun:
    """What run_child saw of a process."""
    status: object  # the exit status, minus the signal that ended it, or "timeout"
    wall: float  # seconds
    peak_kib: typing.Optional[int]  # the program's own peak resident set; None: not measured


def find_peak_tool(varnel, given=None):
    """The varnel_peak_memory to measure the program's own peak with: given, else the one of the
    program's build (BUILD/bench, or beside the program); None when there is none."""
    here = os.path.dirname(varnel)
    for path in ([given] if given else [os.path.join(here, "bench", "varnel_peak_memory"),
                                        os.path.join(here, "varnel_peak_memory")]):
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return os.path.abspath(path)
    return None


def measured(command, peak_tool, report):
    """command run through peak_tool, which writes the program's own peak to report. A child's
    resource usage would not do: a process forked from the runner, or started sharing its
    memory, counts the runner's resident set as its own until it starts the program."""
    return command if peak_tool is None else [peak_tool, "-o", report] + list(command)


def read_peak(report):
    """(peak KiB or None, the signal that ended the program or None) as varnel_peak_memory wrote
    them to report."""
    try:
        with open(report) as f:
            lines = [line.split() for line in f.read().splitlines()]
    except OSError:
        return None, None
    found = {fields[0]: int(fields[1]) for fields in lines
             if len(fields) == 2 and fields[1].isdigit()}
    return found.get("peak_kb"), found.get("signal")


def run_child(command, cwd, stdout_path, stderr_path, timeout, on_line=None, peak_tool=None):
    """Runs command in cwd, standard output to stdout_path, standard error through a terminal of
    its own (so that the program draws its progress line) copied to stderr_path; on_line gets
    every line drawn there. With peak_tool (varnel_peak_memory) the program's own peak is
    measured, reported in cwd/PEAK_REPORT. Raises OSError when the command cannot start."""
    report = os.path.join(cwd, PEAK_REPORT)
    if peak_tool is not None and os.path.lexists(report):
        os.remove(report)
    command = measured(command, peak_tool, report)
    master, slave = pty.openpty()
    started = time.monotonic()
    try:
        with open(stdout_path, "w") as out:
            child = children.start(command, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out,
                                   stderr=slave)
    except OSError:
        os.close(master)
        raise
    finally:
        os.close(slave)
    pending = b""
    status = None
    usage = None
    with open(stderr_path, "wb") as err:
        def take(chunk):
            nonlocal pending
            err.write(chunk)
            pending += chunk
            parts = pending.replace(b"\r", b"\n").split(b"\n")
            pending = parts.pop()
            for part in parts:
                if part.strip() and on_line is not None:
                    on_line(part.decode("utf-8", "replace").strip())

        open_master = True
        while status is None:
            if open_master:
                ready, _, _ = select.select([master], [], [], 0.2)
                if ready:
                    try:
                        chunk = os.read(master, 4096)
                    except OSError:  # the terminal's other end is closed
                        chunk = b""
                    if chunk:
                        take(chunk)
                    else:
                        open_master = False
            else:
                time.sleep(0.05)
            pid, raw, usage = os.wait4(child.pid, os.WNOHANG)
            if pid == child.pid:
                status = os.waitstatus_to_exitcode(raw)
            elif timeout is not None and time.monotonic() - started > timeout:
                os.killpg(child.pid, signal.SIGKILL)
                _, raw, usage = os.wait4(child.pid, 0)
                status = "timeout"
        children.finished(child)
        child.returncode = status if isinstance(status, int) else -9  # reaped here, not by Popen
        while open_master:
            try:
                chunk = os.read(master, 4096)
            except OSError:
                chunk = b""
            if not chunk:
                break
            take(chunk)
    os.close(master)
    peak = None
    if peak_tool is not None and status != "timeout":
        peak, signalled = read_peak(report)
        if signalled is not None:
            status = -signalled  # as a program's own signal reads
    return ChildRun(status, time.monotonic() - started, peak)


def run_setting(varnel, run_dir, config, timeout, on_line=None, peak_tool=None):
    """Runs varnel in run_dir with config; returns (status, error, figures or None, ChildRun or
    None)."""
    os.makedirs(run_dir, exist_ok=True)
    stale = list(REPORT_FILES)
    if "/" not in config["outFile"]:
        stale.append(config["outFile"])
    for name in stale:
        path = os.path.join(run_dir, name)
        if os.path.lexists(path):
            os.remove(path)
    files.write_text(os.path.join(run_dir, "configSample.txt"), config_file.format_config(config))
    try:
        child = run_child([varnel], run_dir, os.path.join(run_dir, "stdout.txt"),
                          os.path.join(run_dir, "stderr.txt"), timeout, on_line, peak_tool)
    except OSError as e:
        return "not run", "cannot start %s: %s" % (varnel, e.strerror), None, None
    if child.status == "timeout":
        return "timeout", "no result after %g s" % timeout, None, child
    if child.status != 0:
        status = child.status if child.status > 0 else "signal %d" % -child.status
        return status, last_line(os.path.join(run_dir, "stdout.txt")), None, child
    try:
        return 0, "", run_outputs.parse_run(run_dir), child
    except run_outputs.OutputError as e:
        return 0, str(e), None, child


def last_line(path):
    """The last non-blank line of a file: where the program puts its failure line."""
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = [line.strip() for line in f if line.strip()]
    return lines[-1] if lines else "no output"


def tool_run(label, tool, run_dir, timeout, log_name, read, map_path=None):
    """Runs a tool (varnel_evaluate, varnel_track) in run_dir, its output kept in log_name, with
    the converter's map when there is one; returns (error, read(run_dir) or None). label starts
    the error lines."""
    command = [tool] + (["--map", map_path] if map_path else [])
    try:
        returncode, output = children.run(command, timeout, cwd=run_dir, stdin=subprocess.DEVNULL,
                                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                          universal_newlines=True)
    except subprocess.TimeoutExpired:
        return "%s: no result after %g s" % (label, timeout), None
    except OSError as e:
        return "cannot start %s: %s" % (tool, e.strerror), None
    files.write_text(os.path.join(run_dir, log_name), output)
    if returncode != 0:
        lines = [line for line in output.splitlines() if line.strip()]
        return "%s: %s" % (label, lines[-1] if lines else "status %d" % returncode), None
    try:
        return "", read(run_dir)
    except sweep.EvaluationError as e:
        return "%s: %s" % (label, e), None


def evaluate_run(evaluate, run_dir, timeout, map_path=None):
    """Runs varnel_evaluate in run_dir; returns (error, accuracy rows or None)."""
    return tool_run("evaluation", evaluate, run_dir, timeout, "evaluate.txt", sweep.read_accuracy,
                    map_path)


def track_run(track, run_dir, timeout, map_path=None):
    """Runs varnel_track in run_dir; returns (error, track.tsv rows or None)."""
    return tool_run("track", track, run_dir, timeout, "track.txt", sweep.read_track, map_path)


def one_run(args, config, run_dir, tracked, on_line=None):
    """One run and its evaluation (and with tracked, varnel_track's track): a dict with status,
    error, figures (with the run's wall time and peak resident memory), accuracy, track and the
    wall time of it all. on_line gets every progress line the program draws."""
    started = time.monotonic()
    status, error, figures, child = run_setting(args.varnel, run_dir, config, args.timeout,
                                                on_line, args.peak_tool)
    if status == 0 and figures is None:
        status = "bad output"  # the run ended well, but its report files cannot be read
    if figures is not None:
        figures["wall"] = child.wall
        figures["peak_rss_kib"] = child.peak_kib
    result = {"status": status, "error": error, "figures": figures, "accuracy": None,
              "track": None}
    if children.stopped is not None:
        result["status"], result["error"] = "stopped", "stopped by a signal"
    elif figures is not None:
        error, result["accuracy"] = evaluate_run(args.evaluate, run_dir, args.timeout, args.map)
        if result["accuracy"] is None:
            result["status"], result["error"] = "evaluation failed", error
        elif tracked and children.stopped is None:
            error, result["track"] = track_run(args.track_exe, run_dir, args.timeout, args.map)
            if result["track"] is None:
                result["status"], result["error"] = "track failed", error
    result["wall"] = time.monotonic() - started
    return result


def clock(seconds_from_now):
    return time.strftime("%H:%M:%S", time.localtime(time.time() + seconds_from_now))


def link_data(out, data):
    """A link OUT/data/NAME to the transaction file (absolute), replaced if it is there: the run
    directories name it relative to themselves, so that OUT can be moved as a whole."""
    directory = os.path.join(out, "data")
    os.makedirs(directory, exist_ok=True)
    link = os.path.join(directory, os.path.basename(data))
    fresh = "%s.%d.tmp" % (link, os.getpid())
    os.symlink(data, fresh)
    os.replace(fresh, link)
    return link


def write_table(path, header, rows):
    """Writes a CSV table whole (files.write_text); says why and returns False when it cannot."""
    table = io.StringIO()
    writer = csv.writer(table)
    writer.writerow(header)
    writer.writerows(rows)
    try:
        files.write_text(path, table.getvalue(), newline="")
    except files.FileError as e:
        progress(str(e))
        return False
    return True


def run_grid(args, base, sweeps):
    """Runs every setting of the grid args.repeat times; returns True when all went well."""
    settings = sweep.expand_grid(sweeps)
    if args.peak_tool is None:
        progress("peak memory not measured: no varnel_peak_memory in %s (a build with "
                 "-DVARNEL_BENCH=ON makes it; or give --peak-memory)"
                 % os.path.join(os.path.dirname(args.varnel), "bench"))
    links = {}  # the transaction files the runs read (absolute) -> their links under OUT/data
    tasks = []
    for index, setting in enumerate(settings):
        setting_config = sweep.apply_setting(base, setting, args.data_figures)
        data = setting_config["dataFile"]
        if data not in links:
            links[data] = link_data(args.out, data)
        for repeat in range(1, args.repeat + 1):
            run_dir = os.path.join(args.out, "runs", sweep.setting_label(setting), "r%d" % repeat)
            config = dict(setting_config)
            config["dataFile"] = os.path.relpath(links[data], run_dir)
            tasks.append((index, repeat, config, run_dir))
    outcomes = {}
    started = time.monotonic()
    watch = Progress(len(tasks))

    def watched(index, repeat, config, run_dir, tracked):
        label = "%s r%d" % (sweep.setting_label(settings[index]), repeat)
        if children.stopped is not None:
            return label, not_run()
        watch.started(label)
        return label, one_run(args, config, run_dir, tracked,
                              lambda text: watch.update(label, text))

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        try:
            futures = {pool.submit(watched, index, repeat, config, run_dir,
                                   args.track and repeat == 1): (index, repeat)
                       for index, repeat, config, run_dir in tasks}
        except RuntimeError as e:  # a thread that cannot start
            watch.close()
            children.give_up(e)
        for done, future in enumerate(concurrent.futures.as_completed(futures), 1):
            index, repeat = futures[future]
            label, r = future.result()
            outcomes[(index, repeat)] = r
            if children.stopped is not None:
                watch.forget(label)  # the stop's own line says what became of the runs
                continue
            left = len(tasks) - done
            elapsed = time.monotonic() - started
            eta = elapsed / done * left
            where = "[%d done, %d left, finish about %s] %s" % (done, left, clock(eta), label)
            if r["accuracy"] is not None and r["status"] == 0:
                f = r["figures"]
                recall = "/".join(a["recall"] or "-" for a in r["accuracy"])
                peak = ("peak %.1f MiB" % (f["peak_rss_kib"] / 1024.0)
                        if f["peak_rss_kib"] is not None else "peak not measured")
                watch.finished(label, "%s: done in %.1f s: stream %.3f s, exact %.3f s, memory %d, "
                               "%s, recall %s"
                               % (where, r["wall"], f["stream_user"] + f["stream_system"],
                                  f["exact_user"] + f["exact_system"], f["memory_usage"], peak,
                                  recall))
            else:
                watch.finished(label, "%s: failed (status %s): %s" % (where, r["status"],
                                                                       r["error"]))
    watch.close()

    results, completed, tracked = [], [], []
    for index, setting in enumerate(settings):
        config = sweep.apply_setting(base, setting, args.data_figures)
        values = dict(setting)
        dataset = (sweep.data_name(values[config_file.DATA_AXIS])
                   if config_file.DATA_AXIS in values else args.dataset)
        runs = [outcomes[(index, repeat)] for repeat in range(1, args.repeat + 1)]
        failed = next((r for r in runs if r["accuracy"] is None or r["status"] != 0), None)
        good = [r for r in runs if r["figures"] is not None]
        result = {
            "config": config, "repeats": len(runs),
            "status": failed["status"] if failed else 0, "error": failed["error"] if failed else "",
            "times": [sweep.time_figures(r["figures"], config) for r in good],
            "memory_usage": good[0]["figures"]["memory_usage"] if good else "",
            "accuracy": runs[0]["accuracy"],
            "run_dir": os.path.join("runs", sweep.setting_label(setting)),
            "dataset": dataset,
        }
        results.append(result)
        if failed is None:
            completed.append((setting, result))
            if args.track:
                tracked.append(sweep.TrackedSetting(
                    setting, config, dataset, os.path.join(result["run_dir"], "r1"),
                    runs[0]["track"]))

    csv_path = os.path.join(args.out, "results.csv")
    header, rows = sweep.csv_header(), sweep.csv_rows(args.dataset, results)
    if not write_table(csv_path, header, rows):
        return False
    args.finished_runs = sum(1 for r in outcomes.values()
                             if r["status"] == 0 and r["accuracy"] is not None)
    args.runs, args.table = len(tasks), csv_path
    if children.stopped is None:
        progress("%d of %d settings completed (%d runs each); figures in %s"
                 % (len(completed), len(settings), args.repeat, csv_path))
    if args.track:
        track_path = os.path.join(args.out, "results_track.csv")
        track_header, track_rows = sweep.track_csv_header(), sweep.track_csv_rows(tracked)
        if not write_table(track_path, track_header, track_rows):
            return False
        if children.stopped is None:
            progress("%d settings tracked over the stream; figures in %s"
                     % (len(tracked), track_path))

    ok = len(completed) == len(settings)
    if args.no_plots or children.stopped is not None:
        return ok
    lacking = plots.missing()
    if lacking:
        progress("plots skipped: %s has no %s (%s)"
                 % (sys.executable, lacking, plots.where_to_draw()))
        return ok
    if not completed:
        progress("plots skipped: no setting completed")
        return False
    try:
        drawn = plots.plot_grid(os.path.join(args.out, "plots"), header, rows, sweeps,
                                titled=not args.no_title)
        if args.track and tracked:
            drawn += plots.plot_track(os.path.join(args.out, "plots"), track_header, track_rows,
                                      sweeps, titled=not args.no_title)
    except (plots.PlotError, files.FileError) as e:
        progress(str(e))
        return False
    names = list(dict.fromkeys(os.path.splitext(os.path.basename(p))[0] for p in drawn))
    progress("plots in %s: %s" % (os.path.join(args.out, "plots"), ", ".join(names)))
    return ok


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        prog="run.py",
        description="Run varnel over a grid of settings, evaluate every run, collect one CSV and "
        "plots.")
    parser.add_argument("data", help="transaction file in the program's format")
    parser.add_argument("config", help="base configSample.txt")
    parser.add_argument("sweeps", nargs="+", metavar="SWEEP",
                        help="NAME=V1,V2,... or NAME=START:STOP[:STEP]; NAME one of "
                        + ", ".join(config_file.SWEEPABLE) + "; also setting=sound,legacy and "
                        "data=FILE,FILE,...")
    parser.add_argument("--set", action="append", default=[], metavar="NAME=VALUE",
                        help="override a field of the base configuration (repeatable)")
    parser.add_argument("--out", default=DEFAULT_OUT,
                        help="directory of the sweeps (default: experiments-out in the working "
                        "directory)")
    parser.add_argument("--varnel", default=DEFAULT_VARNEL,
                        help="the varnel executable (default: build/varnel)")
    parser.add_argument("--no-plots", action="store_true", help="collect the CSV only")
    parser.add_argument("--no-title", action="store_true",
                        help="draw the plots without titles (for figures whose caption names the "
                        "parameters)")
    parser.add_argument("--repeat", type=int, default=1, metavar="R",
                        help="run every setting R times (time figures: min, median, max)")
    parser.add_argument("-j", "--jobs", type=int, default=usable_cores(), metavar="J",
                        help="runs at a time (default: one per core this process may run on, "
                        "%(default)s)")
    parser.add_argument("--force", action="store_true",
                        help="run into an --out that holds an earlier sweep")
    parser.add_argument("--map", default=None, metavar="FILE",
                        help="the converter's map of DATA: the evaluations and tracks name the "
                        "items")
    parser.add_argument("--peak-memory", default=None, metavar="PATH",
                        help="the varnel_peak_memory that measures the program's own peak "
                        "(default: bench/varnel_peak_memory of the program's build)")
    parser.add_argument("--dataset", default=None,
                        help="the dataset column and plot titles (default: DATA's file name)")
    parser.add_argument("--evaluate", default=None,
                        help="the varnel_evaluate executable (default: beside --varnel)")
    parser.add_argument("--timeout", type=float, default=DEFAULT_TIMEOUT, metavar="SECONDS",
                        help="give up on a run (and on its evaluation) after this long; 0: never "
                        "(default: %g)" % DEFAULT_TIMEOUT)
    parser.add_argument("--track", action="store_true",
                        help="also track the first run of every setting over the stream "
                        "(varnel_track): results_track.csv and the track plots")
    parser.add_argument("--track-exe", default=None, metavar="PATH",
                        help="the varnel_track executable (default: beside --varnel)")
    args = parser.parse_args(argv)
    swapped = swapped_arguments(args.data, args.config)
    if swapped:
        parser.error(swapped)

    # The base configuration under the program's own rules (a regular file of at most 1 MiB),
    # refused as the program refuses it: its one line and status 1.
    try:
        text = files.read_config(args.config)
    except files.FileError as e:
        sys.stderr.write("%s\n" % e)
        sys.exit(1)
    except OSError as e:
        parser.error("cannot read %s: %s" % (args.config, e.strerror))
    try:
        base = config_file.parse_config(text, args.config)
        for text in args.set:
            set_field(base, text)
        base["dataFile"] = check_data_path(args.data)
        sweeps = [config_file.parse_sweep(text) for text in args.sweeps]
        names = [name for name, _ in sweeps]
        for name in names:
            if names.count(name) > 1:
                raise config_file.ConfigError("%s is swept twice" % name)
        for i, (name, values) in enumerate(sweeps):
            if name == config_file.DATA_AXIS:
                sweeps[i] = (name, [check_data_path(v) for v in values])
                check_data_names(sweeps[i][1])
    except config_file.ConfigError as e:
        parser.error(str(e))
    args.varnel = os.path.abspath(args.varnel)
    if not (os.path.isfile(args.varnel) and os.access(args.varnel, os.X_OK)):
        parser.error("no varnel executable at %s: build it (cmake --build build) or give --varnel"
                     % args.varnel)
    if args.timeout < 0:
        parser.error("--timeout must be 0 (none) or positive")
    if args.timeout == 0:
        args.timeout = None
    if args.repeat < 1:
        parser.error("--repeat must be at least 1")
    if args.jobs < 1:
        parser.error("-j must be at least 1")
    if args.evaluate is None:
        args.evaluate = os.path.join(os.path.dirname(args.varnel), "varnel_evaluate")
    args.evaluate = os.path.abspath(args.evaluate)
    if not (os.path.isfile(args.evaluate) and os.access(args.evaluate, os.X_OK)):
        parser.error("no varnel_evaluate executable at %s: build it (cmake --build build) or "
                     "give --evaluate" % args.evaluate)
    args.track_exe = beside(args, args.track_exe, "varnel_track", "--track-exe") if args.track \
        else None
    args.data_figures = {}
    swept_data = next((v for n, v in sweeps if n == config_file.DATA_AXIS), [])
    if swept_data:
        config_tool = beside(args, None, "varnel_config", None)
        for path in swept_data:
            try:
                args.data_figures[path] = data_figures(config_tool, path)
            except config_file.ConfigError as e:
                parser.error(str(e))
    if args.dataset is None:
        args.dataset = sweep.data_name(args.data)
    if args.map is not None:
        if not os.path.isfile(args.map):
            parser.error("no map file %s" % args.map)
        args.map = os.path.abspath(args.map)
    args.peak_tool = find_peak_tool(args.varnel, args.peak_memory)
    if args.peak_memory and args.peak_tool is None:
        parser.error("no varnel_peak_memory executable at %s" % args.peak_memory)
    args.out = os.path.abspath(args.out)
    problem = out_file_problem(base["outFile"]) or out_dir_problem(args.out)
    if problem:
        argument_error(problem)
    # The table and the plots are written at the end: a target that is no file is refused now,
    # before any run.
    try:
        files.refuse_non_regular(os.path.join(args.out, "results.csv"))
    except files.FileError as e:
        sys.stderr.write("%s\n" % e)
        sys.exit(1)
    earlier = earlier_sweep(args.out)
    if earlier and not args.force:
        parser.error("%s holds an earlier sweep (%s): give another --out, or --force to run into "
                     "it (its run directories stay beside the new ones)" % (args.out, earlier))
    return args, base, sweeps


def usable_cores():
    """The cores this process may run on (its affinity), not the machine's count."""
    try:
        return len(os.sched_getaffinity(0)) or 1
    except (AttributeError, OSError):
        return os.cpu_count() or 1


def looks_like_config(path):
    """True when path reads as a configuration: thirteen fields or more, the seventh (the
    transaction file's name) no number. A transaction file is numbers only."""
    try:
        with open(path, "rb") as f:
            words = f.read(4096).split()
    except OSError:
        return False
    return len(words) >= len(config_file.FIELDS) and not words[6].lstrip(b"-").isdigit()


def swapped_arguments(data, config):
    """The line that names swapped arguments (run.py CONFIG DATA), or ""."""
    if os.path.isfile(data) and looks_like_config(data) and os.path.isfile(config) \
            and not looks_like_config(config):
        return ("the arguments are swapped: %s is a configuration and %s is not one; the order is "
                "run.py DATA CONFIG SWEEP ..." % (data, config))
    return ""


def set_field(base, text):
    """--set NAME=VALUE on the base configuration, NAME as varnel_config check prints it
    (supportFraction, setting, ...); the transaction file is DATA's."""
    settable = tuple(n for n in config_file.FIELD_NAMES if n != "dataFile") + (
        config_file.SETTING_AXIS,)
    name, value = config_file.parse_assignment(text, settable, "--set")
    if name == config_file.SETTING_AXIS:
        if value not in config_file.SETTING_VALUES:
            raise config_file.ConfigError("--set %s: a setting is %s" % (
                text, " or ".join(config_file.SETTING_VALUES)))
        base[config_file.SETTING] = config_file.LEGACY if value == "legacy" else ""
        return
    base[name] = config_file.check_value(name, value, "--set " + text)


def earlier_sweep(out):
    """What in out shows an earlier sweep ("runs/, results.csv"), or ""."""
    found = [name for name in ("runs", "results.csv", "results_track.csv", "plots")
             if os.path.lexists(os.path.join(out, name))]
    return ", ".join(n + "/" if os.path.isdir(os.path.join(out, n)) else n for n in found)


def check_data_path(path):
    """The absolute path of a transaction file; raises ConfigError when the program cannot use
    it: no such file, a file of raw baskets (not yet converted), or a path the program cannot
    read."""
    if not os.path.isfile(path):
        raise config_file.ConfigError("no transaction file %s" % path)
    raw = data_format.raw_baskets_line(path, path)
    if raw:
        raise config_file.ConfigError(raw)
    absolute = os.path.abspath(path)
    if len(absolute) > config_file.MAX_DATA_PATH or any(c.isspace() for c in absolute):
        raise config_file.ConfigError(
            "the transaction file's path %s is longer than %d characters or holds white "
            "space; the program cannot read it" % (absolute, config_file.MAX_DATA_PATH))
    return absolute


def argument_error(text):
    """Ends the runner on an argument it cannot use: one line, status 2."""
    sys.stderr.write("run.py: error: %s\n" % text)
    sys.exit(2)


def out_file_problem(name):
    """Why the program's out file (which every run empties) cannot be used, or None: it must be a
    file name of the run's directory, where an absolute path or one with a directory would be one
    file for every run, anywhere."""
    if "/" in name or name in (".", ".."):
        return ("outFile %s is outside the run directory; give a file name without a directory "
                "(each run writes it in its own directory)" % name)
    return None


def out_dir_problem(out):
    """Why OUT cannot hold the sweeps (it exists and is no directory, or cannot be made), or
    None. Made here, before any run."""
    if os.path.lexists(out) and not os.path.isdir(out):
        return "--out %s is not a directory" % out
    try:
        os.makedirs(out, exist_ok=True)
    except OSError as e:
        return "cannot create --out %s: %s" % (out, e.strerror)
    return None


def check_data_names(paths):
    """Raises ConfigError when two swept transaction files share a name: their runs' directories
    and their links in OUT/data would be one."""
    seen = {}
    for path in paths:
        name = sweep.data_name(path)
        if name in seen:
            raise config_file.ConfigError(
                "sweep data: %s and %s are both named %s; give the files distinct names"
                % (seen[name], path, name))
        seen[name] = path


def beside(args, given, name, option):
    """The executable given, or name beside the program; exits with a usage error when there is
    none."""
    path = os.path.abspath(given or os.path.join(os.path.dirname(args.varnel), name))
    if not (os.path.isfile(path) and os.access(path, os.X_OK)):
        hint = " or give %s" % option if option else ""
        sys.stderr.write("run.py: error: no %s executable at %s: build it (cmake --build build)%s\n"
                         % (name, path, hint))
        sys.exit(2)
    return path


def data_figures(config_tool, path):
    """numItem and the transaction count of a transaction file, as varnel_config make finds
    them."""
    with tempfile.TemporaryDirectory(prefix="varnel-data-") as scratch:
        written = os.path.join(scratch, "configSample.txt")
        returncode, output = children.run(
            [config_tool, "make", path, "-o", written, "--bucket-size", "1", "--top", "1",
             "--sizes", "1"], None, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT, universal_newlines=True)
        if children.stopped is not None:  # the stop's line says why nothing runs
            return sweep.DataFigures(0, 0)
        if returncode != 0 or not os.path.isfile(written):
            lines = [line for line in output.splitlines() if line.strip()]
            raise config_file.ConfigError("sweep data: %s: %s" % (
                path, lines[-1] if lines else "varnel_config make failed"))
        with open(written) as f:
            config = config_file.parse_config(f.read(), written)
    return sweep.DataFigures(int(config["numItem"]), int(config["numTrans"]))


def not_run():
    """The outcome of a run that a stop kept from starting."""
    return {"status": "stopped", "error": "not run", "figures": None, "accuracy": None,
            "track": None, "wall": 0.0}


def main(argv=None):
    children.install()
    args, base, sweeps = parse_arguments(sys.argv[1:] if argv is None else argv)
    args.table = None
    ok = False
    if children.stopped is None:
        try:
            ok = run_grid(args, base, sweeps)
        except children.CannotStart as e:
            progress("error: cannot run %d runs at a time (%s); give a smaller -j" % (args.jobs, e))
            return 2
    if children.stopped is not None:
        progress(children.stopped_line(getattr(args, "finished_runs", 0),
                                       getattr(args, "runs", 0), args.table))
        return 128 + children.stopped
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
