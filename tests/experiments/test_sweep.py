"""The grid, its summaries and table, the runner's child processes and its arguments (the
program itself is not run)."""

import os
import resource
import shutil
import subprocess
import sys
import tempfile
import unittest

import support
import config_file  # noqa: E402 (on the path through support)
import run  # noqa: E402
import sweep  # noqa: E402

PEAK_TOOL = run.find_peak_tool(os.environ.get("VARNEL_EXE", os.path.join(
    support.REPOSITORY, "build", "varnel")), os.environ.get("VARNEL_PEAK_MEMORY_EXE"))
BASE = support.fixture("basic", "configSample.txt")  # N 5, expectedK 3, numItem 20, 3 100 5, 0.5
DATA = support.fixture("basic", "data.txt")


class GridTest(unittest.TestCase):
    def test_every_combination_once_the_last_sweep_fastest(self):
        grid = sweep.expand_grid([("N", ["2", "5"]), ("epsilon", ["0.1", "0.2", "0.3"]),
                                  ("noOfBucket", ["4"])])
        self.assertEqual([sweep.setting_label(s) for s in grid], [
            "N=2,epsilon=0.1,noOfBucket=4", "N=2,epsilon=0.2,noOfBucket=4",
            "N=2,epsilon=0.3,noOfBucket=4", "N=5,epsilon=0.1,noOfBucket=4",
            "N=5,epsilon=0.2,noOfBucket=4", "N=5,epsilon=0.3,noOfBucket=4"])
        self.assertEqual(grid[4], [("N", "5"), ("epsilon", "0.2"), ("noOfBucket", "4")])

    def test_time_figures_and_their_spread(self):
        config = {"curBucketNo": "3"}
        runs = [sweep.time_figures({"stream_user": u, "stream_system": 0.5, "exact_user": 1.0,
                                    "exact_system": e}, config)
                for u, e in ((1.5, 0.25), (3.5, 0.5), (0.5, 0.0))]
        self.assertEqual(runs[0]["stream_cpu_per_bucket"], 0.5)  # (1.5 + 0.5) / 4 buckets
        self.assertEqual(runs[0]["exact_cpu"], 1.25)
        s = sweep.spread(runs)
        self.assertEqual((s["stream_user_min"], s["stream_user_median"], s["stream_user_max"]),
                         (0.5, 1.5, 3.5))
        self.assertEqual((s["exact_cpu_min"], s["exact_cpu_median"], s["exact_cpu_max"]),
                         (1.0, 1.25, 1.5))

    def test_a_setting_and_a_data_file_recompute_what_follows_from_them(self):
        with open(BASE) as f:
            base = config_file.parse_config(f.read())  # curBucketNo 5, bucketSize 100
        figures = {"/d/small.txt": sweep.DataFigures(7, 250),
                   "/d/large.txt": sweep.DataFigures(9, 5000)}
        cases = [
            # The setting word, nothing else.
            ([("setting", "legacy")], {"setting": "legacy", "numItem": "20", "curBucketNo": "5"}),
            ([("setting", "sound")], {"setting": "", "numItem": "20"}),
            # The file's items and transactions; the base's last bucket when the file fills it,
            # else the file's last whole bucket (of the setting's bucketSize).
            ([("data", "/d/large.txt")], {"dataFile": "/d/large.txt", "numItem": "9",
                                          "numTrans": "5000", "curBucketNo": "5"}),
            ([("data", "/d/small.txt")], {"numItem": "7", "numTrans": "250", "curBucketNo": "1"}),
            ([("bucketSize", "50"), ("data", "/d/small.txt")], {"curBucketNo": "4"}),
            # A swept curBucketNo stays as swept.
            ([("curBucketNo", "9"), ("data", "/d/small.txt")], {"curBucketNo": "9"}),
        ]
        for setting, expected in cases:
            config = sweep.apply_setting(base, setting, figures)
            self.assertEqual({k: config[k] for k in expected}, expected, setting)
        self.assertEqual(sweep.setting_label([("data", "/d/small.txt"), ("setting", "legacy")]),
                         "data=small,setting=legacy")

    def test_a_failed_setting_is_one_row_without_figures(self):
        with open(BASE) as f:
            config = config_file.parse_config(f.read())
        rows = sweep.csv_rows("basic", [{"config": config, "repeats": 2, "status": 1,
                                          "error": "N > numItem", "times": [], "accuracy": None,
                                          "run_dir": "runs/N=30"}])
        header = sweep.csv_header()
        self.assertEqual(len(rows), 1)
        row = dict(zip(header, rows[0]))
        self.assertEqual(len(rows[0]), len(header))
        self.assertEqual((row["dataset"], row["N"], row["setting"], row["status"], row["error"],
                          row["size"], row["precision"], row["exact_cpu_median"],
                          row["memory_usage"]),
                         ("basic", "5", "sound", 1, "N > numItem", "", "", "", ""))


