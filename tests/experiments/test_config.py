"""The base configuration and the sweep settings."""

import unittest

import support
import config_file
from config_file import ConfigError


class ConfigFileTest(unittest.TestCase):
    def test_fields_are_read_in_order_whatever_the_lines(self):
        # The recorded run's configuration is written on one line.
        text = support.read(support.fixture("window_of_one", "configSample.txt"))
        joined = " ".join(text.split()) + " trailing words are ignored\n"
        config = config_file.parse_config(joined)
        self.assertEqual(config_file.format_config(config),
                         "3 3 0.01 10 250 0.5\ndata.txt tree.txt out.txt\n1 50 4\n0.5\n")

    def test_the_legacy_word_after_epsilon_is_kept(self):
        base = "3 3 0.01 10 250 0.5\ndata.txt tree.txt out.txt\n1 50 4\n0.5"
        cases = {
            base: base + "\n",
            base + " legacy": base + " legacy\n",
            base + " legacy and a comment": base + " legacy\n",
            base + " legacyish": base + "\n",
            base + " # legacy": base + "\n",
        }
        for text, written in cases.items():
            self.assertEqual(config_file.format_config(config_file.parse_config(text)), written,
                             text)

    def test_unusable_configurations(self):
        cases = {
            "5 3 0.01 20 600 0.5 data.txt tree.txt out.txt 3 100 5": "epsilon is missing",
            "5 3 0.01 20": "numTrans is missing",
            "5 x 0.01 20 600 0.5 d t o 3 100 5 0.5": "expectedK must be an integer",
            "5 3 0.01 20 600 0.5 d t o 3 100 5 small": "epsilon must be a number",
            "5 3 0.01 20 600 0.5 d t o 3 100 2147483648 0.5": "does not fit a 32-bit integer",
        }
        for text, why in cases.items():
            with self.assertRaisesRegex(ConfigError, why, msg=text):
                config_file.parse_config(text)


class SweepTest(unittest.TestCase):
    def test_lists_and_ranges(self):
        cases = {
            "N=5,10,20": ("N", ["5", "10", "20"]),
            "noOfBucket=2:8": ("noOfBucket", ["2", "3", "4", "5", "6", "7", "8"]),
            "bucketSize=100:1000:300": ("bucketSize", ["100", "400", "700", "1000"]),
            "bucketSize=100:900:300": ("bucketSize", ["100", "400", "700"]),
            "curBucketNo=0": ("curBucketNo", ["0"]),
            "expectedK=4:4": ("expectedK", ["4"]),
            # Decimal steps: no 0.30000000000000004, and the end is reached.
            "epsilon=0.1:1.0:0.1": ("epsilon", ["0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7",
                                                "0.8", "0.9", "1.0"]),
            "epsilon=0.05,0.5": ("epsilon", ["0.05", "0.5"]),
            "setting=sound,legacy": ("setting", ["sound", "legacy"]),
            "data=a.txt,dir/b.txt": ("data", ["a.txt", "dir/b.txt"]),
        }
        for text, expected in cases.items():
            self.assertEqual(config_file.parse_sweep(text), expected, text)

    def test_bad_sweeps(self):
        cases = {
            "numItem=5,6": "numItem is not one of N, epsilon",
            "epsilon": "is not NAME=VALUE",
            "N=": "empty value",
            "N=5,,6": "empty value",
            "N=1.5": "N must be an integer",
            "N=a:b": "a range needs numbers",
            "N=1:5:0": "the step must be a positive number",
            "N=5:1": "ends before it starts",
            "N=1:2:3:4": "a range is START:STOP",
            "N=0:100000": "more than 10000",
            "N=5,5": "a value is given twice",
            "epsilon=0.1,x": "epsilon must be a number",
            "setting=sound,old": "a setting is sound or legacy, not 'old'",
            "setting=legacy,legacy": "a value is given twice",
            "data=a.txt,": "empty value",
        }
        for text, why in cases.items():
            with self.assertRaisesRegex(ConfigError, why, msg=text):
                config_file.parse_sweep(text)


if __name__ == "__main__":
    unittest.main()
