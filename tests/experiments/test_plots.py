"""The plots' scripts and files, drawn from made-up figures (the program itself is not run):
PDF beside PNG and SVG, whole-number ticks at the data, a panel per size when one panel would
hold too many lines, a table for a grid of one setting, titles that can be left out."""

import os
import shutil
import tempfile
import unittest

import support  # noqa: F401  (puts experiments/ on the path)
import plots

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


if __name__ == "__main__":
    unittest.main()