class ChildTest(unittest.TestCase):
    """run_child: the program's progress line, drawn on a terminal of its own, reaches the
    runner line by line; its wall time and peak memory come with its status."""

    def test_progress_lines_status_and_resources(self):
        work = tempfile.mkdtemp(prefix="varnel-child-")
        self.addCleanup(shutil.rmtree, work)
        script = ("import os, sys\n"
                  "tty = os.isatty(2)\n"
                  "sys.stderr.write('\\rbucket 1 of 2\\rbucket 2 of 2, all in 0s\\n' if tty else '')\n"
                  "blob = bytearray(30 << 20)\n"
                  "print('done')\n"
                  "sys.exit(3)\n")
        lines = []
        child = run.run_child([sys.executable, "-c", script], work,
                              os.path.join(work, "out.txt"), os.path.join(work, "err.txt"),
                              timeout=60, on_line=lines.append)
        self.assertEqual(child.status, 3)
        self.assertEqual(lines, ["bucket 1 of 2", "bucket 2 of 2, all in 0s"])
        self.assertEqual(support.read(os.path.join(work, "out.txt")), "done\n")
        self.assertIsNone(child.peak_kib)  # no varnel_peak_memory given: not measured
        self.assertGreater(child.wall, 0)

    def test_the_peak_is_the_programs_own(self):
        if PEAK_TOOL is None:
            self.skipTest("no varnel_peak_memory (a build with -DVARNEL_BENCH=ON makes it)")
        work = tempfile.mkdtemp(prefix="varnel-child-")
        self.addCleanup(shutil.rmtree, work)
        # The runner is larger than /bin/true; a child forked from it would count its size.
        self.assertGreater(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss, 8 << 10)

        def peak(command):
            child = run.run_child(command, work, os.path.join(work, "out.txt"),
                                  os.path.join(work, "err.txt"), timeout=60, peak_tool=PEAK_TOOL)
            self.assertEqual(child.status, 0, support.read(os.path.join(work, "err.txt")))
            return child.peak_kib

        self.assertLess(peak(["/bin/true"]), 4 << 10)
        small = peak([sys.executable, "-c", "pass"])
        large = peak([sys.executable, "-c", "blob = bytearray(64 << 20)\nblob[::4096] = b'x' * "
                      "len(blob[::4096])"])
        self.assertLess(abs(large - small - (64 << 10)), 4 << 10)
        # A signal that ends the program reads as one, not as the tool's status 128 + signal.
        child = run.run_child([sys.executable, "-c", "import os, signal\n"
                               "os.kill(os.getpid(), signal.SIGTERM)"], work,
                              os.path.join(work, "out.txt"), os.path.join(work, "err.txt"),
                              timeout=60, peak_tool=PEAK_TOOL)
        self.assertEqual(child.status, -15)
        self.assertGreater(child.peak_kib, 0)

    def test_a_run_past_its_timeout_is_stopped(self):
        work = tempfile.mkdtemp(prefix="varnel-child-")
        self.addCleanup(shutil.rmtree, work)
        child = run.run_child([sys.executable, "-c", "import time; time.sleep(30)"], work,
                              os.path.join(work, "out.txt"), os.path.join(work, "err.txt"),
                              timeout=0.5)
        self.assertEqual(child.status, "timeout")
        self.assertLess(child.wall, 10)


