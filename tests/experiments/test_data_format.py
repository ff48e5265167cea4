"""The runner's look at a data file's first lines against varnel_config's: one rule, one line."""

import os
import shutil
import subprocess
import tempfile
import unittest

import support  # noqa: F401  (puts experiments/ on the path)
import data_format

# Files and the line both refuse them with ("" when they pass).
CASES = [
    ("one transaction a line", "3 0 7 4\n2 5 1\n", ""),
    ("several a line", "2 1 3 1 4\n1 2 2 0 1\n", ""),
    ("length on a line of its own", "3\n0 7 4\n2\n5 1\n", ""),
    ("empty transactions and blank lines", "0\n\n1 4\n0\n", ""),
    ("one basket a line", "25 52 164\n1 3 9 13\n5 7\n",
     "d.txt does not look like length-prefixed transactions: line 1 has 2 numbers after a "
     "length of 25; convert it with varnel_convert"),
    ("a first line that happens to fit", "2 5 7\n3 9\n4 1 2 3 4 5\n",
     "d.txt does not look like length-prefixed transactions: line 2 has 1 number after a "
     "length of 3; convert it with varnel_convert"),
    ("a single line", "5 1 2\n", ""),
    ("a token that is no number", "25 52 x\n1 3 9 13\n", ""),
    ("a negative length", "-2 1\n1 3 9\n", ""),
]


class RawBasketsTest(unittest.TestCase):
    def test_runner_and_varnel_config_agree(self):
        exe = os.environ.get("VARNEL_CONFIG_EXE")
        work = tempfile.mkdtemp(prefix="varnel-format-")
        self.addCleanup(shutil.rmtree, work)
        path = os.path.join(work, "d.txt")
        for name, text, line in CASES:
            with open(path, "w") as f:
                f.write(text)
            self.assertEqual(data_format.raw_baskets_line(path, "d.txt"), line, name)
            if exe is None:
                continue
            done = subprocess.run([exe, "make", "d.txt", "-o", "c.txt", "--bucket-size", "1"],
                                  cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  universal_newlines=True)
            said = done.stdout + done.stderr
            if line:
                self.assertEqual(done.returncode, 1, name)
                self.assertIn(line + "\n", said, name)
            else:
                self.assertNotIn("does not look like", said, name)
            if os.path.exists(os.path.join(work, "c.txt")):
                os.remove(os.path.join(work, "c.txt"))


if __name__ == "__main__":
    unittest.main()
