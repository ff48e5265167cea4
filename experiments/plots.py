"""The plots of a sweep: figures.py's figure kinds drawn from the rows of results.csv and of
results_track.csv, each saved as PNG, SVG and PDF in OUT/plots.

The x axis of the grid's plots is the first numeric sweep with more than one value, else the
first sweep of words (setting, data) with more than one; every combination of the other sweeps
with more than one value is a series. A grid of one setting has no x axis to speak of: its
figures go to one table, summary.tsv, instead. The plots over the stream have the bucket on their
x axis and a series per tracked setting. matplotlib and pandas are needed to draw (missing() says
which one this interpreter lacks); the rest of the runner needs neither.
"""

import importlib.util
import os
import subprocess
import sys

import config_file
import files

INSTALL_HINT = "apt-get install -y python3-matplotlib python3-pandas"
FORMATS = ("png", "svg", "pdf")
# The columns of results.csv and results_track.csv that hold words; every other one is a number.
WORDS = ("dataset", "setting", "status", "error", "run_dir")
SUMMARY = ("size", "precision", "recall", "within_bounds_share", "mean_width",
           "stream_cpu_per_bucket_median", "exact_cpu_median", "memory_usage")


class PlotError(Exception):
    """A plot could not be drawn or saved; the text says why."""


def missing():
    """The modules this interpreter lacks to draw ("matplotlib, pandas"), or None."""
    names = [name for name in ("matplotlib", "pandas") if importlib.util.find_spec(name) is None]
    return ", ".join(names) or None


def where_to_draw():
    """What to do when this interpreter cannot draw: run under Debian's /usr/bin/python3 when that
    one can (another Python, a virtual environment, was used), else install the modules."""
    system = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(system) and os.access(system, os.X_OK):
        found = subprocess.run([system, "-c", "import matplotlib, pandas"],
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL).returncode == 0
        if found:
            return "%s has them: run experiments/run.py as it is, or with %s" % (system, system)
    return "install it with: " + INSTALL_HINT


def table(header, rows):
    """A tidy DataFrame of a results table's rows (lists of strings and numbers as the CSV
    writer takes them): numbers as numbers, an empty field as missing."""
    import pandas

    frame = pandas.DataFrame([[str(v) for v in row] for row in rows], columns=list(header))
    for column in frame.columns:
        if column not in WORDS:
            frame[column] = pandas.to_numeric(frame[column].replace("", None), errors="coerce")
    return frame


def column_of(axis):
    """The table column of a sweep's axis: a swept transaction file is named in "dataset"."""
    return "dataset" if axis == config_file.DATA_AXIS else axis


def axes_of(sweeps):
    """(x column or None, series columns) of a grid: see the module's note."""
    varied = [name for name, values in sweeps if len(values) > 1]
    categorical = (config_file.SETTING_AXIS, config_file.DATA_AXIS)
    x = next((n for n in varied if n not in categorical), varied[0] if varied else None)
    return (column_of(x) if x else None), tuple(column_of(n) for n in varied if n != x)


def save(figure, directory, name):
    """Writes figure as NAME.png, NAME.svg and NAME.pdf, each under a temporary name that
    replaces the file once it is whole (files.py); returns the paths."""
    paths = []
    for extension in FORMATS:
        path = os.path.join(directory, "%s.%s" % (name, extension))
        try:
            temporary, target = files.temporary_beside(path)
        except files.FileError as e:
            raise PlotError(str(e))
        try:
            figure.savefig(temporary, format=extension)
        except (OSError, ValueError, RuntimeError) as e:
            files.remove_quietly(temporary)
            raise PlotError("Can't draw %s: %s" % (path, e))
        try:
            files.put_in_place(temporary, target, path)
        except files.FileError as e:
            raise PlotError(str(e))
        paths.append(path)
    return paths


def write_summary(path, header, rows):
    """The table of a grid of one setting: a row per size with its figures."""
    at = {name: header.index(name) for name in SUMMARY}
    lines = ["\t".join(SUMMARY)]
    for row in rows:
        if str(row[at["size"]]) != "":
            lines.append("\t".join(str(row[at[name]]) for name in SUMMARY))
    files.write_text(path, "\n".join(lines) + "\n")
    return [path]


def plot_grid(directory, header, rows, sweeps, titled=True):
    """Draws the grid's plots into directory from results.csv's header and rows; returns the
    paths of the images (or of the table of a grid of one setting). Raises PlotError."""
    import figures

    os.makedirs(directory, exist_ok=True)
    ok = [r for r in rows if str(r[header.index("status")]) == "0"]
    frame = table(header, ok)
    frame = frame[frame["size"].notna()]
    x, series = axes_of(sweeps)
    if x is None or frame[x].nunique() < 2:
        return write_summary(os.path.join(directory, "summary.tsv"), header, ok)
    drawn = []
    for measure in figures.MEASURES:
        drawn += save(figures.per_size(frame, measure, x, series, titled), directory, measure)
    drawn += save(figures.cpu(frame, x, series, titled), directory, "cpu")
    drawn += save(figures.memory(frame, x, series, titled), directory, "memory")
    return drawn


def plot_track(directory, header, rows, sweeps, titled=True):
    """Draws the plots over the stream into directory from results_track.csv's header and rows;
    returns the paths of the images. Raises PlotError."""
    import figures

    os.makedirs(directory, exist_ok=True)
    frame = table(header, rows)
    x, others = axes_of(sweeps)
    series = ((x,) if x else ()) + others  # every setting tracked is a series of its own
    drawn = []
    for measure in ("precision", "recall", "bounds_hold"):
        drawn += save(figures.track_per_size(frame, measure, series, titled), directory,
                      "track_" + measure)
    drawn += save(figures.track_memory(frame, series, titled), directory, "track_memory")
    drawn += save(figures.track_cpu(frame, series, titled), directory, "track_cpu")
    return drawn
