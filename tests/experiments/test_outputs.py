"""Reading a run's report files: recorded runs of the program, and the layouts they can take."""

import os
import shutil
import tempfile
import unittest

import support
import run_outputs
from run_outputs import OutputError


class RecordedRunsTest(unittest.TestCase):
    """Runs recorded from the program in the legacy setting (CPU figures masked as 0.000000)."""

    def test_basic_run(self):
        run = run_outputs.parse_run(support.legacy_fixture("basic", "expected"))
        self.assertEqual(run, {
            "stream_user": 0.0, "stream_system": 0.0, "exact_user": 0.0, "exact_system": 0.0,
            "bucket_user": [0.0] * 6, "memory_usage": 198, "expected_k": 3,
            "exact_counts": [5, 5, 6], "answer_counts": [5, 5, 6], "false_positives": [0, 0, 0],
            "nth_support": {0: 77, 1: 47, 2: 23},
        })

    def test_window_of_one_answers_nothing(self):
        # Every answer count is 0, so the answer report is only "Size s" and "0" lines, and the
        # false positives are negative.
        run = run_outputs.parse_run(support.legacy_fixture("window_of_one", "expected"))
        self.assertEqual(run["answer_counts"], [0, 0, 0])
        self.assertEqual(run["exact_counts"], [3, 3, 3])
        self.assertEqual(run["false_positives"], [-3, -3, -3])
        self.assertEqual(run["nth_support"], {0: 23, 1: 17, 2: 12})
        self.assertEqual(run["memory_usage"], 0)
        self.assertEqual(len(run["bucket_user"]), 5)

    def test_failed_run_has_no_time_file(self):
        with self.assertRaisesRegex(OutputError, r"^time\.txt: missing$"):
            run_outputs.parse_run(support.legacy_fixture("err_data_ends_early", "expected"))


class TimeFilesTest(unittest.TestCase):
    def test_sections_give_the_times(self):
        text = ("Data Stream\n-----------\nUser time : 1.500000 seconds\n"
                "System time : 0.250000 seconds\n\nZEPO\n-----------\n"
                "User time : 12.125000 seconds\nSystem time : 0.000001 seconds\n\n")
        self.assertEqual(run_outputs.parse_time(text), {
            "stream_user": 1.5, "stream_system": 0.25, "exact_user": 12.125,
            "exact_system": 0.000001})

    def test_incomplete_time_file(self):
        text = ("Data Stream\n-----------\nUser time : 1.500000 seconds\n"
                "System time : 0.25 seconds\n")
        with self.assertRaisesRegex(OutputError, "no exact user time"):
            run_outputs.parse_time(text)

    def test_buckets_in_order(self):
        self.assertEqual(run_outputs.parse_time2("0\t0.010000\n1\t0.020000\n2\t1.000000\n"),
                         [0.01, 0.02, 1.0])
        self.assertEqual(run_outputs.parse_time2(""), [])
        for bad in ("0\t0.1\n2\t0.1\n", "0 0.1\n", "0\tfast\n"):
            with self.assertRaises(OutputError, msg=repr(bad)):
                run_outputs.parse_time2(bad)


def _edited(name, replace):
    """The basic run's file name with each (old, new) of replace applied once."""
    text = support.read(support.legacy_fixture("basic", "expected", name))
    for old, new in replace:
        assert old in text, old
        text = text.replace(old, new, 1)
    return text


class CountFileTest(unittest.TestCase):
    def test_exact_block_may_leave_out_sizes(self):
        # Size index 1 has an empty exact result: count.txt lists sizes 0 and 2 only, and the
        # answer report still starts at the last "Size 0".
        text = "Top 3\nSize 0\n7\nSize 2\n3\nSize 0\n1\n4 \nSize 1\n0\nSize 2\n1\n1 2 3 \n"
        self.assertEqual(run_outputs.parse_count(text), {
            "expected_k": 3, "nth_support": {0: 7, 2: 3}, "answer_counts": [1, 0, 1]})

    def test_empty_exact_block(self):
        text = "Top 2\nSize 0\n0\nSize 1\n2\n1 2 \n3 4 \n"
        self.assertEqual(run_outputs.parse_count(text), {
            "expected_k": 2, "nth_support": {}, "answer_counts": [0, 2]})

    def test_malformed_count_files(self):
        cases = {
            "": "no Top line",
            "Top 3\n": "no answer report",
            "Top 1\nSize 0\n2\n5 \n": "ends early",
            "Top 2\nSize 0\n0\n": "has 1 sizes, Top says 2",
            "Top 1\nSize 0\n7\nSize 0\nx\n": "unexpected line",
        }
        for text, why in cases.items():
            with self.assertRaisesRegex(OutputError, why, msg=repr(text)):
                run_outputs.parse_count(text)


class DebugFileTest(unittest.TestCase):
    def test_blocks_of_the_basic_run(self):
        run = run_outputs.parse_debug(support.read(support.legacy_fixture("basic", "expected",
                                                                   "debug.txt")))
        self.assertEqual(run, {"exact_counts": [5, 5, 6], "false_positives": [0, 0, 0],
                               "memory_usage": 198, "answer_counts": [5, 5, 6]})

    def test_negative_false_positive(self):
        text = _edited("debug.txt", [("   Size 2 - 0", "   Size 2 - -4")])
        self.assertEqual(run_outputs.parse_debug(text)["false_positives"], [0, 0, -4])

    def test_malformed_debug_files(self):
        cases = [
            ([("~~~~ ZEPO Result ~~~~~~~\n", "")], "no exact result block"),
            ([("Memory Usage : 198\n", "")], "no Memory Usage line"),
            ([("============FALSE POSITIVE(END)==============\n", "")],
             "unexpected line 'Memory Usage : 198' in the false-positive block"),
            ([("   Size 1 - 0\n", "")], "size index 2 where 1 was expected"),
            ([("There are 6 outputs.", "There are outputs.")], "does not cover"),
        ]
        for replace, why in cases:
            with self.assertRaisesRegex(OutputError, why, msg=repr(replace)):
                run_outputs.parse_debug(_edited("debug.txt", replace))
        text = _edited("debug.txt", [])
        cut = text[:text.index("   Size 2 - 0\n") + len("   Size 2 - 0\n")]
        with self.assertRaisesRegex(OutputError, "the false-positive block does not end"):
            run_outputs.parse_debug(cut)


class ConsistencyTest(unittest.TestCase):
    """debug.txt and count.txt describe the same answer and the same exact result."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="varnel-outputs-")
        self.addCleanup(shutil.rmtree, self.dir)
        for name in ("debug.txt", "count.txt", "time.txt", "time2.txt"):
            shutil.copy(support.legacy_fixture("basic", "expected", name), self.dir)

    def write(self, name, text):
        with open(os.path.join(self.dir, name), "w") as f:
            f.write(text)

    def test_answer_counts_disagree(self):
        self.write("debug.txt", _edited("debug.txt", [("There are 6 outputs.",
                                                       "There are 7 outputs.")]))
        with self.assertRaisesRegex(OutputError, r"^count\.txt: answer counts"):
            run_outputs.parse_run(self.dir)

    def test_exact_sizes_disagree(self):
        self.write("count.txt", _edited("count.txt", [("Size 1\n47\n", "")]))
        with self.assertRaisesRegex(OutputError, r"exact supports for sizes \[0, 2\]"):
            run_outputs.parse_run(self.dir)


if __name__ == "__main__":
    unittest.main()
