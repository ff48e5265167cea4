"""The figure kinds of a sweep, drawn with matplotlib from tidy tables.

Each kind is one function that takes a pandas DataFrame (the rows of results.csv or of
results_track.csv, numbers as numbers) and returns a matplotlib Figure; plots.py saves it. The
style is set once, here (STYLE); no function sets its own.

What every figure keeps to:
- one shared legend, outside the panels (to the right of the first row), and none when there is
  one series only;
- series told apart by colour, marker and, past the palette's eight colours, dash pattern:
  series_style(i) differs for every i below 32;
- the panels of one measure share their y range (and their x range);
- an x axis of words (the setting, the data set) is drawn as points at 0, 1, ... under the words,
  never joined by lines; an axis of whole numbers has its ticks on whole numbers;
- no point where nothing was answered (answers 0): a share of nothing is no figure, so the
  window of one bucket, which answers nothing, leaves a gap and a note, not a recall of 0;
- the title names the data set (when it is one) and what stays fixed.
"""

import math

import matplotlib
from matplotlib import ticker
# Figures made directly, not through pyplot: no display and no global figure state, so that the
# functions serve a notebook as well as the runner's threads.
from matplotlib.figure import Figure

STYLE = {
    "font.size": 9,
    "axes.titlesize": 9,
    "axes.labelsize": 9,
    "figure.titlesize": 10,
    "legend.fontsize": 8,
    "legend.frameon": False,
    "axes.grid": True,
    "grid.alpha": 0.35,
    "grid.linewidth": 0.6,
    "axes.spines.top": False,
    "axes.spines.right": False,
    "lines.linewidth": 1.4,
    "lines.markersize": 5,
    "errorbar.capsize": 2.5,
    "savefig.dpi": 150,
    "pdf.fonttype": 42,  # text stays text in the PDF
    "svg.fonttype": "none",
}
matplotlib.rcParams.update(STYLE)

# Eight colours that stay apart in print (the first eight of matplotlib's tab10).
PALETTE = ("#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b", "#e377c2",
           "#7f7f7f")
MARKERS = ("o", "s", "D", "^", "v", "P", "X", "*", "<", ">")
DASHES = ("-", "--", ":", "-.")

AXIS_LABELS = {
    "N": "N (itemsets wanted per size)",
    "epsilon": "epsilon (error parameter of the bounds)",
    "noOfBucket": "noOfBucket (buckets in the window)",
    "bucketSize": "bucketSize (transactions per bucket)",
    "curBucketNo": "curBucketNo (last bucket processed)",
    "expectedK": "expectedK (largest itemset size)",
    "setting": "setting (the rules of the run)",
    "dataset": "data set",
    "bucket": "bucket (the last bucket of the window)",
}
# Columns whose values are words: points under their names, no lines between them.
CATEGORICAL = ("setting", "dataset")
# Columns of whole numbers: ticks on whole numbers.
WHOLE = ("N", "noOfBucket", "bucketSize", "curBucketNo", "expectedK", "bucket")
# Parameters a title may name as fixed, in the order of a configuration.
PARAMETERS = ("N", "epsilon", "noOfBucket", "bucketSize", "curBucketNo", "expectedK")
# The ticks stand at the data's values up to this many of them.
MAX_LISTED_TICKS = 12
# Per-size measures: (title, y label, column, whether the column is a share in [0, 1]).
MEASURES = {
    "precision": ("precision per size", "precision (answers in the exact top K)", "precision",
                  True),
    "recall": ("recall per size", "recall (exact top K answered)", "recall", True),
    "bounds_hold": ("answers whose bounds hold", "share with min <= support <= max",
                    "within_bounds_share", True),
    "bound_width": ("mean bound width", "mean max - min (transactions)", "mean_width", False),
}


