"""varnel.stream against varnel_stream, answer by answer, and its own rules."""

import json
import os

import pandas as pd
import pytest

import support
import varnel


def config_run(case_dir):
    """The stream a golden case's configuration describes, as varnel_stream's options (None for
    a configuration the program refuses or reads otherwise): top, sizes, bucket_size, window,
    epsilon, items, setting."""
    with open(os.path.join(case_dir, "configSample.txt")) as f:
        fields = f.read().split()
    try:
        top, sizes, items = int(fields[0]), int(fields[1]), int(fields[3])
        window, bucket_size, epsilon = int(fields[9]), int(fields[10]), float(fields[12])
    except (IndexError, ValueError):
        return None
    if min(top, sizes, items, window, bucket_size) < 1 or not epsilon > 0 or top > items:
        return None
    return dict(top=top, sizes=sizes, bucket_size=bucket_size, window=window,
                epsilon=fields[12], items=items,
                setting="legacy" if fields[13:14] == ["legacy"] else "sound")


GOLDEN_RUNS = [(case, config_run(os.path.join(root, case)), root)
               for root in (support.GOLDEN, os.path.join(support.DATA, "golden-legacy"))
               for case in support.golden_cases()]
SLICE_RUNS = [(name, dict(top=top, sizes=sizes, bucket_size=bucket_size, window=window,
                          setting=setting), support.SLICES)
              for name, top, sizes, bucket_size, window in (("T10I4D100K.txt", 10, 3, 100, 4),
                                                            ("chess.txt", 5, 3, 20, 3),
                                                            ("retail.txt", 8, 2, 250, 2))
              for setting in ("sound", "legacy")]
RUNS = [run for run in GOLDEN_RUNS if run[1]] + SLICE_RUNS


def tool_rows(path, options, exact, fmt):
    """varnel_stream's TSV lines as tuples of text (items space separated: the names of a basket
    file come as a JSON array)."""
    flags = []
    for name, value in options.items():
        flags += ["--" + name.replace("_", "-"), value]
    done = support.run_tool("VARNEL_STREAM_EXE", path, "--format", fmt, "--last-partial",
                            "--every", 2, *(flags + (["--exact"] if exact else [])))
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    header = lines[0].split("\t")
    rows = []
    for line in lines[1:]:
        fields = line.split("\t")
        items = header.index("items")
        if fields[items].startswith("["):
            fields[items] = " ".join(json.loads(fields[items]))
        rows.append(tuple(fields))
    return header, rows


def module_rows(frame):
    """The module's answers as varnel_stream prints them."""
    def text(column, value):
        if column == "itemset":
            return " ".join(str(i) for i in value)
        if column in ("complete", "in_exact"):
            return "1" if value else "0"
        if column in ("precision", "recall"):
            return "" if value != value else "%.4f" % value
        return str(value)
    return [tuple(text(c, v) for c, v in zip(frame.columns, row))
            for row in frame.itertuples(index=False)]


@pytest.mark.parametrize("exact", [False, True], ids=["bounds", "exact"])
@pytest.mark.parametrize("name,options,root", RUNS,
                         ids=["%s-%s" % (r[0], r[1]["setting"]) for r in RUNS])
def test_answers_equal_varnel_streams(tmp_path, name, options, root, exact):
    path = os.path.join(root, name, "data.txt") if root != support.SLICES else \
        os.path.join(root, name)
    arguments = dict(options, every=2, last_partial=True, exact=exact)
    # The program's format keeps the file's item numbers.
    header, expected = tool_rows(path, options, exact, "varnel")
    frame = varnel.stream(path, format="varnel", **arguments).frame()
    assert ["items" if c == "itemset" else c for c in frame.columns] == header
    assert module_rows(frame) == expected
    # Baskets in memory are numbered as they come, as varnel_stream numbers words; a basket file
    # has no empty baskets (a blank line is none), so neither have the lists.
    baskets = [b for b in support.program_baskets(path) if b]
    words = tmp_path / "baskets.txt"
    words.write_text("".join(" ".join(str(i) for i in b) + "\n" for b in baskets))
    _, expected = tool_rows(words, options, exact, "blank")
    assert module_rows(varnel.stream(baskets, **arguments).frame()) == expected


BASKETS = [["tea", "milk"], ["tea"], ["tea", "cake"], ["milk", "cake"], ["jam"]] * 5


def test_a_generator_is_mined_as_it_comes_and_gives_the_lists_answers():
    taken = []

    def live():
        for basket in BASKETS:
            taken.append(basket)
            yield basket

    answers = varnel.stream(live(), top=2, sizes=2, bucket_size=5, window=2)
    assert taken == []
    first = next(answers)
    assert len(taken) == 5 and set(first["bucket"]) == {0}
    rest = answers.frame()
    expected = varnel.stream(BASKETS, top=2, sizes=2, bucket_size=5, window=2).frame()
    assert rest.equals(expected[expected["bucket"] > 0].reset_index(drop=True))


