"""The exact top N itemsets of every size, as a DataFrame."""

import pandas as pd

from . import _core
from . import items as _items

TOPN_COLUMNS = ("size", "itemset", "support", "relative_support")


def topn(baskets, top=10, sizes=3, format="blank", map=None):
    """The exact top `top` itemsets of every size 1 .. `sizes`, all itemsets tied with the
    top-th included: the program's exact miner in the sound setting, as varnel_topn runs it.

    baskets is a list of baskets, each a list (or other iterable) of hashable items of any kind,
    an item listed twice in a basket counting once; or the path of a basket file, read as
    varnel_topn reads it (format: "blank", "comma", "header", "pairs" or "varnel"; map: with
    "varnel", the converter's map that names the items). The result has one row per itemset:
    its size, its items as a tuple (the items themselves), its support (the baskets that hold
    every item of it) and that support over the number of baskets. Sizes ascending, supports
    descending, equal supports by their items; the items of an itemset in varnel_topn's order
    of items, by their text (str): whole numbers by value, before other names, which go by
    their characters.

    >>> import varnel
    >>> varnel.topn([["bread", "milk"], ["bread", "beer"], ["bread", "milk", "eggs"]],
    ...             top=1, sizes=2)
       size        itemset  support  relative_support
    0     1       (bread,)        3          1.000000
    1     2  (bread, milk)        2          0.666667

    Raises ValueError for top or sizes below 1 and for a file that is not in its format, OSError
    for a file that cannot be read, TypeError for a basket that is no iterable of hashable items.
    """
    top, sizes = _items.whole("top", top), _items.whole("sizes", sizes)
    if _items.is_file(baskets):
        source = _items.BasketSource(baskets, format, map)
        held = source.read(-1)
        numbering = source.numbering
    else:
        if map is not None:
            raise ValueError("map goes with format varnel: lines keep their items.")
        numbering = _items.ItemNumbering()
        held = [numbering.numbers(basket) for basket in baskets]
    rows = []
    for found in _core.topn(held, top, sizes):
        # The tools' order: supports descending, then the items, each in the tools' order.
        ordered = sorted((-support, sorted(numbering.key(k) for k in numbers))
                         for numbers, support in found)
        rows.extend((len(keys), numbering.itemset(k for _, k in keys), -negated,
                     -negated / len(held)) for negated, keys in ordered)
    frame = pd.DataFrame(rows, columns=TOPN_COLUMNS)
    return frame.astype({"size": "int64", "support": "int64", "relative_support": "float64"})
