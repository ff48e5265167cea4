"""The sweep machinery against a stand-in for varnel (fake_varnel.py) that writes the report
files with figures derived from its configuration."""

import csv
import os
import shutil
import sys
import tempfile
import unittest

import support

BASE = support.fixture("basic", "configSample.txt")  # N 5, expectedK 3, numItem 20, 3 100 5, 0.5
DATA = support.fixture("basic", "data.txt")
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def read_csv(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


class SweepTest(unittest.TestCase):
    def setUp(self):
        self.out = tempfile.mkdtemp(prefix="varnel-sweep-")
        self.addCleanup(shutil.rmtree, self.out)

    def sweep(self, *sweeps, extra=(), env=None):
        return support.run_runner([DATA, BASE] + list(sweeps)
                                  + ["--varnel", support.FAKE_VARNEL, "--out", self.out]
                                  + list(extra), env=env)

    def progress_lines(self, done, marker):
        return [line for line in done.stderr.splitlines() if marker in line]

    def test_one_row_per_setting_with_every_figure(self):
        done = self.sweep("N=2,5", "noOfBucket=2:4", extra=["--no-plots"])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stdout, "")
        self.assertEqual(len(self.progress_lines(done, ": done in ")), 5, done.stderr)
        self.assertIn("run.py: [2/3] noOfBucket=3: done in ", done.stderr)

        rows = read_csv(os.path.join(self.out, "N", "N.csv"))
        self.assertEqual(list(rows[0].keys()), [
            "parameter", "value", "status", "error", "N", "epsilon", "noOfBucket", "bucketSize",
            "curBucketNo", "expectedK", "stream_user", "stream_system", "exact_user",
            "exact_system", "memory_usage", "answers_size0", "answers_size1", "answers_size2",
            "exact_size0", "exact_size1", "exact_size2", "false_positives_size0",
            "false_positives_size1", "false_positives_size2", "nth_support_size0",
            "nth_support_size1", "nth_support_size2", "bucket0_user", "bucket1_user",
            "bucket2_user", "bucket3_user", "bucket4_user", "bucket5_user", "run_dir"])
        self.assertEqual(rows[0], {
            "parameter": "N", "value": "2", "status": "0", "error": "", "N": "2",
            "epsilon": "0.5", "noOfBucket": "3", "bucketSize": "100", "curBucketNo": "5",
            "expectedK": "3", "stream_user": "0.030000", "stream_system": "0.250000",
            "exact_user": "0.100000", "exact_system": "0.125000", "memory_usage": "6",
            "answers_size0": "2", "answers_size1": "3", "answers_size2": "4",
            "exact_size0": "2", "exact_size1": "2", "exact_size2": "2",
            "false_positives_size0": "0", "false_positives_size1": "1",
            "false_positives_size2": "2", "nth_support_size0": "100", "nth_support_size1": "90",
            "nth_support_size2": "80", "bucket0_user": "0.001000", "bucket1_user": "0.002000",
            "bucket2_user": "0.003000", "bucket3_user": "0.004000", "bucket4_user": "0.005000",
            "bucket5_user": "0.006000", "run_dir": "N=2"})
        self.assertEqual([r["memory_usage"] for r in rows], ["6", "15"])

        rows = read_csv(os.path.join(self.out, "noOfBucket", "noOfBucket.csv"))
        self.assertEqual([(r["value"], r["noOfBucket"], r["N"], r["memory_usage"],
                           r["stream_user"]) for r in rows],
                         [("2", "2", "5", "10", "0.020000"), ("3", "3", "5", "15", "0.030000"),
                          ("4", "4", "5", "20", "0.040000")])

    def test_each_run_has_its_directory_and_configuration(self):
        done = self.sweep("epsilon=0.1:0.3:0.1", extra=["--no-plots", "--set", "outFile=res.txt"])
        self.assertEqual(done.returncode, 0, done.stderr)
        for value in ("0.1", "0.2", "0.3"):
            run_dir = os.path.join(self.out, "epsilon", "epsilon=" + value)
            self.assertEqual(support.read(os.path.join(run_dir, "configSample.txt")),
                             "5 3 0.01 20 600 0.5\n%s tree.txt res.txt\n3 100 5\n%s\n"
                             % (os.path.abspath(DATA), value))
            for name in ("debug.txt", "count.txt", "time.txt", "time2.txt", "stdout.txt"):
                self.assertTrue(os.path.isfile(os.path.join(run_dir, name)), name)

    def test_failed_runs_are_marked_and_leave_no_stale_figures(self):
        # A previous sweep left complete report files where the failing run will go.
        stale = os.path.join(self.out, "N", "N=30")
        os.makedirs(stale)
        for name in ("debug.txt", "count.txt", "time.txt", "time2.txt"):
            shutil.copy(support.fixture("basic", "expected", name), stale)
        done = self.sweep("N=5,30", "epsilon=0,0.5", extra=["--no-plots"])
        self.assertEqual(done.returncode, 1)
        self.assertIn("run.py: [2/2] N=30: failed (status 1): N > numItem\n", done.stderr)
        self.assertIn("run.py: [1/2] epsilon=0: failed (status 1): epsilon must be positive\n",
                      done.stderr)
        self.assertFalse(os.path.exists(os.path.join(stale, "time.txt")))
        rows = read_csv(os.path.join(self.out, "N", "N.csv"))
        self.assertEqual([(r["value"], r["status"], r["error"]) for r in rows],
                         [("5", "0", ""), ("30", "1", "N > numItem")])
        figures = [k for k in rows[1] if k.startswith(("answers", "memory", "stream", "bucket0"))]
        self.assertEqual(len(figures), 7)
        self.assertEqual({rows[1][k] for k in figures}, {""})

    def test_more_sizes_widen_the_columns(self):
        done = self.sweep("expectedK=2,5", extra=["--no-plots"])
        self.assertEqual(done.returncode, 0, done.stderr)
        rows = read_csv(os.path.join(self.out, "expectedK", "expectedK.csv"))
        small, large = rows
        self.assertEqual([small["answers_size%d" % s] for s in range(5)], ["5", "6", "", "", ""])
        self.assertEqual([large["answers_size%d" % s] for s in range(5)],
                         ["5", "6", "7", "8", "9"])
        # The fake's size index 3 has an empty exact result, absent from count.txt.
        self.assertEqual([large["nth_support_size%d" % s] for s in range(5)],
                         ["100", "90", "80", "", "60"])
        self.assertEqual(large["exact_size3"], "0")

    def test_plots_are_drawn(self):
        if shutil.which("gnuplot") is None:
            self.skipTest("gnuplot is not installed (apt-get install -y gnuplot-nox)")
        done = self.sweep("N=2,5,10", "bucketSize=100")
        self.assertEqual(done.returncode, 0, done.stderr)
        for sweep in ("N", "bucketSize"):  # a single setting still gives a plot
            for name in ("bucket_cpu", "cpu", "memory"):
                png = os.path.join(self.out, sweep, name + ".png")
                with open(png, "rb") as f:
                    self.assertEqual(f.read(8), PNG_SIGNATURE, png)
                self.assertIn(png, done.stderr)

    def test_plots_are_skipped_without_gnuplot(self):
        # Only python3 on the PATH: the stand-in still starts, gnuplot is not found.
        bin_dir = os.path.join(self.out, "bin")
        os.makedirs(bin_dir)
        os.symlink(sys.executable, os.path.join(bin_dir, "python3"))
        env = dict(os.environ, PATH=bin_dir)
        done = self.sweep("N=2,5", env=env)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("run.py: N: plots skipped: gnuplot not found (install it with: "
                      "apt-get install -y gnuplot-nox)\n", done.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.out, "N", "cpu.png")))
        self.assertEqual(len(read_csv(os.path.join(self.out, "N", "N.csv"))), 2)


