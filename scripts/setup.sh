#!/usr/bin/env bash
# Installs the build tools and libraries the project needs, where they are missing (Debian).
set -euo pipefail
need=()
command -v cmake >/dev/null 2>&1 || need+=(cmake)
command -v g++ >/dev/null 2>&1 || need+=(g++)
command -v make >/dev/null 2>&1 || need+=(make)
[ -e /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -e /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
[ -x /usr/bin/python3 ] || need+=(python3)
command -v clang-format >/dev/null 2>&1 || need+=(clang-format)
# The experiment runner's figures (experiments/run.py, for /usr/bin/python3).
/usr/bin/python3 -c "import matplotlib" >/dev/null 2>&1 || need+=(python3-matplotlib)
/usr/bin/python3 -c "import pandas" >/dev/null 2>&1 || need+=(python3-pandas)
# The Python module (pybind11 for Debian's python3, its headers, pandas) and its tests (pytest);
# pip, setuptools and venv for `pip install .`.
for pkg in pybind11-dev python3-pybind11 python3-dev python3-pandas python3-pytest python3-pip \
  python3-setuptools python3-venv python3-matplotlib; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
# The benchmarks' peak memory of a process in a pipeline (bench/stream_table.py).
[ -x /usr/bin/time ] || need+=(time)
# The fuzz harnesses: clang and its sanitizer and libFuzzer runtimes.
command -v clang++ >/dev/null 2>&1 || need+=(clang)
dpkg -s libclang-rt-14-dev >/dev/null 2>&1 || need+=(libclang-rt-14-dev)
if [ ${#need[@]} -gt 0 ]; then
  echo "setup: installing ${need[*]}" >&2
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
fi
