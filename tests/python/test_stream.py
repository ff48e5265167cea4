"""varnel.stream against the program's pipeline as varnel_track runs it, bucket by bucket."""

import os

import pandas as pd
import pytest

import support
import varnel

# (slice, numItem of its original, top, sizes, bucket size, window, buckets)
SLICES = [("T10I4D100K.txt", 870, 10, 3, 100, 4, 10), ("chess.txt", 75, 5, 3, 20, 3, 6),
          ("retail.txt", 16470, 8, 2, 250, 2, 4)]


def first_come(baskets):
    """The baskets with their items numbered in order of first appearance, as the module
    numbers the items of baskets in memory (ties between itemsets go by these numbers)."""
    numbers = {}
    return [[numbers.setdefault(item, len(numbers)) for item in basket] for basket in baskets]


def track_answers(tmp_path, baskets, num_item, top, sizes, bucket_size, window, buckets, setting):
    """varnel_track's answers of every bucket of a run over baskets, as rows
    (bucket, size, items, min, max, support, in_exact), and its track.tsv rows."""
    (tmp_path / "data.txt").write_text(
        "".join(" ".join(str(i) for i in [len(b)] + b) + "\n" for b in baskets))
    (tmp_path / "configSample.txt").write_text(
        "%d %d 0.01 %d %d 0.5\ndata.txt tree.txt out.txt\n%d %d %d\n0.5\n%s\n"
        % (top, sizes, num_item, bucket_size * window + 1, window, bucket_size, buckets - 1,
           "legacy" if setting == "legacy" else ""))
    done = support.run_tool("VARNEL_TRACK_EXE", tmp_path)
    assert done.returncode == 0, done.stderr
    rows = []
    with open(tmp_path / "track_answers.tsv") as f:
        next(f)
        for line in f:
            bucket, size, items, low, high, count, in_exact, _ = line.rstrip("\n").split("\t")
            rows.append((int(bucket), int(size), tuple(int(i) for i in items.split()), int(low),
                         int(high), int(count), in_exact == "1"))
    with open(tmp_path / "track.tsv") as f:
        header = next(f).rstrip("\n").split("\t")
        track = [dict(zip(header, line.rstrip("\n").split("\t"))) for line in f]
    return rows, track


def frame_rows(frame):
    return list(zip(frame["bucket"], frame["size"], frame["itemset"], frame["min"], frame["max"],
                    frame["support"], frame["in_exact"]))


@pytest.mark.parametrize("setting", ["sound", "legacy"])
@pytest.mark.parametrize("case", SLICES, ids=[c[0] for c in SLICES])
def test_answers_equal_the_pipelines_bucket_by_bucket(tmp_path, case, setting):
    name, num_item, top, sizes, bucket_size, window, buckets = case
    baskets = first_come(support.program_baskets(os.path.join(support.SLICES, name)))
    expected, track = track_answers(tmp_path, baskets, *case[1:], setting)
    options = dict(top=top, sizes=sizes, bucket_size=bucket_size, window=window,
                   setting=setting, exact=True)
    for source in (baskets, tmp_path / "data.txt"):
        answers = varnel.stream(source, format="varnel", **options)
        frame = answers.frame()
        # varnel_track lists an answer by true support; the stream in the program's order.
        assert sorted(frame_rows(frame)) == sorted(expected)
        assert sorted(set(frame["bucket"])) == list(range(buckets))
        figures = answers.completeness()
        assert len(figures) == buckets * sizes
        for row, recorded in zip(figures.itertuples(), track):
            assert (row.bucket, row.size) == (int(recorded["bucket"]), int(recorded["size"]))
            for column in ("precision", "recall"):
                text = recorded[column]
                assert ("%.4f" % getattr(row, column) if text else "nan") == (text or "nan")
            if row.complete:
                # No true top itemset is missing from a complete answer.
                assert row.recall == 1 or recorded["exact"] == "0"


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


def test_every_and_last_choose_the_answers():
    def buckets(**options):
        frame = varnel.stream(BASKETS[:23], top=2, sizes=1, bucket_size=5, window=2, **options)
        return sorted(set(frame.frame()["bucket"]))
    assert buckets() == [0, 1, 2, 3]
    assert buckets(every=2) == [1, 3]
    assert buckets(last=True) == [0, 1, 2, 3, 4]
    assert buckets(every=3, last=True) == [2, 4]


def test_columns_with_and_without_exact():
    plain = varnel.stream(BASKETS, top=1, sizes=2, bucket_size=5, window=2)
    assert list(plain.frame().columns) == ["bucket", "size", "itemset", "min", "max"]
    assert list(plain.completeness().columns) == ["bucket", "size", "unlisted_max", "kth_lower",
                                                  "complete"]
    exact = varnel.stream(BASKETS, top=1, sizes=2, bucket_size=5, window=2, exact=True)
    frame = exact.frame()
    assert list(frame.columns) == ["bucket", "size", "itemset", "min", "max", "support",
                                   "in_exact"]
    assert ((frame["min"] <= frame["support"]) & (frame["support"] <= frame["max"])).all()
    assert list(exact.completeness().columns)[-2:] == ["precision", "recall"]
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
    (dict(baskets=[["a"]], map="x.map"), ValueError, "map goes with format varnel"),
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