class ArgumentsTest(unittest.TestCase):
    def test_bad_arguments_are_refused_before_any_run(self):
        out = tempfile.mkdtemp(prefix="varnel-sweep-")
        self.addCleanup(shutil.rmtree, out)
        short = os.path.join(out, "short.txt")
        with open(short, "w") as f:
            f.write("5 3 0.01 20 600 0.5\ndata.txt tree.txt out.txt\n")
        fake = ["--varnel", support.FAKE_VARNEL, "--out", out]
        cases = [
            ([DATA, BASE, "numItem=5"] + fake, "numItem is not one of"),
            ([DATA, BASE, "N=2", "N=3"] + fake, "N is swept twice"),
            ([DATA, BASE] + fake, "the following arguments are required: SWEEP"),
            ([os.path.join(out, "none.txt"), BASE, "N=2"] + fake, "no transaction file"),
            ([DATA, short, "N=2"] + fake, "noOfBucket is missing"),
            ([DATA, os.path.join(out, "none.cfg"), "N=2"] + fake, "cannot read"),
            ([DATA, BASE, "N=2", "--set", "dataFile=x"] + fake, "dataFile is not one of"),
            ([DATA, BASE, "N=2", "--set", "numItem=many"] + fake, "numItem must be an integer"),
            ([DATA, BASE, "N=2", "--varnel", os.path.join(out, "none"), "--out", out],
             "no varnel executable at"),
            ([DATA, BASE, "N=2", "--gnuplot", os.path.join(out, "none")] + fake,
             "no gnuplot executable at"),
            ([DATA, BASE, "N=2", "--timeout", "0"] + fake, "--timeout must be positive"),
        ]
        for args, why in cases:
            done = support.run_runner(args)
            self.assertEqual(done.returncode, 2, args)
            self.assertIn(why, done.stderr, args)
        self.assertEqual(sorted(os.listdir(out)), ["short.txt"], "nothing was run")


if __name__ == "__main__":
    unittest.main()
