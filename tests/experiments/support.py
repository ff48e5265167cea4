"""Paths and helpers shared by the runner's tests."""

import os
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source tree free of caches

HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.dirname(os.path.dirname(HERE))
EXPERIMENTS = os.path.join(REPOSITORY, "experiments")
# The recorded runs the C++ golden tests check the program against: sound results, and the same
# cases with the word legacy after epsilon.
GOLDEN = os.path.join(REPOSITORY, "tests", "data", "golden")
GOLDEN_LEGACY = os.path.join(REPOSITORY, "tests", "data", "golden-legacy")
FAKE_VARNEL = os.path.join(HERE, "fake_varnel.py")
RUNNER = os.path.join(EXPERIMENTS, "run.py")

if EXPERIMENTS not in sys.path:
    sys.path.insert(0, EXPERIMENTS)


def fixture(*parts):
    """A path in a recorded run with sound results (tests/data/golden/CASE/...)."""
    return os.path.join(GOLDEN, *parts)


def legacy_fixture(*parts):
    """A path in a recorded run of the legacy setting (tests/data/golden-legacy/CASE/...)."""
    return os.path.join(GOLDEN_LEGACY, *parts)


def read(path):
    with open(path) as f:
        return f.read()


def run_runner(args, env=None):
    """Runs experiments/run.py with args; returns the completed process (text output)."""
    return subprocess.run([sys.executable, RUNNER] + list(args), stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          universal_newlines=True, env=env)
