"""varnel.topn against varnel_topn: the same itemsets and supports, items by their names."""

import json
import os

import pytest

import support
import varnel


def tool_rows(path, top, sizes, *flags):
    """varnel_topn's TSV lines as (size, items' names, support); or its error line."""
    done = support.run_tool("VARNEL_TOPN_EXE", path, "--top", top, "--sizes", sizes,
                            "--print", "tsv", *flags)
    if done.returncode != 0:
        return done.stderr.strip().splitlines()[0]
    lines = done.stdout.splitlines()
    assert lines[0] == "size\titems\tsupport"
    return [(int(s), tuple(json.loads(items)), int(n))
            for s, items, n in (line.split("\t") for line in lines[1:])]


def module_rows(frame):
    return [(size, tuple(str(i) for i in itemset), support)
            for size, itemset, support in zip(frame["size"], frame["itemset"], frame["support"])]


CASES = ([(os.path.join(support.GOLDEN, case, "data.txt"),) + support.config_head(
    os.path.join(support.GOLDEN, case)) for case in support.golden_cases()]
    + [(os.path.join(support.SLICES, name), top, sizes) for name, top, sizes in
       (("chess.txt", 20, 4), ("retail.txt", 10, 3), ("T10I4D100K.txt", 15, 4),
        ("mushroom.txt", 5, 5))])


@pytest.mark.parametrize("path,top,sizes", CASES, ids=lambda c: str(c).split(os.sep)[-2:])
def test_equals_the_tool_on_baskets_and_on_the_file(path, top, sizes):
    expected = tool_rows(path, top, sizes, "--format", "varnel")
    if isinstance(expected, str):
        with pytest.raises(ValueError) as raised:
            varnel.topn(path, top=top, sizes=sizes, format="varnel")
        assert str(raised.value) == expected
        return
    from_file = varnel.topn(path, top=top, sizes=sizes, format="varnel")
    assert module_rows(from_file) == expected
    baskets = support.program_baskets(path)
    in_memory = varnel.topn(baskets, top=top, sizes=sizes)
    assert module_rows(in_memory) == expected
    assert list(in_memory.columns) == ["size", "itemset", "support", "relative_support"]
    assert (in_memory["relative_support"] == in_memory["support"] / len(baskets)).all()


WORDS = [["bread", "milk", "10"], ["bread", "9", "milk"], ["beer", "bread", "10", "9"],
         ["milk", "beer"], ["bread", "milk", "beer", "10"], ["9", "10"]]


@pytest.mark.parametrize("fmt,text", [
    ("blank", "\n".join(" ".join(b) for b in WORDS) + "\n"),
    ("comma", "\n".join(",".join(b) for b in WORDS) + "\n"),
    ("pairs", "".join("%d %s\n" % (t, i) for t, b in enumerate(WORDS) for i in b)),
])
def test_names_round_trip_through_lists_and_files(tmp_path, fmt, text):
    path = tmp_path / "baskets.txt"
    path.write_text(text)
    expected = tool_rows(path, 3, 3, "--format", fmt)
    for source in (WORDS, path, str(path)):
        frame = varnel.topn(source, top=3, sizes=3, format=fmt)
        assert module_rows(frame) == expected


def test_items_of_any_hashable_kind_come_back_themselves():
    a, b = ("x", 1), frozenset({"y"})
    frame = varnel.topn([[a, b, None], [a, b], [None, 2.5], [1, "1"], [1]], top=3, sizes=3)
    found = dict(zip(frame["itemset"], frame["support"]))
    # Items in the tools' order of their text: "('x', 1)", "None", "frozenset({'y'})".
    assert found[(a, b)] == 2 and found[(a, None, b)] == 1
    # 1 and "1" are two items with one text: each keeps its kind, in the order they came.
    assert found[(1,)] == 2 and found[(1, "1")] == 1


