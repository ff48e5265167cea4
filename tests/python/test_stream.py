"""varnel.stream against the program's pipeline as varnel_track runs it, bucket by bucket."""

import os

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