def series_style(index):
    """Colour, marker and dash pattern of series index: the colour cycles through the eight of
    the palette, the marker through ten, and each round of eight colours takes the next dash.
    Every other series has hollow markers, so that a point hidden under another's still shows."""
    colour = PALETTE[index % len(PALETTE)]
    return {"color": colour, "marker": MARKERS[index % len(MARKERS)],
            "linestyle": DASHES[(index // len(PALETTE)) % len(DASHES)],
            "markerfacecolor": "none" if index % 2 else colour}


def series_label(values, names):
    """A series' name in the legend: "N=10, legacy" (the setting and the data set by their
    words alone)."""
    parts = []
    for name, value in zip(names, values):
        parts.append(str(value) if name in CATEGORICAL else "%s=%s" % (name, _text(value)))
    return ", ".join(parts)


def _text(value):
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value)


def _series(frame, names):
    """[(label, rows)] in the order the rows come (the grid's order)."""
    if not names:
        return [("", frame)]
    groups = []
    by = list(names) if len(names) > 1 else names[0]
    for key, rows in frame.groupby(by, sort=False):
        key = key if isinstance(key, tuple) else (key,)
        groups.append((series_label(key, names), rows))
    return groups


def _title(frame, what, varying, titled):
    """"DATA: WHAT" over the parameters that stay fixed ("N=10, epsilon=0.5, ..., sound"); the
    data set is named only when every row has the same one, and a parameter that differs without
    being an axis (curBucketNo of each file in a data sweep) is said to be per data set."""
    if not titled:
        return None
    fixed = []
    for name in PARAMETERS + ("setting",):
        if name in varying or name not in frame:
            continue
        values = frame[name].dropna().unique()
        if len(values) == 1:
            fixed.append(str(values[0]) if name == "setting" else "%s=%s" % (name,
                                                                             _text(values[0])))
        elif len(values) > 1:
            fixed.append("%s per data set" % name)
    datasets = frame["dataset"].dropna().unique() if "dataset" in frame else []
    head = "%s: %s" % (datasets[0], what) if len(datasets) == 1 and "dataset" not in varying \
        else what
    return head + ("\n" + ", ".join(fixed) if fixed else "")


def _panels(count, width=3.3, height=2.6):
    """A figure of count panels sharing both axes: up to three a row (two rows of two for four);
    returns (figure, the panels in order). Unused slots are removed; a panel with no panel below
    it keeps its x tick labels."""
    columns = 2 if count == 4 else min(count, 3)
    rows = math.ceil(count / columns)
    figure = Figure(figsize=(width * columns + 2.2, height * rows + 1.0), layout="constrained")
    grid = figure.subplots(rows, columns, sharex=True, sharey=True, squeeze=False)
    panels = [grid[r][c] for r in range(rows) for c in range(columns)]
    for slot in panels[count:]:
        slot.remove()
    for index, panel in enumerate(panels[:count]):
        if index + columns >= count:
            panel.xaxis.set_tick_params(labelbottom=True)
    return figure, panels[:count]


def _words(frame, x):
    """The words of an axis of words in the order the rows first name them, or None."""
    return list(dict.fromkeys(frame[x])) if x in CATEGORICAL else None


def _x_positions(rows, x, words):
    """The x of every row: its value, or for words its place among words (those of the whole
    table, so that a series without one of them keeps the others in place)."""
    if words is not None:
        return rows[x].map({w: i for i, w in enumerate(words)}).astype(float)
    return rows[x].astype(float)


def _x_axis(figure, panels, frame, x, words):
    """The x label once under the panels, and the ticks: the words under their points, whole
    numbers at the data (or on a whole step) for whole-number columns."""
    figure.supxlabel(AXIS_LABELS.get(x, x))
    axis = panels[0].xaxis  # shared by every panel
    if words is not None:
        axis.set_major_locator(ticker.FixedLocator(range(len(words))))
        axis.set_major_formatter(ticker.FixedFormatter(words))
        panels[0].set_xlim(-0.5, len(words) - 0.5)
        for panel in panels:
            panel.grid(False, axis="x")
        return
    # The range of every setting run, those without a point included, so that a gap shows.
    low, high = float(frame[x].min()), float(frame[x].max())
    pad = (high - low) * 0.04 if high > low else 0.5
    panels[0].set_xlim(low - pad, high + pad)
    if x in WHOLE:
        values = sorted(set(frame[x].dropna().astype(int)))
        if len(values) <= MAX_LISTED_TICKS:
            axis.set_major_locator(ticker.FixedLocator(values))
        else:
            axis.set_major_locator(ticker.MaxNLocator(nbins=10, integer=True))
        axis.set_major_formatter(ticker.FormatStrFormatter("%d"))


def _y_axis(figure, panels, ylabel, share):
    """One y label for the panels; a share axis runs 0 .. 1 (a little over), another from 0."""
    figure.supylabel(ylabel)
    if share:
        panels[0].set_ylim(0.0, 1.05)
    else:
        panels[0].set_ylim(bottom=0.0)


def _dodge(index, count, words):
    """Where series index stands beside its word, so that points of several series do not hide
    each other: spread over a third of the gap between words."""
    if words is None or count < 2:
        return 0.0
    return (index - (count - 1) / 2) * min(0.12, 0.33 / count)


def _plot(panel, xs, ys, style, label, words, spread=None):
    """One series: a line through the points, or points alone on an axis of words; spread
    (lows, highs) adds bars from the minimum to the maximum."""
    kwargs = dict(style)
    if words is not None:
        kwargs["linestyle"] = "none"
    if spread is None:
        return panel.plot(xs, ys, label=label, **kwargs)[0]
    lows, highs = spread
    bars = [[max(0.0, y - low) for y, low in zip(ys, lows)],
            [max(0.0, high - y) for y, high in zip(ys, highs)]]
    return panel.errorbar(xs, ys, yerr=bars, label=label, **kwargs)


def _legend(figure, panels, handles, labels):
    """One legend for the figure, to the right of the panels' first row; none for one series."""
    if len(handles) < 2:
        return None
    rows = max(8, int(figure.get_figheight() / 0.19))
    first_row_last = panels[0]
    for panel in panels[1:]:
        if panel.get_subplotspec().rowspan.start == 0:
            first_row_last = panel
    return first_row_last.legend(handles, labels, loc="upper left", bbox_to_anchor=(1.03, 1.0),
                                 borderaxespad=0.0, ncol=math.ceil(len(handles) / rows))


def _finish(figure, panels, handles, labels, title):
    """The shared legend, and the title when there is one."""
    _legend(figure, panels, handles, labels)
    if title:
        figure.suptitle(title)


def _answered(rows, column):
    """The column's values, missing where the row has no answers (nothing to take a share of)."""
    values = rows[column].astype(float)
    if "answers" in rows:
        values = values.where(rows["answers"] > 0)
    return values


def per_size(frame, measure, x, series=(), titled=True):
    """A measure of MEASURES per itemset size against x: a panel per size, a series per
    combination of the series columns' values. frame: results.csv's rows of completed settings."""
    what, ylabel, column, share = MEASURES[measure]
    sizes = sorted(frame["size"].dropna().astype(int).unique())
    words = _words(frame, x)
    figure, panels = _panels(len(sizes))
    groups = _series(frame, series)
    order = {label: index for index, (label, _) in enumerate(groups)}
    handles = {}
    for panel, size in zip(panels, sizes):
        rows_of_size = frame[frame["size"] == size]
        nothing = []
        for label, rows in _series(rows_of_size, series):
            index = order[label]
            xs = _x_positions(rows, x, words)
            ys = _answered(rows, column)
            nothing += [v for v, y in zip(rows[x], ys) if y != y]  # NaN: nothing answered
            handles[label] = _plot(panel, xs + _dodge(index, len(groups), words), ys,
                                   series_style(index), label, words)
        panel.set_title("size %d" % size)
        if nothing:
            panel.text(0.02, 0.03, "no answers at %s=%s" % (
                x, ", ".join(dict.fromkeys(_text(v) for v in nothing))),
                transform=panel.transAxes, fontsize=7, color="0.35")
    _x_axis(figure, panels, frame, x, words)
    _y_axis(figure, panels, ylabel, share)
    _finish(figure, panels, [handles[label] for label, _ in groups], [label for label, _ in groups],
            _title(frame, what, (x,) + tuple(series), titled))
    return figure


def cpu(frame, x, series=(), titled=True):
    """CPU seconds against x, two panels sharing their y range: the stream method's time per new
    bucket, and one exact run over the same window. Medians, with bars from the minimum to the
    maximum when settings ran more than once. frame: results.csv's rows (one per setting used)."""
    frame = frame.drop_duplicates(subset=["run_dir"]) if "run_dir" in frame else frame
    words = _words(frame, x)
    figure, panels = _panels(2)
    repeats = int(frame["repeats"].max()) if "repeats" in frame else 1
    groups = _series(frame, series)
    handles = []
    for panel, (figure_name, what) in zip(panels, (
            ("stream_cpu_per_bucket", "stream: its CPU time / buckets taken in"),
            ("exact_cpu", "exact: one run over the window"))):
        for index, (label, rows) in enumerate(groups):
            xs = _x_positions(rows, x, words)
            ys = rows[figure_name + "_median"].astype(float)
            spread = None
            if repeats > 1:
                spread = (rows[figure_name + "_min"].astype(float),
                          rows[figure_name + "_max"].astype(float))
            line = _plot(panel, xs + _dodge(index, len(groups), words), ys,
                         series_style(index), label, words, spread)
            if panel is panels[0]:
                handles.append(line)
        panel.set_title(what)
    _x_axis(figure, panels, frame, x, words)
    figure.supylabel("CPU seconds (user + system)")
    panels[0].set_ylim(bottom=0.0)
    runs = "median of %d runs, bars min..max" % repeats if repeats > 1 else "one run"
    title = _title(frame, "CPU time per new bucket, the stream against an exact run (%s)" % runs,
                   (x,) + tuple(series), titled)
    _finish(figure, panels, handles, [label for label, _ in groups], title)
    return figure


def memory(frame, x, series=(), titled=True):
    """The records the window holds at the end against x, a series per combination of the
    series columns. frame: results.csv's rows (one per setting used)."""
    frame = frame.drop_duplicates(subset=["run_dir"]) if "run_dir" in frame else frame
    words = _words(frame, x)
    figure, panels = _panels(1, width=4.5)
    groups = _series(frame, series)
    handles = []
    for index, (label, rows) in enumerate(groups):
        xs = _x_positions(rows, x, words)
        handles.append(_plot(panels[0], xs + _dodge(index, len(groups), words),
                             rows["memory_usage"].astype(float), series_style(index), label,
                             words))
    _x_axis(figure, panels, frame, x, words)
    panels[0].set_ylabel("records held in the window (Memory Usage)")
    panels[0].set_ylim(bottom=0.0)
    _finish(figure, panels, handles, [label for label, _ in groups],
            _title(frame, "memory of the window", (x,) + tuple(series), titled))
    return figure


def track_per_size(frame, measure, series=(), titled=True):
    """A measure of MEASURES per size over the stream: a panel per size, the bucket on the x
    axis, a series per tracked setting. frame: results_track.csv's rows."""
    what, ylabel, column, share = MEASURES[measure]
    sizes = sorted(frame["size"].astype(int).unique())
    figure, panels = _panels(len(sizes))
    groups = _series(frame, series)
    order = {label: index for index, (label, _) in enumerate(groups)}
    handles = {}
    for panel, size in zip(panels, sizes):
        for label, rows in _series(frame[frame["size"] == size], series):
            handles[label] = _plot(panel, rows["bucket"].astype(float), _answered(rows, column),
                                   series_style(order[label]), label, None)
        panel.set_title("size %d" % size)
    _x_axis(figure, panels, frame, "bucket", None)
    _y_axis(figure, panels, ylabel, share)
    _finish(figure, panels, [handles[label] for label, _ in groups], [label for label, _ in groups],
            _title(frame, what + " over the stream", ("bucket",) + tuple(series), titled))
    return figure


def _per_bucket(frame):
    """One row per tracked setting and bucket (the bucket's figures repeat on every size)."""
    keys = [c for c in ("run_dir", "bucket") if c in frame]
    return frame.drop_duplicates(subset=keys)


def track_memory(frame, series=(), titled=True):
    """The records the window holds after every bucket, a series per tracked setting."""
    frame = _per_bucket(frame)
    figure, panels = _panels(1, width=4.5)
    groups = _series(frame, series)
    handles = [_plot(panels[0], rows["bucket"].astype(float), rows["records"].astype(float),
                     series_style(index), label, None)
               for index, (label, rows) in enumerate(groups)]
    _x_axis(figure, panels, frame, "bucket", None)
    panels[0].set_ylabel("records held in the window")
    panels[0].set_ylim(bottom=0.0)
    _finish(figure, panels, handles, [label for label, _ in groups],
            _title(frame, "records in the window over the stream", ("bucket",) + tuple(series),
                   titled))
    return figure


def track_cpu(frame, series=(), titled=True):
    """CPU seconds per bucket over the stream, two panels sharing their y range: the stream
    method (mining the bucket and answering over the window) and the exact top K recomputed over
    the same window; a series per tracked setting."""
    frame = _per_bucket(frame)
    figure, panels = _panels(2)
    groups = _series(frame, series)
    handles = []
    for panel, (column, what) in zip(panels, (
            ("stream_cpu", "stream: mining the bucket and answering"),
            ("exact_cpu", "exact: the top K over the same window"))):
        for index, (label, rows) in enumerate(groups):
            line = _plot(panel, rows["bucket"].astype(float), rows[column].astype(float),
                         series_style(index), label, None)
            if panel is panels[0]:
                handles.append(line)
        panel.set_title(what)
    _x_axis(figure, panels, frame, "bucket", None)
    figure.supylabel("CPU seconds (user + system)")
    panels[0].set_ylim(bottom=0.0)
    _finish(figure, panels, handles, [label for label, _ in groups],
            _title(frame, "CPU time per bucket over the stream", ("bucket",) + tuple(series),
                   titled))
    return figure
