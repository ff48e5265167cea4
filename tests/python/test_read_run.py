"""varnel.read_run on the tables varnel_evaluate and varnel_track write."""

import json
import os
import shutil

import pandas as pd
import pytest

import support
import varnel


@pytest.fixture(scope="module")
def run_dir(tmp_path_factory):
    """A finished run of the evaluation fixture with varnel_evaluate's and varnel_track's tables
    (with a map, so that original_items is there too)."""
    directory = tmp_path_factory.mktemp("run")
    shutil.copy(os.path.join(support.DATA, "evaluate", "t10_sound", "configSample.txt"),
                directory)
    shutil.copy(os.path.join(support.SLICES, "T10I4D100K.txt"), directory / "data.txt")
    # The map names as many items as the configuration's numItem.
    with open(directory / "configSample.txt") as f:
        num_item = int(f.read().split()[3])
    with open(directory / "items.map", "w") as f:
        f.writelines("%d\titem %d\n" % (k, k) for k in range(num_item))
    for variable, args in (("VARNEL_EXE", ()), ("VARNEL_EVALUATE_EXE", (".", "--map", "items.map")),
                           ("VARNEL_TRACK_EXE", (".", "--every", "3", "--map", "items.map"))):
        done = support.run_tool(variable, *args, cwd=directory)
        assert done.returncode == 0, done.stdout + done.stderr
    return directory


def raw(path):
    return pd.read_csv(path, sep="\t", dtype=str, keep_default_na=False)


def test_every_table_with_its_columns_and_values(run_dir):
    run = varnel.read_run(run_dir)
    for name, frame in (("answer.tsv", run.answer), ("accuracy.tsv", run.accuracy),
                        ("track.tsv", run.track), ("track_answers.tsv", run.track_answers)):
        text = raw(run_dir / name)
        assert len(frame) == len(text) > 0
        assert list(frame.columns) == ["itemset" if c == "items" else c for c in text.columns]
        if "items" in text:
            assert frame["itemset"].tolist() == [tuple(int(i) for i in t.split())
                                                 for t in text["items"]]
            assert frame["original_items"].tolist() == [tuple(json.loads(t))
                                                        for t in text["original_items"]]
            assert all(name.startswith("item ") for t in frame["original_items"] for name in t)
            assert frame["in_exact"].dtype == bool
            assert frame["in_exact"].tolist() == [t == "1" for t in text["in_exact"]]
    assert run.track["complete"].dtype == bool
    # Empty figures are missing values; the others keep their numbers.
    accuracy = raw(run_dir / "accuracy.tsv")
    for column in ("precision", "missed_max_support"):
        for value, text in zip(run.accuracy[column], accuracy[column]):
            assert pd.isna(value) if text == "" else value == float(text)
    assert run.track["bucket"].unique().tolist() == [0, 3, 6, 9]


def test_a_directory_with_some_tables_reads_those(run_dir, tmp_path):
    shutil.copy(run_dir / "accuracy.tsv", tmp_path)
    run = varnel.read_run(str(tmp_path))
    assert run.answer is None and run.track is None and len(run.accuracy) == 3


@pytest.mark.parametrize("table,text,error,message", [
    (None, None, FileNotFoundError, "No tables in"),
    ("accuracy.tsv", "size\tanswers\n1\t2\n", ValueError, "not the header"),
    ("accuracy.tsv", "", ValueError, "empty"),
    ("answer.tsv", "size\titems\tmin\tmax\tsupport\trelative_support\tin_exact\twithin_bounds\n"
                   "1\t4 x\t1\t2\t2\t0.5\t1\t1\n", ValueError, "column items"),
    ("answer.tsv", "size\titems\tmin\tmax\tsupport\trelative_support\tin_exact\twithin_bounds\n"
                   "1\t4\t1\t2\t2\t0.5\t2\t1\n", ValueError, "column in_exact"),
])
def test_tables_not_as_the_tools_write_them_raise(tmp_path, table, text, error, message):
    if table:
        (tmp_path / table).write_text(text)
    with pytest.raises(error) as raised:
        varnel.read_run(tmp_path)
    assert message in str(raised.value)


def test_no_directory_raises(tmp_path):
    with pytest.raises(NotADirectoryError):
        varnel.read_run(tmp_path / "missing")
