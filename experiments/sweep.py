"""The grid of a sweep, the figures of its runs and the tidy table they make.

A grid is the cross product of the swept parameters' values, in the order the sweeps are given
(the last sweep varies fastest). Each setting runs R times; every time figure is summarised over
the repeats by its minimum, median and maximum, while the accuracy figures (which do not depend
on the machine) come from the first repeat.
"""

import itertools
import os
import statistics

import config_file

# Per-run time figures, in CPU seconds. stream_cpu_per_bucket is the stream method's whole CPU
# time (user + system) over the buckets it took in; exact_cpu is one exact run over the window
# (user + system): what a new bucket costs the stream against an exact answer recomputed then.
TIME_FIGURES = ("stream_user", "stream_system", "exact_user", "exact_system",
                "stream_cpu_per_bucket", "exact_cpu")
# Per-run figures of the whole process, from the runner's own measure of the child: its wall
# seconds and its peak resident memory (MiB).
PROCESS_FIGURES = ("wall", "peak_rss_mib")
SPREAD = ("min", "median", "max")
# accuracy.tsv of varnel_evaluate, per size.
ACCURACY_COLUMNS = ("answers", "exact", "both", "precision", "recall", "within_bounds",
                    "mean_width", "max_width", "missed", "missed_max_support")


class EvaluationError(Exception):
    """accuracy.tsv is missing or not laid out as varnel_evaluate writes it."""


def expand_grid(sweeps):
    """The settings of a grid: a list of [(name, value), ...], one per combination.

    sweeps is [(name, values), ...] as config_file.parse_sweep returns them.
    """
    names = [name for name, _ in sweeps]
    return [list(zip(names, combo)) for combo in itertools.product(*[v for _, v in sweeps])]


def setting_label(setting):
    """The directory name of a setting, e.g. "N=5,noOfBucket=3"."""
    return ",".join("%s=%s" % pair for pair in setting)


def time_figures(figures, config):
    """The TIME_FIGURES of one run from run_outputs.parse_run's figures and its configuration,
    and its PROCESS_FIGURES when figures hold the runner's "wall" and "peak_rss_kib"."""
    buckets = int(config["curBucketNo"]) + 1
    process = {}
    if "wall" in figures:
        process = {"wall": figures["wall"], "peak_rss_mib": figures["peak_rss_kib"] / 1024.0}
    return dict(process, **{
        "stream_user": figures["stream_user"],
        "stream_system": figures["stream_system"],
        "exact_user": figures["exact_user"],
        "exact_system": figures["exact_system"],
        "stream_cpu_per_bucket": (figures["stream_user"] + figures["stream_system"]) / buckets,
        "exact_cpu": figures["exact_user"] + figures["exact_system"],
    })


def spread(runs):
    """{FIGURE_min, FIGURE_median, FIGURE_max} over a list of time_figures dicts."""
    out = {}
    for name in TIME_FIGURES + PROCESS_FIGURES:
        if any(name not in r for r in runs):
            continue
        values = [r[name] for r in runs]
        out[name + "_min"] = min(values)
        out[name + "_median"] = statistics.median(values)
        out[name + "_max"] = max(values)
    return out


def read_accuracy(run_dir):
    """The rows of run_dir/accuracy.tsv as a list of dicts (strings), one per size."""
    path = os.path.join(run_dir, "accuracy.tsv")
    try:
        with open(path) as f:
            lines = f.read().split("\n")
    except OSError as e:
        raise EvaluationError("accuracy.tsv: %s" % e.strerror)
    header = ("size",) + ACCURACY_COLUMNS
    if lines[0].split("\t") != list(header):
        raise EvaluationError("accuracy.tsv: unexpected header %r" % lines[0])
    rows = []
    for line in lines[1:]:
        if line == "":
            continue
        fields = line.split("\t")
        if len(fields) != len(header):
            raise EvaluationError("accuracy.tsv: unexpected line %r" % line)
        rows.append(dict(zip(header, fields)))
    return rows


def csv_header():
    return (["dataset"] + list(config_file.SWEEPABLE) + ["setting", "repeats", "status", "error",
                                                         "size"]
            + list(ACCURACY_COLUMNS) + ["within_bounds_share"]
            + ["%s_%s" % (t, s) for t in TIME_FIGURES for s in SPREAD]
            + ["%s_%s" % (t, s) for t in PROCESS_FIGURES for s in SPREAD]
            + ["memory_usage", "run_dir"])


def _seconds(value):
    return "%.6f" % value


def _process(spread_figures, figure, which):
    key = "%s_%s" % (figure, which)
    if not spread_figures or key not in spread_figures:
        return ""
    return ("%.3f" if figure == "wall" else "%.1f") % spread_figures[key]


def csv_rows(dataset, results):
    """Tidy rows: one per size of every completed setting, one (size empty) per failed one.

    results: per setting a dict with config, repeats, status, error, times (list of
    time_figures), memory_usage, accuracy (read_accuracy rows) and run_dir.
    """
    rows = []
    for r in results:
        config = r["config"]
        head = ([dataset] + [config[p] for p in config_file.SWEEPABLE]
                + [config.get(config_file.SETTING) or "sound", r["repeats"], r["status"],
                   r["error"]])
        tail_times = spread(r["times"]) if r["times"] else None
        tail = ([_seconds(tail_times["%s_%s" % (t, s)]) if tail_times else ""
                 for t in TIME_FIGURES for s in SPREAD]
                + [_process(tail_times, t, s) for t in PROCESS_FIGURES for s in SPREAD]
                + [r.get("memory_usage", ""), r["run_dir"]])
        if not r.get("accuracy"):
            rows.append(head + [""] * (2 + len(ACCURACY_COLUMNS)) + tail)
            continue
        for a in r["accuracy"]:
            answers = int(a["answers"])
            share = "%.4f" % (int(a["within_bounds"]) / answers) if answers else ""
            rows.append(head + [a["size"]] + [a[c] for c in ACCURACY_COLUMNS] + [share] + tail)
    return rows
