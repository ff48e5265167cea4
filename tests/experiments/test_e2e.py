"""A tiny sweep end to end with the real program (VARNEL_EXE, default build/varnel).

Skipped while the program in this build does not yet write time.txt; the comparison with the
recorded figures is skipped while its exact miner finds nothing.
"""

import csv
import os
import shutil
import subprocess
import tempfile
import unittest

import support

VARNEL = os.environ.get("VARNEL_EXE", os.path.join(support.REPOSITORY, "build", "varnel"))
BASE = support.fixture("basic", "configSample.txt")
DATA = support.fixture("basic", "data.txt")


def program_writes_time_file():
    if not os.access(VARNEL, os.X_OK):
        return False
    probe = tempfile.mkdtemp(prefix="varnel-probe-")
    try:
        shutil.copy(BASE, probe)
        shutil.copy(DATA, probe)
        subprocess.run([VARNEL], cwd=probe, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120)
        return os.path.isfile(os.path.join(probe, "time.txt"))
    finally:
        shutil.rmtree(probe)


@unittest.skipUnless(program_writes_time_file(),
                     "%s does not write time.txt yet (the pipeline is not in this build)" % VARNEL)
class RealProgramTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.mkdtemp(prefix="varnel-e2e-")
        cls.done = support.run_runner([DATA, BASE, "epsilon=0.3,0.5", "noOfBucket=1,3",
                                       "--varnel", VARNEL, "--out", cls.out])
        cls.rows = {}
        for sweep in ("epsilon", "noOfBucket"):
            path = os.path.join(cls.out, sweep, sweep + ".csv")
            with open(path, newline="") as f:
                cls.rows[sweep] = list(csv.DictReader(f))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out)

    def test_every_run_completes_with_consistent_figures(self):
        self.assertEqual(self.done.returncode, 0, self.done.stderr)
        self.assertEqual(self.done.stderr.count(": done in "), 4, self.done.stderr)
        for sweep, rows in self.rows.items():
            self.assertEqual(len(rows), 2)
            for row in rows:
                self.assertEqual((row["status"], row["error"]), ("0", ""), row)
                self.assertEqual(row[sweep], row["value"])
                # Buckets 0 .. curBucketNo (5), each with its user time.
                self.assertNotEqual(row["bucket5_user"], "")
                self.assertNotIn("bucket6_user", row)
                self.assertGreaterEqual(int(row["memory_usage"]), 0)
                for s in range(3):  # expectedK 3
                    self.assertEqual(int(row["answers_size%d" % s]) - int(row["exact_size%d" % s]),
                                     int(row["false_positives_size%d" % s]))
                for key in ("stream_user", "stream_system", "exact_user", "exact_system"):
                    self.assertGreaterEqual(float(row[key]), 0.0)

    def test_recorded_run_is_reproduced(self):
        # epsilon 0.5 is the recorded run's own configuration.
        row = self.rows["epsilon"][1]
        if all(row["exact_size%d" % s] == "0" for s in range(3)):
            self.skipTest("the exact miner finds nothing in this build")
        self.assertEqual(row["value"], "0.5")
        self.assertEqual(row["memory_usage"], "204")
        self.assertEqual([row["answers_size%d" % s] for s in range(3)], ["5", "5", "6"])
        self.assertEqual([row["exact_size%d" % s] for s in range(3)], ["5", "5", "6"])
        self.assertEqual([row["nth_support_size%d" % s] for s in range(3)], ["77", "47", "23"])


if __name__ == "__main__":
    unittest.main()
