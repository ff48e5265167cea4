"""cmake --install lays the package out where the interpreter imports it from."""

import os
import subprocess
import sys


def test_the_installed_package_imports_and_mines(tmp_path):
    done = subprocess.run([os.environ["VARNEL_CMAKE"], "--install", os.environ["VARNEL_BUILD_DIR"],
                           "--prefix", str(tmp_path)], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    packages = tmp_path / os.environ["VARNEL_PYTHON_INSTALL_DIR"]
    check = ("import varnel; print(varnel.__file__); "
             "print(varnel.topn([['a', 'b'], ['a']], top=1, sizes=2).to_csv(index=False))")
    run = subprocess.run([sys.executable, "-c", check], capture_output=True, text=True,
                         cwd=tmp_path, env=dict(os.environ, PYTHONPATH=str(packages)))
    assert run.returncode == 0, run.stderr
    where, table = run.stdout.split("\n", 1)
    assert where == str(packages / "varnel" / "__init__.py")
    assert table.strip().splitlines() == ["size,itemset,support,relative_support",
                                          "1,\"('a',)\",2,1.0", "2,\"('a', 'b')\",1,0.5"]
    assert (tmp_path / "bin" / "varnel_stream").exists()
