"""scripts/run_example.sh with the program built here (VARNEL_EXE): what its last lines tell a
newcomer, checked against the run it made and against the example's configuration."""

import os
import re
import shutil
import subprocess
import unittest

import support

VARNEL = os.environ.get("VARNEL_EXE", os.path.join(support.REPOSITORY, "build", "varnel"))
SCRIPT = os.path.join(support.REPOSITORY, "scripts", "run_example.sh")


class ExampleTest(unittest.TestCase):
    def test_the_last_lines_ask_answer_and_point_on(self):
        done = subprocess.run(["bash", SCRIPT], stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, env=dict(os.environ, VARNEL_EXE=VARNEL))
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.splitlines()
        run = lines[-1].split()[-1]
        self.addCleanup(shutil.rmtree, run)
        self.assertEqual(lines[-1], "    %s %s" % (os.path.join(os.path.dirname(VARNEL),
                                                               "varnel_evaluate"), run))
        self.assertIn("The run's files are in %s:" % run, lines)
        # The example: N 10, sizes up to 4, a window of 4 buckets of 500, buckets 0 .. 9.
        self.assertEqual(lines[1:4], [
            "Asked (configSample.txt): the 10 most frequent itemsets of each size 1 to 4 over the",
            "last 4 buckets of 500 transactions of baskets.txt (buckets 6 to 9, transactions",
            "3000 to 4999)."])
        start = lines.index("size  items               min    max") + 1
        rows = [line.split() for line in lines[start:start + 40]]
        self.assertEqual(lines[start + 40], "")
        # Sizes 1-based, ten each, each size from the largest bound down; min <= max.
        self.assertEqual([int(r[0]) for r in rows], [s for s in (1, 2, 3, 4) for _ in range(10)])
        for size in (1, 2, 3, 4):
            of_size = [r for r in rows if int(r[0]) == size]
            self.assertTrue(all(len(r) == size + 3 for r in of_size), of_size)
            bounds = [(int(r[-1]), int(r[-2])) for r in of_size]
            self.assertEqual(bounds, sorted(bounds, reverse=True))
            self.assertTrue(all(low <= high for high, low in bounds))
        # The table is the program's answer: the same itemsets and bounds as its standard output.
        answer = support.read(os.path.join(run, "stdout.txt"))
        for r in rows:
            self.assertRegex(answer, r"\n  %s \tmax: %s and min: %s\n" % (
                re.escape(" ".join(r[1:-2])), r[-1], r[-2]))
        self.assertNotIn("Memory Usage", done.stdout)  # the rest stays in the run directory


if __name__ == "__main__":
    unittest.main()