def test_every_and_last_partial_choose_the_answers():
    def buckets(**options):
        frame = varnel.stream(BASKETS[:23], top=2, sizes=1, bucket_size=5, window=2, **options)
        return sorted(set(frame.frame()["bucket"]))
    assert buckets() == [0, 1, 2, 3]
    # Buckets 0, every, 2 * every, ... and the last full one; the short one when asked.
    assert buckets(every=2) == [0, 2, 3]
    assert buckets(every=3) == [0, 3]
    assert buckets(last_partial=True) == [0, 1, 2, 3, 4]
    assert buckets(every=2, last_partial=True) == [0, 2, 3, 4]


def test_columns_with_and_without_exact():
    plain = varnel.stream(BASKETS, top=1, sizes=2, bucket_size=5, window=2)
    assert list(plain.frame().columns) == ["bucket", "size", "itemset", "min", "max",
                                           "unlisted_max", "complete"]
    assert list(plain.completeness().columns) == ["bucket", "size", "unlisted_max", "kth_lower",
                                                  "complete"]
    exact = varnel.stream(BASKETS, top=1, sizes=2, bucket_size=5, window=2, exact=True)
    frame = exact.frame()
    assert list(frame.columns)[-4:] == ["support", "in_exact", "precision", "recall"]
    assert ((frame["min"] <= frame["support"]) & (frame["support"] <= frame["max"])).all()
    assert varnel.stream([], top=1).frame().empty


@pytest.mark.parametrize("options,error,message", [
    (dict(top=0), ValueError, "top must be at least 1"),
    (dict(sizes=0), ValueError, "sizes must be at least 1"),
    (dict(bucket_size=0), ValueError, "bucket size must be at least 1"),
    (dict(window=0), ValueError, "window must be at least 1"),
    (dict(window=2**31), ValueError, "window must be at most"),
    (dict(every=0), ValueError, "every must be at least 1"),
    (dict(every=1.5), TypeError, "every must be a whole number"),
    (dict(setting="exact"), ValueError, "unknown setting exact; known: sound, legacy"),
    (dict(format="csv", baskets="x.txt"), ValueError, "unknown format csv"),
    (dict(baskets="/nonexistent/x.txt"), OSError, "Can't open input file, /nonexistent/x.txt."),
    (dict(items=-1), ValueError, "items must be at least 0"),
    (dict(baskets="/nonexistent/x.txt", format="varnel"), OSError,
     "Can't open data file, /nonexistent/x.txt."),
])
def test_bad_arguments_raise(options, error, message):
    options.setdefault("baskets", BASKETS)
    with pytest.raises(error) as raised:
        varnel.stream(**options)
    assert message in str(raised.value)


def test_bad_baskets_raise_when_their_bucket_is_read():
    answers = varnel.stream([["a"], "ab"], bucket_size=1)
    next(answers)
    with pytest.raises(TypeError):
        next(answers)


def test_streams_interleaved_and_in_threads_give_each_their_own_answers():
    from concurrent.futures import ThreadPoolExecutor
    inputs = [support.program_baskets(os.path.join(support.SLICES, name))[:120]
              for name in ("T10I4D100K.txt", "chess.txt", "mushroom.txt")]
    options = dict(top=5, sizes=2, bucket_size=20, window=3, exact=True)
    alone = [varnel.stream(baskets, **options).frame() for baskets in inputs]
    streams = [varnel.stream(baskets, **options) for baskets in inputs]
    taken = [[] for _ in streams]
    for answers in zip(*streams):
        for k, answer in enumerate(answers):
            taken[k].append(answer)
    for frames, expected in zip(taken, alone):
        assert pd.concat(frames, ignore_index=True).equals(expected)
    with ThreadPoolExecutor(4) as pool:
        together = list(pool.map(lambda b: varnel.stream(b, **options).frame(), inputs * 3))
    assert all(frame.equals(expected) for frame, expected in zip(together, alone * 3))


def test_a_bad_file_raises_the_tools_line(tmp_path):
    path = tmp_path / "data.txt"
    path.write_text("2 0 1\n3 1 x 2\n")
    done = support.run_tool("VARNEL_STREAM_EXE", path, "--format", "varnel", "--bucket-size", 1)
    assert done.returncode == 1
    with pytest.raises(ValueError) as raised:
        varnel.stream(path, format="varnel", bucket_size=1).frame()
    assert str(raised.value) == done.stderr.strip()


@pytest.mark.parametrize("fmt,separator", [("blank", " "), ("comma", ",")])
def test_names_round_trip_through_lists_and_files(tmp_path, fmt, separator):
    path = tmp_path / "baskets.txt"
    path.write_text("".join(separator.join(b) + "\n" for b in BASKETS))
    options = dict(top=2, sizes=2, bucket_size=4, window=2)
    _, expected = tool_rows(path, options, True, fmt)
    for source in (BASKETS, path):
        frame = varnel.stream(source, every=2, last_partial=True, exact=True, format=fmt,
                              **options).frame()
        assert module_rows(frame) == expected
        assert {i for t in frame["itemset"] for i in t} <= {"tea", "milk", "cake", "jam"}
