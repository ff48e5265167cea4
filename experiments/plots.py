"""The plots of a sweep, drawn by gnuplot into PNG files.

Each plot gets its data file and its gnuplot script beside the PNG in the sweep's directory, so
a plot can be restyled and redrawn by hand with `gnuplot NAME.gp`.
"""

import os
import shutil
import subprocess

INSTALL_HINT = "apt-get install -y gnuplot-nox"


class PlotError(Exception):
    """gnuplot could not draw a plot; the text says why."""


def find_gnuplot(explicit=None):
    """Path of the gnuplot executable to use, or None when there is none."""
    if explicit:
        return explicit if os.access(explicit, os.X_OK) and os.path.isfile(explicit) else None
    return shutil.which("gnuplot")


def _terminal(gnuplot):
    # pngcairo draws smoother lines; the plain png terminal is the fallback of older builds.
    probe = subprocess.run([gnuplot, "-e", "set terminal pngcairo"], stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    name = "pngcairo" if probe.returncode == 0 else "png"
    return "set terminal %s size 800,500 noenhanced" % name


def _quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def _draw(gnuplot, directory, name, title, xlabel, ylabel, plot, terminal):
    script = "\n".join([
        terminal,
        "set output %s" % _quote(name + ".png"),
        "set title %s" % _quote(title),
        "set xlabel %s" % _quote(xlabel),
        "set ylabel %s" % _quote(ylabel),
        "set yrange [0:*]",
        "set grid",
        "set key outside right top",
        plot,
        "",
    ])
    with open(os.path.join(directory, name + ".gp"), "w") as f:
        f.write(script)
    done = subprocess.run([gnuplot, name + ".gp"], cwd=directory, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True)
    png = os.path.join(directory, name + ".png")
    if done.returncode != 0 or not os.path.isfile(png) or os.path.getsize(png) == 0:
        why = (done.stderr.strip().splitlines() or ["no image written"])[-1]
        raise PlotError("gnuplot failed on %s.gp: %s" % (name, why))
    return png


def plot_sweep(gnuplot, directory, parameter, runs):
    """Draws the three plots of a sweep into directory and returns their paths.

    runs is a list of (value, figures) for the settings that completed, in sweep order, the
    figures as run_outputs.parse_run returns them. The plots: per-bucket user CPU time against
    bucket number, one line per setting (bucket_cpu.png); stream and exact CPU time against the
    swept parameter (cpu.png); memory usage against the swept parameter (memory.png).
    Raises PlotError when gnuplot fails.
    """
    terminal = _terminal(gnuplot)
    with open(os.path.join(directory, "bucket_cpu.dat"), "w") as f:
        for value, figures in runs:
            f.write("# %s=%s\n" % (parameter, value))
            for bucket, seconds in enumerate(figures["bucket_user"]):
                f.write("%d %r\n" % (bucket, seconds))
            f.write("\n\n")
    with open(os.path.join(directory, "sweep.dat"), "w") as f:
        f.write("# %s stream_cpu exact_cpu memory_usage\n" % parameter)
        for value, figures in runs:
            f.write("%s %r %r %d\n" % (value,
                                       figures["stream_user"] + figures["stream_system"],
                                       figures["exact_user"] + figures["exact_system"],
                                       figures["memory_usage"]))
    lines = ", ".join("'bucket_cpu.dat' index %d using 1:2 with linespoints title %s"
                      % (i, _quote("%s=%s" % (parameter, value)))
                      for i, (value, _) in enumerate(runs))
    return [
        _draw(gnuplot, directory, "bucket_cpu", "CPU time per bucket", "bucket number",
              "user CPU seconds", "plot " + lines, terminal),
        _draw(gnuplot, directory, "cpu", "Stream and exact CPU time against " + parameter,
              parameter, "CPU seconds (user + system)",
              "plot 'sweep.dat' using 1:2 with linespoints title \"stream\", "
              "'' using 1:3 with linespoints title \"exact\"", terminal),
        _draw(gnuplot, directory, "memory", "Memory usage against " + parameter, parameter,
              "records held in the window",
              "plot 'sweep.dat' using 1:4 with linespoints title \"memory usage\"", terminal),
    ]