def test_a_map_names_the_items_of_the_program_format(tmp_path):
    (tmp_path / "data.txt").write_text("2 0 1\n2 1 2\n1 1\n")
    (tmp_path / "data.map").write_text("0\tbread\n1\tmilk\n2\tbeer\n")
    expected = tool_rows(tmp_path / "data.txt", 2, 2, "--format", "varnel", "--map",
                         tmp_path / "data.map")
    frame = varnel.topn(tmp_path / "data.txt", top=2, sizes=2, format="varnel",
                        map=tmp_path / "data.map")
    assert module_rows(frame) == expected
    assert frame["itemset"][0] == ("milk",)
    (tmp_path / "short.map").write_text("0\tbread\n1\tmilk\n")
    short = tool_rows(tmp_path / "data.txt", 2, 2, "--format", "varnel", "--map",
                      tmp_path / "short.map")
    with pytest.raises(ValueError) as raised:
        varnel.topn(tmp_path / "data.txt", format="varnel", map=tmp_path / "short.map")
    assert str(raised.value) == short


def test_a_basket_listing_an_item_twice_counts_it_once():
    frame = varnel.topn([["a", "a", "b"], ["a"]], top=5, sizes=2)
    assert dict(zip(frame["itemset"], frame["support"])) == {("a",): 2, ("b",): 1, ("a", "b"): 1}


def test_no_baskets_give_no_itemsets():
    frame = varnel.topn([], top=3, sizes=2)
    assert frame.empty and list(frame.columns) == ["size", "itemset", "support",
                                                   "relative_support"]


@pytest.mark.parametrize("call,error,message", [
    (lambda: varnel.topn([["a"]], top=0), ValueError, "at least 1"),
    (lambda: varnel.topn([["a"]], sizes=0), ValueError, "at least 1"),
    (lambda: varnel.topn([["a"]], top="5"), TypeError, "top must be a whole number"),
    (lambda: varnel.topn([["a"]], top=2**40), ValueError, "top must be at most 2147483647"),
    (lambda: varnel.topn(["ab"]), TypeError, "basket"),
    (lambda: varnel.topn([[["unhashable"]]]), TypeError, "unhashable"),
    (lambda: varnel.topn([["a"]], map="x.map"), ValueError, "map goes with format varnel"),
    (lambda: varnel.topn("/nonexistent/baskets.txt"), OSError,
     "Can't open input file, /nonexistent/baskets.txt."),
    (lambda: varnel.topn("/nonexistent/data.txt", format="varnel"), OSError,
     "Can't open data file, /nonexistent/data.txt."),
    (lambda: varnel.topn(os.path.join(support.SLICES, "chess.txt"), format="csv"), ValueError,
     "unknown format csv"),
])
def test_bad_arguments_raise(call, error, message):
    with pytest.raises(error) as raised:
        call()
    assert message in str(raised.value)


def test_a_bad_file_raises_the_tools_line(tmp_path):
    path = tmp_path / "data.txt"
    path.write_text("2 0 1\n3 1 x 2\n")
    expected = tool_rows(path, 2, 2, "--format", "varnel")
    with pytest.raises(ValueError) as raised:
        varnel.topn(path, top=2, sizes=2, format="varnel")
    assert str(raised.value) == expected


def test_threads_take_turns_and_get_each_their_answer():
    from concurrent.futures import ThreadPoolExecutor
    cases = [(support.program_baskets(os.path.join(support.SLICES, name)), top, sizes)
             for name, top, sizes in (("chess.txt", 20, 4), ("T10I4D100K.txt", 15, 3))]
    alone = [varnel.topn(baskets, top=top, sizes=sizes) for baskets, top, sizes in cases]
    with ThreadPoolExecutor(4) as pool:
        together = list(pool.map(lambda c: varnel.topn(c[0], top=c[1], sizes=c[2]), cases * 4))
    assert all(frame.equals(expected) for frame, expected in zip(together, alone * 4))
