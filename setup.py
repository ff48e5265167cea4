"""pip install . --no-build-isolation: the package varnel, its extension built by the project's
CMake (the module's target only, for the interpreter that runs this), nothing downloaded."""

import os
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    """Configures the project with its tests and benchmarks off and builds the extension's
    target, laid out where setuptools packs the extension."""

    def build_extension(self, ext):
        package_dir = os.path.dirname(os.path.abspath(self.get_ext_fullpath(ext.name)))
        build_dir = os.path.abspath(self.build_temp)
        os.makedirs(build_dir, exist_ok=True)
        subprocess.run(["cmake", "-S", HERE, "-B", build_dir, "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                        "-DVARNEL_TESTS=OFF", "-DVARNEL_BENCH=OFF", "-DVARNEL_PYTHON=ON",
                        "-DPython3_EXECUTABLE=" + sys.executable,
                        "-DVARNEL_PYTHON_OUTPUT_DIR=" + package_dir], check=True)
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "4")
        subprocess.run(["cmake", "--build", build_dir, "--target", "varnel_python", "-j", jobs],
                       check=True)


setup(
    name="varnel",
    version="0.1",
    description="Top-K frequent itemsets over a stream of baskets, with bounds, and the exact "
                "top N",
    packages=["varnel"],
    package_dir={"": "python"},
    ext_modules=[CMakeExtension("varnel._core")],
    cmdclass={"build_ext": CMakeBuild},
    python_requires=">=3.8",
    install_requires=["pandas"],
    zip_safe=False,
    # Beside the CMake build directories (build, build-sanitize), not inside them.
    options={"build": {"build_base": "build-pip"}},
)