class ArgumentsTest(unittest.TestCase):
    def test_runs_at_a_time_default_to_the_cores_the_runner_may_use(self):
        if shutil.which("taskset") is None:
            self.skipTest("no taskset")
        done = subprocess.run(["taskset", "-c", "0", sys.executable, support.RUNNER, "--help"],
                              stdin=subprocess.DEVNULL, capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("may run on, 1)", " ".join(done.stdout.split()))

    def test_bad_arguments_are_refused_before_any_run(self):
        out = tempfile.mkdtemp(prefix="varnel-sweep-")
        self.addCleanup(shutil.rmtree, out)
        short = os.path.join(out, "short.txt")
        with open(short, "w") as f:
            f.write("5 3 0.01 20 600 0.5\ndata.txt tree.txt out.txt\n")
        shutil.copy(DATA, os.path.join(out, "data.txt"))
        raw = os.path.join(support.REPOSITORY, "tests", "data", "convert", "retail_50001.dat")
        earlier = tempfile.mkdtemp(prefix="varnel-earlier-")
        self.addCleanup(shutil.rmtree, earlier)
        os.makedirs(os.path.join(earlier, "runs"))
        open(os.path.join(earlier, "results.csv"), "w").close()
        # The stand-in has no varnel_evaluate beside it: given explicitly, it passes the check.
        fake = ["--varnel", support.FAKE_VARNEL, "--evaluate", support.FAKE_VARNEL, "--out", out]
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
            ([DATA, BASE, "N=2", "--timeout", "-1"] + fake, "--timeout must be 0 (none) or positive"),
            ([raw, BASE, "N=2"] + fake,
             "%s does not look like length-prefixed transactions: line 1 has 3 numbers after a "
             "length of 150; convert it with varnel_convert" % raw),
            # A swept file is held to the same rules as DATA, and two of them may not share a
            # name (their runs' directories would be one).
            ([DATA, BASE, "data=%s,%s" % (DATA, raw)] + fake,
             "%s does not look like length-prefixed transactions" % raw),
            ([DATA, BASE, "data=%s" % os.path.join(out, "none.txt")] + fake,
             "no transaction file %s" % os.path.join(out, "none.txt")),
            ([DATA, BASE, "data=%s,%s" % (DATA, os.path.join(out, "data.txt"))] + fake,
             "sweep data: %s and %s are both named data" % (DATA, os.path.join(out, "data.txt"))),
            ([DATA, BASE, "N=2", "--repeat", "0"] + fake, "--repeat must be at least 1"),
            ([BASE, DATA, "N=2"] + fake,
             "the arguments are swapped: %s is a configuration and %s is not one; the order is "
             "run.py DATA CONFIG SWEEP ..." % (BASE, DATA)),
            ([DATA, BASE, "N=2", "--set", "support=0.1"] + fake,
             "support is not one of N, expectedK, supportFraction,"),
            ([DATA, BASE, "N=2", "--set", "setting=fast"] + fake, "a setting is sound or legacy"),
            ([DATA, BASE, "N=2", "--map", os.path.join(out, "none.map")] + fake,
             "no map file %s" % os.path.join(out, "none.map")),
            ([DATA, BASE, "N=2", "--varnel", support.FAKE_VARNEL, "--evaluate", support.FAKE_VARNEL,
              "--out", earlier], "%s holds an earlier sweep (runs/, results.csv): give another "
             "--out, or --force to run into it" % earlier),
            ([DATA, BASE, "N=2", "-j", "0"] + fake, "-j must be at least 1"),
            ([DATA, BASE, "N=2", "--varnel", support.FAKE_VARNEL, "--out", out],
             "no varnel_evaluate executable at %s" % os.path.join(support.HERE,
                                                                    "varnel_evaluate")),
        ]
        for args, why in cases:
            done = support.run_runner(args)
            self.assertEqual(done.returncode, 2, args)
            self.assertIn(why, done.stderr, args)
        self.assertEqual(sorted(os.listdir(out)), ["data.txt", "short.txt"], "nothing was run")


if __name__ == "__main__":
    unittest.main()
