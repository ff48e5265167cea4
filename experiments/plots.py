"""The plots of a grid sweep, drawn by gnuplot as PNG, SVG and PDF.

Every plot has the swept parameter on its x axis (the first numeric sweep with more than one
value, else the first sweep of words, setting or data, with more than one), its range the data's
and, for a whole-number parameter, its ticks on whole numbers (for words, one tick per word); each
combination of the other swept parameters' values is a series of its own (told apart by the dash
pattern), and per-size plots give every size its colour and point shape, or a panel of its own
when one panel would hold more than MAX_SERIES lines. Titles name the dataset and the parameters
that stay fixed (titles False leaves them out, for figures whose caption says it). A grid of one
setting has no x axis to speak of: its figures go to one table, summary.tsv, instead. The plots
over the stream of tracked runs (plot_track) have the bucket on their x axis and a series per
setting. Each plot's data file (with a header line naming its columns) and gnuplot script stay
beside it (NAME.dat, NAME.gp), so that it can be restyled and redrawn with `gnuplot NAME.gp`.
"""

import math
import os
import re
import shutil
import subprocess

import config_file
import files
import sweep

INSTALL_HINT = "apt-get install -y gnuplot-nox"

AXIS_LABELS = {
    "N": "N (itemsets wanted per size)",
    "epsilon": "epsilon (error parameter of the bounds)",
    "noOfBucket": "noOfBucket (buckets in the window)",
    "bucketSize": "bucketSize (transactions per bucket)",
    "curBucketNo": "curBucketNo (last bucket processed)",
    "expectedK": "expectedK (largest itemset size)",
    "setting": "setting (the rules of the run)",
    "data": "transaction file",
    "bucket": "bucket (the last bucket of the window)",
}
# Axes whose values are words: plotted at 1, 2, ... in the order given, labelled with the words.
CATEGORICAL = (config_file.SETTING_AXIS, config_file.DATA_AXIS)
# Axes of whole numbers only: their ticks stand on whole numbers.
WHOLE_PARAMETERS = ("N", "noOfBucket", "bucketSize", "curBucketNo", "expectedK", "bucket")
# More lines than this in one panel, and the per-size plots get a panel per size.
MAX_SERIES = 6
# Explicit ticks at the data's values up to this many of them; an even whole step beyond.
MAX_LISTED_TICKS = 12
# A panel's height in a multiplot of more than one row, as a share of a single plot's height.
ROW_HEIGHT = 420 / 650


class PlotError(Exception):
    """gnuplot could not draw a plot; the text says why."""


def find_gnuplot(explicit=None):
    """Path of the gnuplot executable to use, or None when there is none."""
    if explicit:
        return explicit if os.access(explicit, os.X_OK) and os.path.isfile(explicit) else None
    return shutil.which("gnuplot")


