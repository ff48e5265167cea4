"""A tiny grid sweep end to end with the real program and varnel_evaluate (VARNEL_EXE and
VARNEL_EVALUATE_EXE, by default those in build/)."""

import csv
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import support
import plots  # noqa: E402 (on the path through support)
import run  # noqa: E402
import sweep  # noqa: E402

VARNEL = os.environ.get("VARNEL_EXE", os.path.join(support.REPOSITORY, "build", "varnel"))
EVALUATE = os.environ.get("VARNEL_EVALUATE_EXE",
                          os.path.join(support.REPOSITORY, "build", "varnel_evaluate"))
BASE = support.fixture("basic", "configSample.txt")  # N 5, expectedK 3, numItem 20, 3 100 5, 0.5
DATA = support.fixture("basic", "data.txt")
TRACK = os.environ.get("VARNEL_TRACK_EXE",
                       os.path.join(support.REPOSITORY, "build", "varnel_track"))
PEAK_TOOL = run.find_peak_tool(VARNEL)
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
PLOTS = ("precision", "recall", "bounds_hold", "bound_width", "cpu", "memory")


def sweep_into(out, *args, env=None):
    return support.run_runner([DATA, BASE] + list(args)
                              + ["--varnel", VARNEL, "--evaluate", EVALUATE, "--out", out],
                              env=env)


