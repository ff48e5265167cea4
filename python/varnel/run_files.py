"""The tables a finished run directory holds, as DataFrames."""

import dataclasses
import json
import os
from typing import Optional

import pandas as pd

# The columns of each table, as varnel_evaluate and varnel_track write them, and their types:
# "int" always present, "Int64" a whole number that may be empty, "float" a decimal (NaN when
# empty), "items" the space-separated items (read as a tuple of whole numbers, column itemset),
# "names" a JSON array of names (read as a tuple of names).
_ACCURACY = (("size", "int"), ("answers", "int"), ("exact", "int"), ("both", "int"),
             ("precision", "float"), ("recall", "float"), ("within_bounds", "int"),
             ("mean_width", "float"), ("max_width", "Int64"), ("missed", "int"),
             ("missed_max_support", "Int64"))
_ANSWER = (("size", "int"), ("items", "items"), ("min", "int"), ("max", "int"),
           ("support", "int"), ("relative_support", "float"), ("in_exact", "bool"),
           ("within_bounds", "bool"))
_TRACK = ((("bucket", "int"),) + _ACCURACY
          + (("mean_rel_error", "float"), ("window_first", "int"), ("records", "int"),
             ("bucket_cpu", "float"), ("answer_cpu", "float"), ("exact_cpu", "float"),
             ("peak_rss_kb", "int"), ("unlisted_max", "int"), ("complete", "bool")))
_TRACK_ANSWERS = (("bucket", "int"),) + tuple(c for c in _ANSWER if c[0] != "relative_support")
_MAPPED = ("original_items", "names")  # last, with --map only: a JSON array of names a row

# file name, attribute, columns
_TABLES = (("answer.tsv", "answer", _ANSWER), ("accuracy.tsv", "accuracy", _ACCURACY),
           ("track.tsv", "track", _TRACK), ("track_answers.tsv", "track_answers",
                                            _TRACK_ANSWERS))


@dataclasses.dataclass
class Run:
    """A run directory's tables; None for one that is not there.

    answer, accuracy: varnel_evaluate's answer.tsv and accuracy.tsv (the answer of the run with
    its true supports; per size precision, recall, bounds that hold). track, track_answers:
    varnel_track's track.tsv and track_answers.tsv (the same per bucket of the stream).
    """
    answer: Optional[pd.DataFrame] = None
    accuracy: Optional[pd.DataFrame] = None
    track: Optional[pd.DataFrame] = None
    track_answers: Optional[pd.DataFrame] = None



def _names(text):
    """The names of one itemset as the tools write them: a JSON array of strings."""
    names = json.loads(text)
    if not isinstance(names, list) or not all(isinstance(n, str) for n in names):
        raise ValueError("not a JSON array of names: %s" % text)
    return names

def read_run(run_dir):
    """The tables varnel_evaluate and varnel_track wrote into run_dir, as DataFrames.

    The columns are those of the files (see the README's "Evaluating a run" and "Tracking a run
    over the stream"), but items, the space-separated items of an itemset, becomes itemset, a
    tuple of whole numbers; the flags (in_exact, within_bounds, complete) are bools,
    and empty figures are NaN (or <NA> for whole numbers).

    >>> import varnel, os, tempfile
    >>> run_dir = tempfile.mkdtemp()
    >>> with open(os.path.join(run_dir, "accuracy.tsv"), "w") as f:
    ...     _ = f.write("size\\tanswers\\texact\\tboth\\tprecision\\trecall\\twithin_bounds\\t"
    ...                 "mean_width\\tmax_width\\tmissed\\tmissed_max_support\\n"
    ...                 "1\\t2\\t2\\t2\\t1.0000\\t1.0000\\t2\\t0.0000\\t0\\t0\\t\\n")
    >>> varnel.read_run(run_dir).accuracy[["size", "precision", "missed_max_support"]]
       size  precision  missed_max_support
    0     1        1.0                <NA>

    Raises OSError when run_dir is no directory or holds none of the tables, ValueError for a
    table that is not laid out as the tools write it.
    """
    run_dir = os.fspath(run_dir)
    if not os.path.isdir(run_dir):
        raise NotADirectoryError("No run directory at %s: it is not a directory." % run_dir)
    run = Run()
    for name, attribute, columns in _TABLES:
        path = os.path.join(run_dir, name)
        if os.path.exists(path):
            setattr(run, attribute, _read_table(path, columns))
    if all(getattr(run, f.name) is None for f in dataclasses.fields(Run)):
        raise FileNotFoundError(
            "No tables in %s: %s are missing (varnel_evaluate and varnel_track write them)."
            % (run_dir, ", ".join(name for name, _, _ in _TABLES)))
    return run


def _read_table(path, columns):
    try:
        frame = pd.read_csv(path, sep="\t", dtype=str, keep_default_na=False, quoting=3)
    except pd.errors.EmptyDataError:
        raise ValueError("%s: empty, without the header the tools write" % path) from None
    header = tuple(frame.columns)
    names = tuple(name for name, _ in columns)
    if header == names + (_MAPPED[0],):
        columns = columns + (_MAPPED,)
    elif header != names:
        raise ValueError("%s: not the header varnel_evaluate or varnel_track writes: %s"
                         % (path, "\t".join(header)))
    out = {}
    for name, kind in columns:
        text = frame[name]
        try:
            if kind == "items":
                out["itemset"] = [tuple(int(i) for i in t.split()) for t in text]
            elif kind == "names":
                out[name] = [tuple(_names(t)) for t in text]
            elif kind == "bool":
                out[name] = text.map({"1": True, "0": False}.__getitem__).astype(bool)
            else:
                numbers = pd.to_numeric(text.where(text != ""), errors="raise")
                out[name] = numbers.astype({"int": "int64", "Int64": "Int64",
                                            "float": "float64"}[kind])
        except (ValueError, KeyError, TypeError, json.JSONDecodeError) as e:
            raise ValueError("%s: column %s holds a value that is not as the tools write it (%s)"
                             % (path, name, e)) from None
    return pd.DataFrame(out)
