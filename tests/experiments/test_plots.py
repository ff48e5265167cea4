"""The plots' scripts and files, drawn from made-up figures (the program itself is not run):
PDF beside PNG and SVG, whole-number ticks at the data, a panel per size when one panel would
hold too many lines, a table for a grid of one setting, titles that can be left out."""

import os
import shutil
import tempfile
import unittest

import support  # noqa: F401  (puts experiments/ on the path)
import plots
import sweep

BASE = {"N": "10", "epsilon": "0.5", "noOfBucket": "4", "bucketSize": "100", "curBucketNo": "5",
        "expectedK": "3", "setting": ""}
KINDS = ("precision", "recall", "bounds_hold", "bound_width", "cpu", "memory")


def result(x, repeats):
    accuracy = [{"size": str(s), "answers": "4", "exact": "4", "both": "3", "precision": "0.75",
                 "recall": "%.4f" % (1 / (x + s)), "within_bounds": "4", "mean_width": "1.5",
                 "max_width": "2", "missed": "1", "missed_max_support": "3"} for s in (1, 2, 3)]
    times = [{"stream_cpu_per_bucket": 0.01 * x + r, "exact_cpu": 0.002 * x, "stream_user": 0,
              "stream_system": 0, "exact_user": 0, "exact_system": 0} for r in range(repeats)]
    return {"accuracy": accuracy, "times": times, "memory_usage": 100 * x}


def tracked(setting, buckets):
    """A made-up tracked run: a row per bucket and size 1 .. 3."""
    rows = [dict(zip(sweep.TRACK_COLUMNS, ["0"] * len(sweep.TRACK_COLUMNS)),
                 bucket=str(b), size=str(s), answers="4", within_bounds="3", precision="0.5",
                 recall="0.25", records=str(10 * b), bucket_cpu="0.001", answer_cpu="0.002",
                 exact_cpu="0.004")
            for b in range(buckets) for s in (1, 2, 3)]
    return sweep.TrackedSetting(setting, BASE, "tiny", "runs/x/r1", rows)


class PlotsTest(unittest.TestCase):
    def setUp(self):
        self.gnuplot = plots.find_gnuplot()
        if self.gnuplot is None:
            self.skipTest("gnuplot is not installed (apt-get install -y gnuplot-nox)")
        self.out = tempfile.mkdtemp(prefix="varnel-plots-")
        self.addCleanup(shutil.rmtree, self.out)

    def draw(self, sweeps, settings, titles=True):
        return plots.plot_grid(self.gnuplot, self.out, "tiny", BASE, sweeps, settings, titles)

    def script(self, name):
        return support.read(os.path.join(self.out, name + ".gp"))

    def test_every_kind_rendered_with_whole_ticks_at_the_data(self):
        sweeps = [("noOfBucket", ["2", "3", "5"])]
        drawn = self.draw(sweeps, [([("noOfBucket", x)], result(int(x), 1)) for x in "235"])
        for kind in KINDS:
            for extension in (".png", ".svg", ".pdf"):
                self.assertIn(os.path.join(self.out, kind + extension), drawn)
            with open(os.path.join(self.out, kind + ".pdf"), "rb") as f:
                self.assertEqual(f.read(5), b"%PDF-", kind)
            script = self.script(kind)
            self.assertIn("set xtics (2, 3, 5)\n", script, kind)
            self.assertIn('set format x "%.0f"\n', script, kind)
            self.assertIn("set xrange [2:5]\n", script, kind)
            self.assertIn("tiny: ", script, kind)
            data = support.read(os.path.join(self.out, kind + ".dat"))
            self.assertTrue(data.startswith("# noOfBucket "), kind)
        # Six significant digits, no float noise; one run: no bars and no median of one.
        self.assertIn("\n3 0.25\n", support.read(os.path.join(self.out, "recall.dat")))
        self.assertIn("one run", self.script("cpu"))
        self.assertNotIn("median of", self.script("cpu"))
        self.assertNotIn("yerrorlines", self.script("cpu"))

    def test_many_lines_get_a_panel_per_size(self):
        sweeps = [("N", ["5", "10"]), ("epsilon", ["0.1", "0.2", "0.4"])]
        settings = [([("N", n), ("epsilon", e)], result(int(n), 3)) for n in ("5", "10")
                    for e in ("0.1", "0.2", "0.4")]
        self.draw(sweeps, settings, titles=False)
        precision = self.script("precision")
        self.assertIn("set multiplot layout 1,3\n", precision)  # 3 series x 3 sizes > 6
        self.assertIn('set title "size 2"\n', precision)
        self.assertNotIn("tiny: ", precision)  # no titles asked
        self.assertNotIn("tiny", self.script("cpu"))
        self.assertIn("yerrorlines", self.script("cpu"))

    def test_a_grid_of_one_setting_is_a_table(self):
        drawn = self.draw([("N", ["10"])], [([("N", "10")], result(10, 1))])
        self.assertEqual(drawn, [os.path.join(self.out, "summary.tsv")])
        lines = support.read(drawn[0]).splitlines()
        self.assertEqual(lines[0].split("\t")[:3], ["size", "precision", "recall"])
        self.assertEqual(len(lines), 4)  # sizes 1 .. 3
        self.assertFalse(any(name.endswith(".png") for name in os.listdir(self.out)))

    def test_words_on_the_x_axis_one_tick_each(self):
        # A numeric sweep of one value leaves the x axis to the setting's words.
        sweeps = [("N", ["10"]), ("setting", ["sound", "legacy"])]
        settings = [([("N", "10"), ("setting", w)], result(i, 1))
                    for i, w in enumerate(("sound", "legacy"), 1)]
        self.draw(sweeps, settings)
        for kind in KINDS:
            script = self.script(kind)
            self.assertIn('set xtics ("sound" 1, "legacy" 2)\n', script, kind)
            self.assertIn("set xrange [0.5:2.5]\n", script, kind)
            self.assertIn('set xlabel "setting (the rules of the run)"\n', script, kind)
        data = support.read(os.path.join(self.out, "memory.dat"))
        self.assertEqual(data, "# setting[1=sound,2=legacy] memory_usage (N=10)\n1 100\n2 200\n")

    def test_track_plots_as_pdf_too_and_titles_left_out_on_request(self):
        runs = [tracked([("setting", "sound")], 4), tracked([("setting", "legacy")], 4)]
        sweeps = [("setting", ["sound", "legacy"])]
        names = ("track_precision", "track_recall", "track_bounds_hold", "track_memory",
                 "track_cpu")
        for titles in (True, False):
            drawn = plots.plot_track(self.gnuplot, self.out, "tiny", BASE, sweeps, runs, titles)
            for name in names:
                for extension in (".png", ".svg", ".pdf"):
                    self.assertIn(os.path.join(self.out, name + extension), drawn)
                script = self.script(name)
                self.assertIn("set xtics (0, 1, 2, 3)\n", script, name)
                self.assertEqual("tiny: " in script, titles, name)
            # The CPU plot's note goes with its title.
            self.assertEqual("answering over the window" in self.script("track_cpu"), titles)
            bounds = self.script("track_bounds_hold")
            # Three sizes, two columns: two rows, each row as tall as a row of panels should be.
            self.assertIn('set multiplot layout 2,2 title "tiny: ' if titles
                          else "set multiplot layout 2,2\n", bounds)
            self.assertIn("size 1000,840 noenhanced", bounds)
            self.assertIn("size 1000,650 noenhanced", self.script("track_memory"))
        self.assertIn("\n3 0.75\n", support.read(os.path.join(self.out, "track_bounds_hold.dat")))


if __name__ == "__main__":
    unittest.main()