def _has_terminal(gnuplot, name):
    probe = subprocess.run([gnuplot, "-e", "set terminal %s" % name], stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return probe.returncode == 0


def terminals(gnuplot):
    """[(extension, terminal command)]: PNG (pngcairo draws smoother lines; the plain png
    terminal is the fallback of older builds), SVG, and PDF where gnuplot has pdfcairo."""
    png = "pngcairo" if _has_terminal(gnuplot, "pngcairo") else "png"
    found = [(".png", "set terminal %s size 1000,650 noenhanced" % png),
             (".svg", "set terminal svg size 1000,650 noenhanced")]
    if _has_terminal(gnuplot, "pdfcairo"):
        found.append((".pdf", "set terminal pdfcairo size 7in,4.55in noenhanced"))
    return found


def _quote(text):
    """text as a gnuplot string; a line break in it stays one."""
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
    return '"' + escaped + '"'


def number(value):
    """A figure as a data file holds it: six significant digits, no float noise."""
    return "%.6g" % value


def x_axis(name, xs, words=None):
    """The gnuplot lines of the x axis: its label, its range at the data, and its ticks. words,
    for an axis of CATEGORICAL values, are the labels of the points at 1, 2, ..."""
    if words:
        return ["set xlabel %s" % _quote(AXIS_LABELS[name]),
                "set xrange [0.5:%s]" % number(len(words) + 0.5),
                "set xtics (%s)" % ", ".join("%s %d" % (_quote(word), i)
                                              for i, word in enumerate(words, 1)),
                "unset mxtics"]
    low, high = min(xs), max(xs)
    if low == high:
        low, high = low - 1, high + 1
    lines = ["set xlabel %s" % _quote(AXIS_LABELS[name]),
             "set xrange [%s:%s]" % (number(low), number(high))]
    if name in WHOLE_PARAMETERS:
        values = sorted(set(xs))
        if len(values) <= MAX_LISTED_TICKS:
            lines.append("set xtics (%s)" % ", ".join("%d" % v for v in values))
        else:
            step = max(1, math.ceil((high - low) / 10))
            lines.append("set xtics %d" % step)
        lines.append('set format x "%.0f"')
        lines.append("unset mxtics")
    return lines


def _sized(terminal, rows):
    """A terminal command for a multiplot of rows rows: each row ROW_HEIGHT of a plot's height."""
    if rows < 2:
        return terminal

    def taller(match):
        height = float(match.group(2)) * ROW_HEIGHT * rows
        return "size %s,%s%s" % (match.group(1), number(round(height, 2)), match.group(3))

    return re.sub(r"size ([^,]+),([0-9.]+)([a-z]*)", taller, terminal, count=1)


def _draw(gnuplot, directory, name, title, x_lines, ylabel, panels, outputs, yrange="[0:*]",
          columns=3):
    """Writes NAME.gp and runs it. panels is [(panel title or "", plot command)]: one panel, or
    one per entry in a multiplot of at most columns columns. Returns the images."""
    body = list(x_lines) + [
        "set ylabel %s" % _quote(ylabel),
        "set yrange %s" % yrange,
        "set offsets 0, 0, graph 0.02, 0",
        "set grid",
        "set key below",
    ]
    rows = 1
    if len(panels) == 1:
        body.append("set title %s" % _quote(title) if title else "unset title")
        body.append(panels[0][1])
    else:
        columns = min(columns, len(panels))
        rows = math.ceil(len(panels) / columns)
        body.append("set multiplot layout %d,%d%s" % (
            rows, columns, " title %s" % _quote(title) if title else ""))
        for panel_title, plot in panels:
            body.append("set title %s" % _quote(panel_title))
            body.append(plot)
        body.append("unset multiplot")
    script = []
    for extension, terminal in outputs:
        script += ([_sized(terminal, rows), "set output %s" % _quote(name + extension)] + body
                   + ["unset output"])
    return _run_script(gnuplot, directory, name, "\n".join(script) + "\n",
                       [extension for extension, _ in outputs])


def _run_script(gnuplot, directory, name, script, extensions):
    """Writes NAME.gp and draws it. gnuplot writes each image under a temporary name beside it,
    which replaces the image only once all of them are whole (files.py)."""
    images = [os.path.join(directory, name + ext) for ext in extensions]
    made = []
    try:
        for image in images:
            made.append(files.temporary_beside(image))
    except files.FileError as e:
        for temporary, _ in made:
            files.remove_quietly(temporary)
        raise PlotError(str(e))
    try:
        files.write_text(os.path.join(directory, name + ".gp"), script)
        drawing = script
        for ext, (temporary, _) in zip(extensions, made):
            drawing = drawing.replace("set output %s" % _quote(name + ext),
                                      "set output %s" % _quote(os.path.basename(temporary)))
        done = subprocess.run([gnuplot, "-"], cwd=directory, input=drawing,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              universal_newlines=True)
        if done.returncode != 0 or not all(os.path.getsize(t) for t, _ in made):
            why = (done.stderr.strip().splitlines() or ["no image written"])[-1]
            raise PlotError("gnuplot failed on %s.gp: %s" % (name, why))
        for image, (temporary, target) in zip(images, made):
            files.put_in_place(temporary, target, image)
    except files.FileError as e:
        raise PlotError(str(e))
    finally:
        for temporary, _ in made:
            files.remove_quietly(temporary)
    return images


def _figure(text):
    return float(text) if text != "" else None


def _write_blocks(directory, name, blocks):
    """NAME.dat: blocks [(header, lines)], each under its header line, two blank lines apart
    (gnuplot's index)."""
    files.write_text(os.path.join(directory, name + ".dat"),
                     "\n\n\n".join("# " + header + "\n" + ("\n".join(lines) or "nan nan")
                                  for header, lines in blocks) + "\n")


def write_summary(path, x_name, settings, repeats):
    """The table of a grid of one setting: a row per size with its figures."""
    columns = ["size", "precision", "recall", "within_bounds_share", "mean_width",
               "stream_cpu_per_bucket_median", "exact_cpu_median", "memory_usage"]
    lines = ["\t".join(columns)]
    for _, result in settings:
        s = sweep.spread(result["times"])
        for a in result["accuracy"]:
            answers = int(a["answers"])
            share = "%.4f" % (int(a["within_bounds"]) / answers) if answers else ""
            lines.append("\t".join([a["size"], a["precision"], a["recall"], share, a["mean_width"],
                                    number(s["stream_cpu_per_bucket_median"]),
                                    number(s["exact_cpu_median"]),
                                    str(result["memory_usage"])]))
    files.write_text(path, "\n".join(lines) + "\n")
    return [path]


def plot_grid(gnuplot, directory, dataset, base, sweeps, settings, titles=True):
    """Draws the plots of a grid into directory; returns the paths of the images (or of the
    table of a grid of one setting).

    base is the base configuration, sweeps [(name, values), ...], settings a list of
    (setting, result) for the settings that completed, setting [(name, value), ...] and result a
    dict with "accuracy" (rows of accuracy.tsv), "times" (time figures per repeat) and
    "memory_usage". titles False leaves the titles out. Raises PlotError when gnuplot fails.
    """
    os.makedirs(directory, exist_ok=True)
    # The x axis: the first numeric sweep with more than one value, else the first such sweep.
    x_name = next((n for n, v in sweeps if len(v) > 1 and n not in CATEGORICAL),
                  next((n for n, v in sweeps if len(v) > 1), sweeps[0][0]))
    x_values = dict(sweeps)[x_name]
    repeats = max(len(r["times"]) for _, r in settings)
    if len({dict(s)[x_name] for s, _ in settings}) < 2:
        return write_summary(os.path.join(directory, "summary.tsv"), x_name, settings, repeats)
    others = [n for n, _ in sweeps if n != x_name]
    swept = {n for n, _ in sweeps}
    fixed = _fixed(base, swept)
    words = ([sweep.value_label(x_name, v) for v in x_values] if x_name in CATEGORICAL
             else None)
    # The x column in the data files; for words, which word stands at which number.
    x_column = x_name if words is None else "%s[%s]" % (
        x_name, ",".join("%d=%s" % (i, w) for i, w in enumerate(words, 1)))

    def x_of(value):
        return float(x_values.index(value) + 1) if x_name in CATEGORICAL else float(value)

    def title_of(what, note=""):
        if not titles:
            return ""
        return "%s: %s\n%s%s" % (dataset, what, ", ".join(fixed), "\n" + note if note else "")

    # Series: one per combination of the other swept parameters, in grid order.
    series = {}
    for setting, result in settings:
        values = dict(setting)
        key = ",".join("%s=%s" % (n, sweep.value_label(n, values[n])) for n in others)
        series.setdefault(key, []).append((x_of(values[x_name]), result))
    for points in series.values():
        points.sort(key=lambda p: p[0])
    xs = [x for points in series.values() for x, _ in points]
    x_lines = x_axis(x_name, xs, words)
    sizes = sorted({int(a["size"]) for _, r in settings for a in r["accuracy"]})
    outputs = terminals(gnuplot)
    images = []

    def label(key, what):
        return what if not key else "%s, %s" % (what, key)

    def per_size(name, what, ylabel, value, yrange):
        apart = len(series) * len(sizes) > MAX_SERIES and len(sizes) > 1
        blocks, panels = [], []
        for size in sizes:
            plots = []
            for dash, (key, points) in enumerate(series.items(), 1):
                lines = []
                for x, result in points:
                    row = next((a for a in result["accuracy"] if int(a["size"]) == size), None)
                    y = value(row) if row else None
                    if y is not None:
                        lines.append("%s %s" % (number(x), number(y)))
                colour = dash if apart else size
                # In a panel of its own, the size is the panel's title.
                line_title = (key or what) if apart else label(key, "size %d" % size)
                plots.append("'%s.dat' index %d using 1:2 with linespoints lc %d pt %d dt %d lw 2 "
                             "title %s" % (name, len(blocks), colour, colour, dash,
                                           _quote(line_title)))
                blocks.append(("%s %s (size %d%s)" % (x_column, name, size,
                                                      ", " + key if key else ""), lines))
            panels.append(("size %d" % size, plots))
        _write_blocks(directory, name, blocks)
        if apart:
            drawn = [(t, "plot " + ", ".join(p)) for t, p in panels]
        else:
            drawn = [("", "plot " + ", ".join(p for _, ps in panels for p in ps))]
        images.extend(_draw(gnuplot, directory, name, title_of(what), x_lines, ylabel, drawn,
                            outputs, yrange))

    def ratio(counted, whole):
        return lambda a: (int(a[counted]) / int(a[whole])) if int(a[whole]) else None

    per_size("precision", "precision per size", "precision (share of answers in the exact top K)",
             lambda a: _figure(a["precision"]), "[0:1.05]")
    per_size("recall", "recall per size", "recall (share of the exact top K answered)",
             lambda a: _figure(a["recall"]), "[0:1.05]")
    per_size("bounds_hold", "answers whose bounds hold",
             "share of answers with min <= support <= max", ratio("within_bounds", "answers"),
             "[0:1.05]")
    per_size("bound_width", "mean bound width", "mean max - min (transactions)",
             lambda a: _figure(a["mean_width"]), "[0:*]")

    # CPU: medians with min .. max bars when there are repeats.
    blocks, plots = [], []
    for dash, (key, points) in enumerate(series.items(), 1):
        for colour, (figure, what) in enumerate(
                (("stream_cpu_per_bucket", "stream, per bucket"),
                 ("exact_cpu", "exact run over the window")), 1):
            lines = []
            for x, result in points:
                s = sweep.spread(result["times"])
                lines.append(" ".join(number(v) for v in (x, s[figure + "_median"],
                                                          s[figure + "_min"], s[figure + "_max"])))
            style = "yerrorlines" if repeats > 1 else "linespoints"
            using = "1:2:3:4" if repeats > 1 else "1:2"
            plots.append("'cpu.dat' index %d using %s with %s lc %d pt %d dt %d lw 2 title %s"
                         % (len(blocks), using, style, colour, colour, dash,
                            _quote(label(key, what))))
            blocks.append(("%s %s_median %s_min %s_max%s" % (x_column, figure, figure, figure,
                                                             " (" + key + ")" if key else ""),
                           lines))
    _write_blocks(directory, "cpu", blocks)
    runs = ("median of %d runs, bars min..max" % repeats) if repeats > 1 else "one run"
    images.extend(_draw(
        gnuplot, directory, "cpu",
        title_of("CPU time per new bucket: the stream against an exact run over the same window",
                 "stream: its CPU time / buckets taken in; exact: one run over the window "
                 "it answers for\n" + runs),
        x_lines, "CPU seconds (user + system)", [("", "plot " + ", ".join(plots))], outputs))

    blocks, plots = [], []
    for dash, (key, points) in enumerate(series.items(), 1):
        blocks.append(("%s memory_usage%s" % (x_column, " (" + key + ")" if key else ""),
                       ["%s %d" % (number(x), int(r["memory_usage"])) for x, r in points]))
        plots.append("'memory.dat' index %d using 1:2 with linespoints lc 1 pt 7 dt %d lw 2 "
                     "title %s" % (len(blocks) - 1, dash, _quote(label(key, "memory"))))
    _write_blocks(directory, "memory", blocks)
    images.extend(_draw(gnuplot, directory, "memory", title_of("memory of the window"), x_lines,
                        "records held in the window (Memory Usage)",
                        [("", "plot " + ", ".join(plots))], outputs))
    return images


def _fixed(base, swept):
    """The parameters that stay fixed, for the titles."""
    fixed = ["%s=%s" % (p, base[p]) for p in config_file.SWEEPABLE if p not in swept]
    if config_file.SETTING_AXIS not in swept:
        fixed.append(base.get(config_file.SETTING) or "sound")
    return fixed


def plot_track(gnuplot, directory, dataset, base, sweeps, tracked, titles=True):
    """Draws the plots over the stream of tracked runs; returns the paths of the images.

    tracked: sweep.TrackedSetting per setting that was tracked. The x axis is the bucket number;
    every setting is a series. The per-size measures get one panel per size. titles False leaves
    the titles out. Raises PlotError.
    """
    os.makedirs(directory, exist_ok=True)
    swept = {n for n, _ in sweeps}
    fixed = _fixed(base, swept)
    if config_file.DATA_AXIS in swept:
        dataset = "+".join(sorted({t.dataset for t in tracked}))
    outputs = terminals(gnuplot)
    buckets = [int(r["bucket"]) for t in tracked for r in t.rows]
    x_lines = x_axis("bucket", buckets or [0])
    images = []
    sizes = sorted({int(r["size"]) for t in tracked for r in t.rows})

    def title_of(what, note=""):
        if not titles:
            return ""
        return "%s: %s over the stream\n%s%s" % (dataset, what, ", ".join(fixed),
                                                  "\n" + note if note else "")

    def key_of(t):
        return sweep.setting_label(t.setting) or "run"

    def per_size(name, what, ylabel, value):
        blocks, panels = [], []
        for size in sizes:
            plots = []
            for colour, t in enumerate(tracked, 1):
                lines = []
                for r in t.rows:
                    if int(r["size"]) != size:
                        continue
                    y = value(r)
                    if y is not None:
                        lines.append("%s %s" % (r["bucket"], number(y)))
                plots.append("'%s.dat' index %d using 1:2 with linespoints lc %d pt %d lw 2 "
                             "title %s" % (name, len(blocks), colour, colour, _quote(key_of(t))))
                blocks.append(("bucket %s (size %d, %s)" % (name, size, key_of(t)), lines))
            panels.append(("size %d" % size, "plot " + ", ".join(plots)))
        _write_blocks(directory, name, blocks)
        images.extend(_draw(gnuplot, directory, name, title_of(what), x_lines, ylabel, panels,
                            outputs, "[0:1.05]", columns=2))

    def ratio(counted, whole):
        return lambda r: (int(r[counted]) / int(r[whole])) if int(r[whole]) else None

    per_size("track_precision", "precision per size", "precision",
             lambda r: _figure(r["precision"]))
    per_size("track_recall", "recall per size", "recall", lambda r: _figure(r["recall"]))
    per_size("track_bounds_hold", "answers whose bounds hold per size",
             "bounds hold (share of answers)", ratio("within_bounds", "answers"))

    def per_bucket(t):
        seen, rows = set(), []
        for r in t.rows:
            if r["bucket"] not in seen:
                seen.add(r["bucket"])
                rows.append(r)
        return rows

    blocks, plots = [], []
    for colour, t in enumerate(tracked, 1):
        blocks.append(("bucket records (%s)" % key_of(t),
                       ["%s %s" % (r["bucket"], r["records"]) for r in per_bucket(t)]))
        plots.append("'track_memory.dat' index %d using 1:2 with linespoints lc %d pt 7 lw 2 "
                     "title %s" % (len(blocks) - 1, colour, _quote(key_of(t))))
    _write_blocks(directory, "track_memory", blocks)
    images.extend(_draw(gnuplot, directory, "track_memory", title_of("records in the window"),
                        x_lines, "records held in the window", [("", "plot " + ", ".join(plots))],
                        outputs))

    blocks, plots = [], []
    for colour, t in enumerate(tracked, 1):
        for dash, (what, column, value) in enumerate((
                ("stream", "stream_cpu", lambda r: float(r["bucket_cpu"]) + float(r["answer_cpu"])),
                ("exact over the window", "exact_cpu", lambda r: float(r["exact_cpu"]))), 1):
            blocks.append(("bucket %s (%s)" % (column, key_of(t)),
                           ["%s %s" % (r["bucket"], number(value(r))) for r in per_bucket(t)]))
            plots.append("'track_cpu.dat' index %d using 1:2 with linespoints lc %d pt %d dt %d "
                         "lw 2 title %s" % (len(blocks) - 1, colour, dash, dash,
                                            _quote("%s, %s" % (what, key_of(t)))))
    _write_blocks(directory, "track_cpu", blocks)
    images.extend(_draw(
        gnuplot, directory, "track_cpu",
        title_of("CPU time per bucket: the stream against exact recomputation",
                 "stream: mining the bucket and answering over the window; exact: the exact top K "
                 "over the same window"),
        x_lines, "CPU seconds (user + system)", [("", "plot " + ", ".join(plots))], outputs))
    return images
