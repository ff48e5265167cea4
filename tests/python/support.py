"""Paths and helpers shared by the Python module's tests (CTest sets the environment)."""

import os
import subprocess

DATA = os.environ.get("VARNEL_TEST_DATA_DIR",
                      os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
GOLDEN = os.path.join(DATA, "golden")
SLICES = os.path.join(DATA, "slices")


def golden_cases():
    """The golden cases' directories, by name."""
    return sorted(name for name in os.listdir(GOLDEN)
                  if os.path.isdir(os.path.join(GOLDEN, name)))


def config_head(case_dir):
    """N and expectedK of a case's configuration (its first two fields)."""
    with open(os.path.join(case_dir, "configSample.txt")) as f:
        fields = f.read().split()
    return int(fields[0]), int(fields[1])


def run_tool(variable, *args, cwd=None):
    """Runs the tool whose path the environment variable gives; returns the completed process."""
    return subprocess.run([os.environ[variable]] + [str(a) for a in args], cwd=cwd,
                          stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=300)


def program_baskets(path):
    """The transactions of a file in the program's format, as lists of whole numbers (the
    tests' own reading, to hand the module baskets in memory)."""
    with open(path) as f:
        tokens = [int(t) for t in f.read().split()]
    baskets, k = [], 0
    while k < len(tokens):
        length = tokens[k]
        baskets.append(tokens[k + 1:k + 1 + length])
        k += 1 + length
    return baskets