def read_csv(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


class GridSweepTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.mkdtemp(prefix="varnel-e2e-")
        cls.done = sweep_into(cls.out, "N=3,5", "noOfBucket=2,3", "--repeat", "2", "-j", "2",
                              "--dataset", "basic")
        cls.rows = read_csv(os.path.join(cls.out, "results.csv"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out)

    def test_every_run_of_the_grid_completes_with_a_progress_line(self):
        self.assertEqual(self.done.returncode, 0, self.done.stderr)
        done = [line for line in self.done.stderr.splitlines() if ": done in " in line]
        self.assertEqual(len(done), 8, self.done.stderr)  # 4 settings, 2 repeats
        self.assertTrue(done[0].startswith("run.py: [1 done, 7 left, finish about "), done[0])
        self.assertTrue(done[-1].startswith("run.py: [8 done, 0 left, "), done[-1])
        for setting in ("N=3,noOfBucket=2", "N=3,noOfBucket=3", "N=5,noOfBucket=2",
                        "N=5,noOfBucket=3"):
            for repeat in ("r1", "r2"):
                run_dir = os.path.join(self.out, "runs", setting, repeat)
                for name in ("configSample.txt", "debug.txt", "time.txt", "accuracy.tsv",
                             "answer.tsv"):
                    self.assertTrue(os.path.isfile(os.path.join(run_dir, name)), run_dir + name)

    def test_the_output_directory_can_move(self):
        # The runs name the data through the output's own link, relative to themselves: a copy
        # elsewhere evaluates (and would run) as the original did.
        moved = tempfile.mkdtemp(prefix="varnel-moved-")
        self.addCleanup(shutil.rmtree, moved)
        copy = os.path.join(moved, "out")
        shutil.copytree(self.out, copy, symlinks=True)
        run_dir = os.path.join(copy, "runs", "N=3,noOfBucket=2", "r1")
        self.assertTrue(support.read(os.path.join(run_dir, "configSample.txt")).splitlines()[1]
                        .startswith("../../../data/data.txt "))
        done = subprocess.run([EVALUATE], cwd=run_dir, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              universal_newlines=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(support.read(os.path.join(run_dir, "accuracy.tsv")),
                         support.read(os.path.join(self.out, "runs", "N=3,noOfBucket=2", "r1",
                                                   "accuracy.tsv")))

    def test_one_tidy_row_per_setting_and_size(self):
        with open(os.path.join(self.out, "results.csv")) as f:
            self.assertEqual(f.readline().rstrip("\r\n").split(","), sweep.csv_header())
        self.assertEqual([(r["N"], r["noOfBucket"], r["size"]) for r in self.rows],
                         [(n, b, s) for n in "35" for b in "23" for s in "123"])
        for r in self.rows:
            self.assertEqual((r["dataset"], r["setting"], r["repeats"], r["status"], r["error"],
                              r["epsilon"], r["bucketSize"], r["curBucketNo"], r["expectedK"]),
                             ("basic", "sound", "2", "0", "", "0.5", "100", "5", "3"))
            for figure in sweep.TIME_FIGURES:
                low, mid, high = (float(r["%s_%s" % (figure, s)]) for s in sweep.SPREAD)
                self.assertLessEqual(low, mid)
                self.assertLessEqual(mid, high)
        # N 5 and a window of 3 buckets is the recorded run tests/data/golden/basic; its
        # figures, from a brute-force count over the window: (answers, exact, both,
        # within_bounds, memory) per size. Ten transactions list an item twice: the run reads
        # each as a set, as the recount does, so every bound holds.
        recorded = [(r["answers"], r["exact"], r["both"], r["within_bounds"], r["memory_usage"],
                     r["within_bounds_share"])
                    for r in self.rows if (r["N"], r["noOfBucket"]) == ("5", "3")]
        self.assertEqual(recorded, [("5", "5", "5", "5", "202", "1.0000"),
                                    ("5", "5", "5", "5", "202", "1.0000"),
                                    ("6", "6", "6", "6", "202", "1.0000")])

    def test_every_plot_as_png_svg_and_pdf_with_its_title(self):
        if plots.missing():
            self.skipTest("no %s (%s)" % (plots.missing(), plots.INSTALL_HINT))
        out = os.path.join(self.out, "plots")
        for name in PLOTS:
            with open(os.path.join(out, name + ".png"), "rb") as f:
                self.assertEqual(f.read(8), PNG_SIGNATURE, name)
            with open(os.path.join(out, name + ".pdf"), "rb") as f:
                self.assertEqual(f.read(5), b"%PDF-", name)
            svg = support.read(os.path.join(out, name + ".svg"))
            self.assertIn("basic: ", svg)  # text stays text
            self.assertIn("epsilon=0.5, bucketSize=100, curBucketNo=5, expectedK=3, sound", svg)
            self.assertIn("N (itemsets wanted per size)", svg)
            self.assertIn("noOfBucket=3", svg)  # the other swept parameter names its series


class TrackSweepTest(unittest.TestCase):
    """Both settings and two files in one sweep, each setting tracked over the stream."""

    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.mkdtemp(prefix="varnel-e2e-")
        # A second file: the first 300 transactions of the fixture (3 buckets of 100).
        cls.short = os.path.join(cls.out, "short.txt")
        with open(DATA) as f, open(cls.short, "w") as g:
            g.writelines(f.read().splitlines(True)[:300])
        cls.done = sweep_into(cls.out, "setting=sound,legacy", "data=%s,%s" % (DATA, cls.short),
                              "--track", "--track-exe", TRACK, "-j", "2")
        cls.rows = read_csv(os.path.join(cls.out, "results.csv"))
        cls.track = read_csv(os.path.join(cls.out, "results_track.csv"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out)

    def test_every_setting_and_file_is_run_and_tracked(self):
        self.assertEqual(self.done.returncode, 0, self.done.stderr)
        self.assertEqual(
            sorted({(r["setting"], r["dataset"], r["curBucketNo"]) for r in self.rows}),
            [("legacy", "data", "5"), ("legacy", "short", "2"), ("sound", "data", "5"),
             ("sound", "short", "2")])
        with open(os.path.join(self.out, "results_track.csv")) as f:
            self.assertEqual(f.readline().rstrip("\r\n").split(","), sweep.track_csv_header())
        # Per setting, one row per bucket and size.
        keys = [(r["setting"], r["dataset"], r["bucket"], r["size"]) for r in self.track]
        expected = [(setting, name, str(b), str(s)) for setting in ("sound", "legacy")
                    for name, last in (("data", 5), ("short", 2))
                    for b in range(last + 1) for s in (1, 2, 3)]
        self.assertEqual(sorted(keys), sorted(expected))

    def test_each_file_is_read_through_its_own_link(self):
        # Every run names its file through OUT/data, relative to itself, so a moved copy of
        # the output still tracks the file its setting swept.
        for name, target in (("data", DATA), ("short", self.short)):
            link = os.path.join(self.out, "data", name + ".txt")
            self.assertEqual(os.path.realpath(link), os.path.realpath(target))
            for setting in ("sound", "legacy"):
                run_dir = os.path.join(self.out, "runs", "setting=%s,data=%s" % (setting, name),
                                       "r1")
                self.assertTrue(support.read(os.path.join(run_dir, "configSample.txt"))
                                .splitlines()[1].startswith("../../../data/%s.txt " % name))
        moved = tempfile.mkdtemp(prefix="varnel-moved-")
        self.addCleanup(shutil.rmtree, moved)
        copy = os.path.join(moved, "out")
        shutil.copytree(self.out, copy, symlinks=True)
        run_dir = os.path.join("runs", "setting=legacy,data=short", "r1")
        done = subprocess.run([TRACK], cwd=os.path.join(copy, run_dir),
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, universal_newlines=True)
        self.assertEqual(done.returncode, 0, done.stdout)
        measured = ("bucket_cpu", "answer_cpu", "exact_cpu", "peak_rss_kb")  # differ run to run

        def counted(out):
            return [{k: v for k, v in row.items() if k not in measured}
                    for row in sweep.read_track(os.path.join(out, run_dir))]
        self.assertEqual(counted(copy), counted(self.out))
        self.assertEqual(len(counted(copy)), 9)  # buckets 0 .. 2, sizes 1 .. 3

    def test_tracked_runs_report_their_progress_wall_time_and_memory(self):
        # Without varnel_peak_memory (a build without the benchmarks) the peak is not measured.
        peak = r"peak [0-9.]+ MiB" if PEAK_TOOL else "peak not measured"
        for setting in ("setting=sound,data=data", "setting=legacy,data=short"):
            self.assertRegex(self.done.stderr, r"\] %s r1: done in .*, %s, recall "
                             % (setting, peak))
        for r in self.rows:
            self.assertGreater(float(r["wall_median"]), 0, r["run_dir"])
            if PEAK_TOOL:
                # The program's own: a few MiB for these small runs, where the runner's resident
                # set, which a forked child would count, is larger.
                self.assertGreater(float(r["peak_rss_mib_median"]), 0, r["run_dir"])
                self.assertLess(float(r["peak_rss_mib_median"]), 12, r["run_dir"])
            else:
                self.assertEqual(r["peak_rss_mib_median"], "", r["run_dir"])

    def test_the_last_bucket_of_a_track_is_the_runs_evaluation(self):
        for r in self.rows:
            last = next(t for t in self.track
                        if (t["setting"], t["dataset"], t["size"]) ==
                        (r["setting"], r["dataset"], r["size"]) and t["bucket"] == r["curBucketNo"])
            for column in sweep.ACCURACY_COLUMNS + ("within_bounds_share",):
                self.assertEqual(last[column], r[column], (r["setting"], r["dataset"], column))
            self.assertEqual(last["records"], r["memory_usage"])

    def test_track_plots_with_a_series_per_setting(self):
        if plots.missing():
            self.skipTest("no %s (%s)" % (plots.missing(), plots.INSTALL_HINT))
        out = os.path.join(self.out, "plots")
        for name in ("track_precision", "track_recall", "track_bounds_hold", "track_memory",
                     "track_cpu", "bounds_hold"):
            with open(os.path.join(out, name + ".png"), "rb") as f:
                self.assertEqual(f.read(8), PNG_SIGNATURE, name)
        self.assertIn("legacy, short", support.read(os.path.join(out, "track_bounds_hold.svg")))


class FailuresTest(unittest.TestCase):
    def setUp(self):
        self.out = tempfile.mkdtemp(prefix="varnel-e2e-")
        self.addCleanup(shutil.rmtree, self.out)

    def test_failed_settings_are_marked_and_leave_no_stale_figures(self):
        stale = os.path.join(self.out, "runs", "N=30", "r1")
        os.makedirs(stale)
        for name in ("debug.txt", "time.txt", "accuracy.tsv"):
            with open(os.path.join(stale, name), "w") as f:
                f.write("left by an earlier sweep\n")
        done = sweep_into(self.out, "N=5,30", "--no-plots", "--force")
        self.assertEqual(done.returncode, 1)
        self.assertIn("N=30 r1: failed (status 1): N > numItem\n", done.stderr)
        self.assertFalse(os.path.exists(os.path.join(stale, "accuracy.tsv")))
        rows = read_csv(os.path.join(self.out, "results.csv"))
        self.assertEqual([(r["N"], r["status"], r["error"], r["size"]) for r in rows],
                         [("5", "0", "", "1"), ("5", "0", "", "2"), ("5", "0", "", "3"),
                          ("30", "1", "N > numItem", "")])
        self.assertEqual({rows[3][k] for k in ("answers", "recall", "exact_cpu_median",
                                               "memory_usage")}, {""})

    def test_the_map_names_the_items_of_every_evaluation_and_track(self):
        names = os.path.join(self.out, "items.map")
        with open(names, "w") as f:
            f.writelines("%d\tname%d\n" % (i, i) for i in range(20))  # the fixture's 20 items
        done = sweep_into(self.out, "N=5", "--track", "--track-exe", TRACK, "--map", names,
                          "--no-plots")
        self.assertEqual(done.returncode, 0, done.stderr)
        run_dir = os.path.join(self.out, "runs", "N=5", "r1")
        for table in ("answer.tsv", "track_answers.tsv"):
            with open(os.path.join(run_dir, table)) as f:
                rows = list(csv.DictReader(f, delimiter="\t"))
            self.assertTrue(rows, table)
            for row in rows:
                self.assertEqual(re.findall(r"name(\d+)", row["original_items"]),
                                 re.findall(r"\d+", row["items"]), table)

    def test_plots_are_skipped_without_matplotlib(self):
        # Without its site directories the interpreter finds neither matplotlib nor pandas.
        done = subprocess.run([sys.executable, "-S", support.RUNNER, DATA, BASE, "N=5,6",
                               "--varnel", VARNEL, "--evaluate", EVALUATE, "--out", self.out],
                              stdin=subprocess.DEVNULL, capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("run.py: plots skipped: %s has no matplotlib, pandas (install it with: "
                      "apt-get install -y python3-matplotlib python3-pandas)\n" % sys.executable,
                      done.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.out, "plots")))


if __name__ == "__main__":
    unittest.main()
