"""The runner's file rules: a base configuration read as the program reads one, an epsilon the
program cannot use refused, and files written whole or not at all, never over a non-file."""

import os
import shutil
import stat
import tempfile
import unittest

import support
import config_file  # noqa: E402 (on the path through support)
import files  # noqa: E402

DATA = support.fixture("basic", "data.txt")


def runner_with_base(base, *args):
    return support.run_runner([DATA, base, "N=3"] + list(args)
                              + ["--varnel", support.FAKE_VARNEL, "--evaluate",
                                 support.FAKE_VARNEL, "--no-plots"])


class BaseConfigurationTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="varnel-files-")
        self.addCleanup(shutil.rmtree, self.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def test_a_base_that_is_no_file_is_one_line_and_status_one(self):
        os.mkfifo(self.path("pipe"))  # no writer: reading it would wait for ever
        os.symlink("/dev/zero", self.path("zero"))  # reading it would never end
        os.mkdir(self.path("folder"))
        with open(self.path("big"), "w") as f:
            f.write(" " * ((1 << 20) + 1))
        cases = {
            "pipe": "is not a regular file", "zero": "is not a regular file",
            "folder": "is a directory", "big": "is larger than 1 MiB",
        }
        for name, why in cases.items():
            with self.subTest(name):
                done = runner_with_base(self.path(name))
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr,
                                 "Can't open config. file, %s: %s.\n" % (self.path(name), why))
                self.assertEqual(done.stdout, "")
        self.assertTrue(stat.S_ISFIFO(os.stat(self.path("pipe")).st_mode))

    def test_an_epsilon_the_program_cannot_use_is_refused(self):
        cases = {"1e400": "reads it as infinity", "1e-50": "epsilon must be positive",
                 "0": "epsilon must be positive", "3.4e38": None}
        for value, why in cases.items():
            with self.subTest(value):
                if why is None:
                    config_file.check_value("epsilon", value)
                    continue
                with self.assertRaises(config_file.ConfigError) as raised:
                    config_file.check_value("epsilon", value, "sweep epsilon=" + value)
                self.assertIn(why, str(raised.exception))

    def test_the_results_table_over_a_directory_is_refused_before_any_run(self):
        out = self.path("out")
        os.makedirs(os.path.join(out, "results.csv"))
        done = support.run_runner([DATA, support.fixture("basic", "configSample.txt"), "N=3",
                                   "--varnel", support.FAKE_VARNEL, "--evaluate",
                                   support.FAKE_VARNEL, "--no-plots", "--out", out])
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, "Can't write %s/results.csv: it is not a regular file.\n"
                         % out)
        self.assertFalse(os.path.exists(os.path.join(out, "runs")))


class WriteTextTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="varnel-files-")
        self.addCleanup(shutil.rmtree, self.dir)

    def test_replaces_whole_keeps_links_and_permissions_and_leaves_no_temporary_file(self):
        target = os.path.join(self.dir, "t.csv")
        with open(target, "w") as f:
            f.write("earlier\n")
        os.chmod(target, 0o640)
        os.symlink("t.csv", os.path.join(self.dir, "link.csv"))
        files.write_text(os.path.join(self.dir, "link.csv"), "new\n")
        self.assertEqual(support.read(target), "new\n")
        self.assertTrue(os.path.islink(os.path.join(self.dir, "link.csv")))
        self.assertEqual(stat.S_IMODE(os.stat(target).st_mode), 0o640)
        self.assertEqual(sorted(os.listdir(self.dir)), ["link.csv", "t.csv"])

    def test_a_fifo_or_a_directory_is_refused_and_stays(self):
        os.mkfifo(os.path.join(self.dir, "pipe"))
        os.mkdir(os.path.join(self.dir, "folder"))
        for name in ("pipe", "folder"):
            path = os.path.join(self.dir, name)
            with self.assertRaises(files.FileError) as raised:
                files.write_text(path, "text\n")
            self.assertEqual(str(raised.exception), "Can't write %s: it is not a regular file."
                             % path)
        self.assertTrue(stat.S_ISFIFO(os.stat(os.path.join(self.dir, "pipe")).st_mode))
        self.assertEqual(sorted(os.listdir(self.dir)), ["folder", "pipe"])


if __name__ == "__main__":
    unittest.main()
