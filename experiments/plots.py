"""The plots of a grid sweep, drawn by gnuplot as PNG and SVG.

Every plot has the swept parameter on its x axis (the first sweep with more than one value); each
combination of the other swept parameters' values is a series of its own (told apart by the dash
pattern), and per-size plots give every size its colour and point shape. Titles name the dataset
and the parameters that stay fixed. Each plot's data file and gnuplot script stay beside it
(NAME.dat, NAME.gp), so it can be restyled and redrawn with `gnuplot NAME.gp`.
"""

import os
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
}
# Axes whose values are words: plotted at 1, 2, ... in the order given, labelled with the words.
CATEGORICAL = (config_file.SETTING_AXIS, config_file.DATA_AXIS)


class PlotError(Exception):
    """gnuplot could not draw a plot; the text says why."""


def find_gnuplot(explicit=None):
    """Path of the gnuplot executable to use, or None when there is none."""
    if explicit:
        return explicit if os.access(explicit, os.X_OK) and os.path.isfile(explicit) else None
    return shutil.which("gnuplot")


def _png_terminal(gnuplot):
    # pngcairo draws smoother lines; the plain png terminal is the fallback of older builds.
    probe = subprocess.run([gnuplot, "-e", "set terminal pngcairo"], stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    name = "pngcairo" if probe.returncode == 0 else "png"
    return "set terminal %s size 1000,650 noenhanced" % name


def _quote(text):
    """text as a gnuplot string; a line break in it stays one."""
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
    return '"' + escaped + '"'


def _draw(gnuplot, directory, name, title, xlabel, ylabel, plot, png_terminal, yrange="[0:*]",
          xtics=""):
    script = "\n".join([
        png_terminal,
        "set output %s" % _quote(name + ".png"),
        "set title %s" % _quote(title),
        "set xlabel %s" % _quote(xlabel),
        "set ylabel %s" % _quote(ylabel),
        "set yrange %s" % yrange,
        "set offsets graph 0.02, graph 0.02, 0, 0",
        "set grid",
        "set key below",
        xtics,
        plot,
        "set terminal svg size 1000,650 noenhanced",
        "set output %s" % _quote(name + ".svg"),
        "replot",
        "unset output",
        "",
    ])
    return _run_script(gnuplot, directory, name, script)


def _draw_panels(gnuplot, directory, name, title, xlabel, ylabel, panels, png_terminal, yrange):
    """One image of several plots side by side: panels is [(panel title, plot command), ...]."""
    columns = min(len(panels), 2)
    rows = (len(panels) + columns - 1) // columns
    height = 650 if rows == 1 else 420 * rows

    def body(terminal, output):
        lines = [terminal, "set output %s" % _quote(output),
                 "set multiplot layout %d,%d title %s" % (rows, columns, _quote(title)),
                 "set xlabel %s" % _quote(xlabel), "set ylabel %s" % _quote(ylabel),
                 "set yrange %s" % yrange, "set offsets graph 0.02, graph 0.02, 0, 0",
                 "set grid", "set key below"]
        for panel_title, plot in panels:
            lines += ["set title %s" % _quote(panel_title), plot]
        return lines + ["unset multiplot", "unset output"]

    png = png_terminal.replace("size 1000,650", "size 1000,%d" % height)
    script = "\n".join(body(png, name + ".png")
                       + body("set terminal svg size 1000,%d noenhanced" % height, name + ".svg")
                       + [""])
    return _run_script(gnuplot, directory, name, script)


def _run_script(gnuplot, directory, name, script):
    """Writes NAME.gp and draws it. gnuplot writes each image under a temporary name beside it,
    which replaces the image only once both are whole (files.py)."""
    try:
        png, png_target = files.temporary_beside(os.path.join(directory, name + ".png"))
        svg, svg_target = files.temporary_beside(os.path.join(directory, name + ".svg"))
    except files.FileError as e:
        raise PlotError(str(e))
    try:
        files.write_text(os.path.join(directory, name + ".gp"), script)
        drawing = script
        for image, temporary in ((name + ".png", png), (name + ".svg", svg)):
            drawing = drawing.replace("set output %s" % _quote(image),
                                      "set output %s" % _quote(os.path.basename(temporary)))
        done = subprocess.run([gnuplot, "-"], cwd=directory, input=drawing,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              universal_newlines=True)
        if done.returncode != 0 or not all(os.path.getsize(p) for p in (png, svg)):
            why = (done.stderr.strip().splitlines() or ["no image written"])[-1]
            raise PlotError("gnuplot failed on %s.gp: %s" % (name, why))
        files.put_in_place(png, png_target, os.path.join(directory, name + ".png"))
        files.put_in_place(svg, svg_target, os.path.join(directory, name + ".svg"))
    except files.FileError as e:
        raise PlotError(str(e))
    finally:
        files.remove_quietly(png)
        files.remove_quietly(svg)
    return [os.path.join(directory, name + ext) for ext in (".png", ".svg")]


def _number(text):
    return float(text) if text != "" else None


def plot_grid(gnuplot, directory, dataset, base, sweeps, settings):
    """Draws the plots of a grid into directory; returns the paths of the images.

    base is the base configuration, sweeps [(name, values), ...], settings a list of
    (setting, result) for the settings that completed, setting [(name, value), ...] and result a
    dict with "accuracy" (rows of accuracy.tsv), "times" (time figures per repeat) and
    "memory_usage". Raises PlotError when gnuplot fails.
    """
    os.makedirs(directory, exist_ok=True)
    # The x axis: the first numeric sweep with more than one value, else the first such sweep.
    x_name = next((n for n, v in sweeps if len(v) > 1 and n not in CATEGORICAL),
                  next((n for n, v in sweeps if len(v) > 1), sweeps[0][0]))
    x_values = dict(sweeps)[x_name]
    others = [n for n, _ in sweeps if n != x_name]
    swept = {n for n, _ in sweeps}
    fixed = _fixed(base, swept)
    xtics = ""
    if x_name in CATEGORICAL:
        xtics = "set xtics (%s)" % ", ".join(
            "%s %d" % (_quote(sweep.value_label(x_name, v)), i)
            for i, v in enumerate(x_values, 1))

    def x_of(value):
        return float(x_values.index(value) + 1) if x_name in CATEGORICAL else float(value)

    def title_of(what, note=""):
        return "%s: %s\n%s%s" % (dataset, what, ", ".join(fixed), "\n" + note if note else "")

    # Series: one per combination of the other swept parameters, in grid order.
    series = {}
    for setting, result in settings:
        values = dict(setting)
        key = ",".join("%s=%s" % (n, sweep.value_label(n, values[n])) for n in others)
        series.setdefault(key, []).append((x_of(values[x_name]), result))
    for points in series.values():
        points.sort(key=lambda p: p[0])
    sizes = sorted({int(a["size"]) for _, r in settings for a in r["accuracy"]})
    png = _png_terminal(gnuplot)
    xlabel = AXIS_LABELS[x_name]
    images = []

    def label(key, what):
        return what if not key else "%s, %s" % (what, key)

    def per_size(name, what, ylabel, value, yrange):
        blocks, plots = [], []
        for dash, (key, points) in enumerate(series.items(), 1):
            for size in sizes:
                lines = []
                for x, result in points:
                    row = next((a for a in result["accuracy"] if int(a["size"]) == size), None)
                    y = value(row) if row else None
                    if y is not None:
                        lines.append("%r %r" % (x, y))
                plots.append("'%s.dat' index %d using 1:2 with linespoints lc %d pt %d dt %d lw 2 "
                             "title %s" % (name, len(blocks), size, size, dash,
                                           _quote(label(key, "size %d" % size))))
                blocks.append("\n".join(lines) or "nan nan")
        files.write_text(os.path.join(directory, name + ".dat"), "\n\n\n".join(blocks) + "\n")
        images.extend(_draw(gnuplot, directory, name, title_of(what), xlabel, ylabel,
                            "plot " + ", ".join(plots), png, yrange, xtics))

    def ratio(counted, whole):
        return lambda a: (int(a[counted]) / int(a[whole])) if int(a[whole]) else None

    per_size("precision", "precision per size", "precision (share of answers in the exact top K)",
             lambda a: _number(a["precision"]), "[0:1.05]")
    per_size("recall", "recall per size", "recall (share of the exact top K answered)",
             lambda a: _number(a["recall"]), "[0:1.05]")
    per_size("bounds_hold", "answers whose bounds hold",
             "share of answers with min <= support <= max", ratio("within_bounds", "answers"),
             "[0:1.05]")
    per_size("bound_width", "mean bound width", "mean max - min (transactions)",
             lambda a: _number(a["mean_width"]), "[0:*]")

    # CPU: medians with min .. max bars.
    blocks, plots = [], []
    for dash, (key, points) in enumerate(series.items(), 1):
        for colour, (figure, what) in enumerate(
                (("stream_cpu_per_bucket", "stream, per bucket"),
                 ("exact_cpu", "exact run over the window")), 1):
            lines = []
            for x, result in points:
                s = sweep.spread(result["times"])
                lines.append("%r %r %r %r" % (x, s[figure + "_median"], s[figure + "_min"],
                                              s[figure + "_max"]))
            plots.append("'cpu.dat' index %d using 1:2:3:4 with yerrorlines lc %d pt %d dt %d "
                         "lw 2 title %s" % (len(blocks), colour, colour, dash,
                                            _quote(label(key, what))))
            blocks.append("\n".join(lines))
    files.write_text(os.path.join(directory, "cpu.dat"), "\n\n\n".join(blocks) + "\n")
    repeats = max(len(r["times"]) for _, r in settings)
    images.extend(_draw(
        gnuplot, directory, "cpu",
        title_of("CPU time per new bucket: the stream against an exact run over the same window",
                 "stream: its CPU time / buckets taken in; exact: one run over the window "
                 "it answers for; median of %d runs, bars min..max" % repeats),
        xlabel, "CPU seconds (user + system)", "plot " + ", ".join(plots), png, "[0:*]", xtics))

    blocks, plots = [], []
    for dash, (key, points) in enumerate(series.items(), 1):
        blocks.append("\n".join("%r %d" % (x, int(r["memory_usage"])) for x, r in points))
        plots.append("'memory.dat' index %d using 1:2 with linespoints lc 1 pt 7 dt %d lw 2 "
                     "title %s" % (len(blocks) - 1, dash, _quote(label(key, "memory"))))
    files.write_text(os.path.join(directory, "memory.dat"), "\n\n\n".join(blocks) + "\n")
    images.extend(_draw(gnuplot, directory, "memory", title_of("memory of the window"), xlabel,
                        "records held in the window (Memory Usage)", "plot " + ", ".join(plots),
                        png, "[0:*]", xtics))
    return images


def _fixed(base, swept):
    """The parameters that stay fixed, for the titles."""
    fixed = ["%s=%s" % (p, base[p]) for p in config_file.SWEEPABLE if p not in swept]
    if config_file.SETTING_AXIS not in swept:
        fixed.append(base.get(config_file.SETTING) or "sound")
    return fixed


def plot_track(gnuplot, directory, dataset, base, sweeps, tracked):
    """Draws the plots over the stream of tracked runs; returns the paths of the images.

    tracked: sweep.TrackedSetting per setting that was tracked. The x axis is the bucket number;
    every setting is a series. The per-size measures get one panel per size. Raises PlotError.
    """
    os.makedirs(directory, exist_ok=True)
    swept = {n for n, _ in sweeps}
    fixed = _fixed(base, swept)
    if config_file.DATA_AXIS in swept:
        dataset = "+".join(sorted({t.dataset for t in tracked}))
    png = _png_terminal(gnuplot)
    xlabel = "bucket (the last bucket of the window)"
    images = []
    sizes = sorted({int(r["size"]) for t in tracked for r in t.rows})

    def title_of(what):
        return "%s: %s over the stream\n%s" % (dataset, what, ", ".join(fixed))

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
                        lines.append("%s %r" % (r["bucket"], y))
                plots.append("'%s.dat' index %d using 1:2 with linespoints lc %d pt %d lw 2 "
                             "title %s" % (name, len(blocks), colour, colour, _quote(key_of(t))))
                blocks.append("\n".join(lines) or "nan nan")
            panels.append(("size %d" % size, "plot " + ", ".join(plots)))
        files.write_text(os.path.join(directory, name + ".dat"), "\n\n\n".join(blocks) + "\n")
        images.extend(_draw_panels(gnuplot, directory, name, title_of(what), xlabel, ylabel,
                                   panels, png, "[0:1.05]"))

    def ratio(counted, whole):
        return lambda r: (int(r[counted]) / int(r[whole])) if int(r[whole]) else None

    per_size("track_precision", "precision per size", "precision",
             lambda r: _number(r["precision"]))
    per_size("track_recall", "recall per size", "recall", lambda r: _number(r["recall"]))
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
        blocks.append("\n".join("%s %s" % (r["bucket"], r["records"]) for r in per_bucket(t)))
        plots.append("'track_memory.dat' index %d using 1:2 with linespoints lc %d pt 7 lw 2 "
                     "title %s" % (len(blocks) - 1, colour, _quote(key_of(t))))
    files.write_text(os.path.join(directory, "track_memory.dat"), "\n\n\n".join(blocks) + "\n")
    images.extend(_draw(gnuplot, directory, "track_memory", title_of("records in the window"),
                        xlabel, "records held in the window", "plot " + ", ".join(plots), png))

    blocks, plots = [], []
    for colour, t in enumerate(tracked, 1):
        for dash, (what, value) in enumerate((
                ("stream", lambda r: float(r["bucket_cpu"]) + float(r["answer_cpu"])),
                ("exact over the window", lambda r: float(r["exact_cpu"]))), 1):
            blocks.append("\n".join("%s %r" % (r["bucket"], value(r)) for r in per_bucket(t)))
            plots.append("'track_cpu.dat' index %d using 1:2 with linespoints lc %d pt %d dt %d "
                         "lw 2 title %s" % (len(blocks) - 1, colour, dash, dash,
                                            _quote("%s, %s" % (what, key_of(t)))))
    files.write_text(os.path.join(directory, "track_cpu.dat"), "\n\n\n".join(blocks) + "\n")
    images.extend(_draw(
        gnuplot, directory, "track_cpu",
        title_of("CPU time per bucket: the stream against exact recomputation") +
        "\nstream: mining the bucket and answering over the window; exact: the exact top K "
        "over the same window", xlabel, "CPU seconds (user + system)", "plot " + ", ".join(plots),
        png))
    return images
