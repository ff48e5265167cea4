"""The grid of a sweep, the figures of its runs and the tidy table they make.

A grid is the cross product of the swept parameters' values, in the order the sweeps are given
(the last sweep varies fastest). Each setting runs R times; every time figure is summarised over
the repeats by its minimum, median and maximum, while the accuracy figures (which do not depend
on the machine) come from the first repeat.
"""

import dataclasses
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
# seconds and the program's own peak resident memory (MiB, as varnel_peak_memory reads it).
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


def data_name(path):
    """A transaction file's name in labels and the dataset column: its name without extension."""
    return os.path.splitext(os.path.basename(path))[0]


def value_label(name, value):
    return data_name(value) if name == config_file.DATA_AXIS else value


def setting_label(setting):
    """The directory name of a setting, e.g. "N=5,noOfBucket=3" ("data=retail" for a file)."""
    return ",".join("%s=%s" % (name, value_label(name, value)) for name, value in setting)


@dataclasses.dataclass
class DataFigures:
    """What a transaction file fixes in a configuration, as varnel_config make finds it."""
    num_item: int  # largest item + 1
    transactions: int


def apply_setting(base, setting, figures):
    """The configuration of a setting: base with the setting's values.

    figures maps every swept transaction file (absolute path) to its DataFigures. A swept file
    replaces dataFile and recomputes numItem and numTrans from the file; curBucketNo, unless it is
    swept itself, becomes the last bucket the file fills when the base asks for more.
    """
    config = dict(base)
    values = dict(setting)
    for name, value in setting:
        if name == config_file.SETTING_AXIS:
            config[config_file.SETTING] = config_file.LEGACY if value == "legacy" else ""
        elif name != config_file.DATA_AXIS:
            config[name] = value
    if config_file.DATA_AXIS in values:
        path = values[config_file.DATA_AXIS]
        data = figures[path]
        config["dataFile"] = path
        config["numItem"] = str(data.num_item)
        config["numTrans"] = str(data.transactions)
        if "curBucketNo" not in values:
            filled = data.transactions // max(1, int(config["bucketSize"])) - 1
            config["curBucketNo"] = str(min(int(config["curBucketNo"]), filled))
    return config


def time_figures(figures, config):
    """The TIME_FIGURES of one run from run_outputs.parse_run's figures and its configuration,
    and its PROCESS_FIGURES when figures hold the runner's "wall" and "peak_rss_kib"."""
    buckets = int(config["curBucketNo"]) + 1
    process = {}
    if "wall" in figures:
        process = {"wall": figures["wall"]}
        if figures.get("peak_rss_kib") is not None:
            process["peak_rss_mib"] = figures["peak_rss_kib"] / 1024.0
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
        head = ([r.get("dataset") or dataset] + [config[p] for p in config_file.SWEEPABLE]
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


# track.tsv of varnel_track: per bucket taken and size, accuracy.tsv's columns and its own.
TRACK_COLUMNS = (("bucket", "size") + ACCURACY_COLUMNS
                 + ("mean_rel_error", "window_first", "records", "bucket_cpu", "answer_cpu",
                    "exact_cpu", "peak_rss_kb", "unlisted_max", "complete"))


@dataclasses.dataclass
class TrackedSetting:
    """One setting's tracked run: its configuration, dataset and the rows of its track.tsv."""
    setting: list
    config: dict
    dataset: str
    run_dir: str
    rows: list  # dicts of TRACK_COLUMNS (strings)


def read_track(run_dir):
    """The rows of run_dir/track.tsv as a list of dicts (strings)."""
    path = os.path.join(run_dir, "track.tsv")
    try:
        with open(path) as f:
            lines = f.read().split("\n")
    except OSError as e:
        raise EvaluationError("track.tsv: %s" % e.strerror)
    if lines[0].split("\t") != list(TRACK_COLUMNS):
        raise EvaluationError("track.tsv: unexpected header %r" % lines[0])
    rows = []
    for line in lines[1:]:
        if line == "":
            continue
        fields = line.split("\t")
        if len(fields) != len(TRACK_COLUMNS):
            raise EvaluationError("track.tsv: unexpected line %r" % line)
        rows.append(dict(zip(TRACK_COLUMNS, fields)))
    return rows


def track_csv_header():
    return (["dataset"] + list(config_file.SWEEPABLE) + ["setting"] + list(TRACK_COLUMNS)
            + ["within_bounds_share", "stream_cpu", "run_dir"])


def track_csv_rows(tracked):
    """Tidy rows of results_track.csv: one per setting, bucket and size.

    stream_cpu is what the stream method spends when the bucket arrives: mining it into the window
    and answering over the window (bucket_cpu + answer_cpu), beside exact_cpu.
    """
    rows = []
    for t in tracked:
        head = ([t.dataset] + [t.config[p] for p in config_file.SWEEPABLE]
                + [t.config.get(config_file.SETTING) or "sound"])
        for r in t.rows:
            answers = int(r["answers"])
            share = "%.4f" % (int(r["within_bounds"]) / answers) if answers else ""
            stream = "%.6f" % (float(r["bucket_cpu"]) + float(r["answer_cpu"]))
            rows.append(head + [r[c] for c in TRACK_COLUMNS] + [share, stream, t.run_dir])
    return rows
