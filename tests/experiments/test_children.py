"""The runner's stop and its children: a signal stops every run's process group, the runner
writes what is finished, says one line and exits with 128 + the signal; arguments it cannot use
are one error and status 2, never a traceback."""

import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import support

DATA = support.fixture("basic", "data.txt")
BASE = support.fixture("basic", "configSample.txt")


def fake_runner(out, *args, env=None, **popen):
    return subprocess.Popen([sys.executable, support.RUNNER, DATA, BASE] + list(args)
                            + ["--varnel", support.FAKE_VARNEL, "--evaluate", support.FAKE_VARNEL,
                               "--no-plots"] + (["--out", out] if out else []),
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, universal_newlines=True, env=env, **popen)


def groups_started(out):
    """The process groups of the slow runs that have started under out."""
    found = []
    for root, _, names in os.walk(os.path.join(out, "runs")):
        if "pgid.txt" in names:
            with open(os.path.join(root, "pgid.txt")) as f:
                text = f.read()
            if text.endswith("\n"):
                found.append(int(text))
    return found


def group_alive(pgid):
    try:
        os.killpg(pgid, 0)
    except ProcessLookupError:
        return False
    return True


class StopTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="varnel-stop-")
        self.addCleanup(shutil.rmtree, self.dir)

    def test_a_signal_stops_every_run_and_writes_what_is_finished(self):
        env = dict(os.environ, FAKE_VARNEL_SLEEP="60")
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                out = os.path.join(self.dir, sig.name)
                runner = fake_runner(out, "N=1,2,3,4", "-j", "3", env=env)
                deadline = time.monotonic() + 30
                while len(groups_started(out)) < 3 and time.monotonic() < deadline:
                    time.sleep(0.05)
                groups = groups_started(out)
                self.assertEqual(len(groups), 3, "three runs at a time")
                self.assertNotIn(os.getpgid(runner.pid), groups, "each run in its own group")
                runner.send_signal(sig)
                _, err = runner.communicate(timeout=30)
                self.assertEqual(runner.returncode, 128 + sig)
                # The fake program has no peak-memory tool beside it: the runner says so first.
                err = "".join(line for line in err.splitlines(True)
                              if not line.startswith("run.py: peak memory not measured"))
                self.assertEqual(err, "run.py: stopped by %s: 0 of 4 runs finished; their figures "
                                 "in %s\n" % (sig.name, os.path.join(out, "results.csv")))
                for pgid in groups:
                    self.assertFalse(group_alive(pgid), "run group %d is stopped" % pgid)
                self.assertEqual(len(groups_started(out)), 3, "the fourth run never started")
                with open(os.path.join(out, "results.csv")) as f:
                    self.assertEqual(len(f.read().splitlines()), 1 + 4,
                                     "a row per setting, marked failed")


class ArgumentTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="varnel-args-")
        self.addCleanup(shutil.rmtree, self.dir)

    def test_arguments_the_runner_cannot_use_are_an_error(self):
        a_file = os.path.join(self.dir, "a_file")
        with open(a_file, "w") as f:
            f.write("kept\n")
        cases = [
            (["--out", a_file], "--out %s is not a directory" % a_file),  # a file, not a directory
            (["--set", "outFile=.."], "outFile .. is outside the run directory"),
            (["--set", "outFile=" + a_file], "outFile %s is outside the run directory" % a_file),
            (["--set", "outFile=sub/out.txt"], "outFile sub/out.txt is outside the run directory"),
        ]
        for args, error in cases:
            with self.subTest(args=args):
                runner = fake_runner(None if "--out" in args else os.path.join(self.dir, "out"),
                                     "N=3", *args)
                _, err = runner.communicate(timeout=60)
                self.assertEqual(runner.returncode, 2, err)
                self.assertNotIn("Traceback", err)
                self.assertTrue(err.startswith("run.py: error: " + error), err)
                self.assertEqual(err.count("\n"), 1, err)
                with open(a_file) as f:
                    self.assertEqual(f.read(), "kept\n")

    def test_three_hundred_runs_at_a_time_fit_four_gib(self):
        def limited():
            resource.setrlimit(resource.RLIMIT_AS, (4 << 30, 4 << 30))

        out = os.path.join(self.dir, "out")
        runner = fake_runner(out, "N=1:300", "-j", "300", preexec_fn=limited)
        _, err = runner.communicate(timeout=300)
        self.assertEqual(runner.returncode, 1, err)  # the fake has no evaluation: every run fails
        self.assertNotIn("Traceback", err)
        self.assertTrue(err.endswith("0 of 300 settings completed (1 runs each); figures in %s\n"
                                     % os.path.join(out, "results.csv")), err[-300:])


if __name__ == "__main__":
    unittest.main()
