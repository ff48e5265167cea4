"""Items as the miners see them: whole numbers 0, 1, ... in order of first appearance.

The core numbers nothing itself: this layer gives every distinct item (any hashable object) its
number as it first comes, hands the core lists of numbers, and names the itemsets it gets back
with the items themselves.
"""

import os

from . import _core

# The basket file formats of the tools (varnel_topn --format, varnel_stream --format).
FORMATS = ("blank", "comma", "header", "pairs", "varnel", "lines")


# The largest count the core takes (top, sizes, bucket_size, window): its int.
LARGEST = 2**31 - 1


def whole(name, value):
    """value as a count the core takes; TypeError for another kind, ValueError for one the core's
    int cannot hold (the core refuses the ones below its least)."""
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError("%s must be a whole number, not %s" % (name, type(value).__name__))
    if value > LARGEST:
        raise ValueError("%s must be at most %d" % (name, LARGEST))
    return value


def _text_key(text):
    """The order of the tools' item names: whole numbers by value, before other names."""
    if text.isascii() and text.isdigit() and len(text) <= 18:
        return (0, int(text), "")
    return (1, 0, text)


class ItemNumbering:
    """The items met so far, each with its number; numbers() and itemset() translate."""

    def __init__(self):
        self._items = []  # item k
        self._numbers = {}  # item: k
        self._keys = []  # key(k), as far as asked

    def __len__(self):
        return len(self._items)

    def numbers(self, basket):
        """The numbers of a basket's items, in the order listed (a repeat kept: the setting
        decides about it), numbering the new ones."""
        if isinstance(basket, (str, bytes)) or not hasattr(basket, "__iter__"):
            raise TypeError("a basket is a list (or other iterable) of items, not %s"
                            % type(basket).__name__)
        numbers = self._numbers
        out = []
        for item in basket:
            k = numbers.get(item)
            if k is None:
                k = numbers[item] = len(self._items)
                self._items.append(item)
            out.append(k)
        return out

    def extend(self, names):
        """Items numbered elsewhere (by the core's reader of a file) that follow the known ones."""
        for name in names:
            self._numbers[name] = len(self._items)
            self._items.append(name)

    def key(self, k):
        """The sort key of item k: its text ordered as the tools order names, then its number
        (two items with the same text, 1 and "1", keep their order of appearance)."""
        keys = self._keys
        while len(keys) < len(self._items):
            keys.append((_text_key(str(self._items[len(keys)])), len(keys)))
        return keys[k]

    def itemset(self, numbers):
        """The items of numbers as a tuple, in varnel_topn's order of items."""
        items = self._items
        return tuple(items[k] for k in sorted(numbers, key=self.key))

    def in_order(self, numbers):
        """The items of numbers as a tuple, in the order they first came (varnel_stream's)."""
        items = self._items
        return tuple(items[k] for k in sorted(numbers))


def is_file(source):
    """Whether a miner's input names a file (a path) rather than holding baskets."""
    return isinstance(source, (str, bytes, os.PathLike))


class BasketSource:
    """A basket file read a part at a time by the tools' readers, as varnel_topn and
    varnel_stream read it: the converter's formats (items are their words, numbered as they
    come) or "varnel", the program's transaction format (items are its whole numbers, or with a
    map the names the converter's map gives them)."""

    def __init__(self, path, format="blank", map=None):
        path = _text(path)
        if format not in FORMATS:
            raise ValueError("unknown format %s; known: %s" % (format, ", ".join(FORMATS[:5])))
        self.numbering = ItemNumbering()
        self._map = None
        self._program_format = format == "varnel"
        if map is not None and not self._program_format:
            raise ValueError("map goes with format varnel: lines keep their items.")
        self._file = _core.BasketFile(path, "blank" if format == "lines" else format)
        if map is not None:
            self._map_path = _text(map)
            self._map = _core.read_item_map(self._map_path)

    def read(self, count):
        """The next count baskets (all that are left for -1) as lists of item numbers."""
        baskets = self._file.read(count)
        numbering = self.numbering
        if not self._program_format:
            numbering.extend(self._file.names(len(numbering)))
            return baskets
        # The program's format: item k is the number k, or the map's name k.
        largest = max((max(b) for b in baskets if b), default=-1)
        if largest >= len(numbering):
            if self._map is not None:
                _core.check_map_covers(self._map_path, self._map, largest)
                numbering.extend(self._map[len(numbering):largest + 1])
            else:
                numbering.extend(range(len(numbering), largest + 1))
        return baskets


def _text(path):
    """A path argument as the core takes it."""
    path = os.fsdecode(path)
    if not path:
        raise ValueError("a file name cannot be empty.")
    return path
