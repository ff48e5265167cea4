"""The stream method over baskets: per-bucket answers with bounds, as DataFrames."""

import itertools

import pandas as pd

from . import _core
from . import items as _items

SETTINGS = ("sound", "legacy")
# The columns of varnel_stream's lines, items as a tuple in itemset.
ANSWER_COLUMNS = ("bucket", "size", "itemset", "min", "max", "unlisted_max", "complete")
EXACT_COLUMNS = ("support", "in_exact", "precision", "recall")
SIZE_COLUMNS = ("bucket", "size", "unlisted_max", "kth_lower", "complete")

_DEFAULTS = _core.StreamOptions()


def stream(baskets, top=_DEFAULTS.top, sizes=_DEFAULTS.sizes, bucket_size=_DEFAULTS.bucket_size,
           window=_DEFAULTS.window, setting="sound", every=1, exact=False, last_partial=False,
           epsilon=_DEFAULTS.epsilon, items=_DEFAULTS.items, format="blank"):
    """The stream method of varnel over baskets, as varnel_stream runs it: buckets of
    bucket_size baskets, a window of the summaries of the last `window` buckets, and after
    buckets 0, every, 2 * every, ... and the last full one, the answer over the window: per size
    1 .. `sizes`, the itemsets that may be among the `top` most frequent there, each with a lower
    and an upper bound on its support.

    baskets is an iterable of baskets (a list, or a generator that yields them as they come),
    each an iterable of hashable items, numbered in the order they first come; or the path of a
    basket file read as varnel_stream reads it (format: "blank", "comma", "header", "pairs" or
    "varnel", the program's transaction format, whose items keep their numbers). setting
    "legacy" is the method as first described, whose bounds need not hold; epsilon is the error
    parameter of the bounds; items, when not 0, the number of items the stream may name (a
    configuration's numItem: the answers are then the program's). With exact, the window's
    baskets are kept too and every answer is compared with the exact top of the window. With
    last_partial, the baskets after the last full bucket make a last, shorter bucket, answered
    too.

    Returns a Stream: iterate it for one DataFrame per answer, or call frame() for all of them
    in one. Their columns are varnel_stream's: bucket (the last bucket of the window, counted
    from 0), size, itemset (a tuple of the items, in the order they first came), min and max
    (the bounds), unlisted_max (the most support an itemset that no bucket of the window lists
    can have there) and complete (unlisted_max is below the answer's top-th lower bound, so that
    every true top itemset is among the answer's); with exact also support (over the window),
    in_exact, and the answer's precision and recall for its size. Nothing is read or mined
    before the first answer is asked for.

    >>> import varnel
    >>> baskets = [["tea", "milk"], ["tea"], ["tea", "cake"], ["milk", "cake"]] * 3
    >>> varnel.stream(baskets, top=1, sizes=1, bucket_size=4, window=2).frame()
       bucket  size itemset  min  max  unlisted_max  complete
    0       0     1  (tea,)    3    3             1      True
    1       1     1  (tea,)    6    6             2      True
    2       2     1  (tea,)    6    6             2      True

    Raises ValueError for parameters the method cannot work with and for bad input, OSError for
    a file that cannot be read, TypeError for a basket that is no iterable of hashable items.
    """
    return Stream(baskets, top=top, sizes=sizes, bucket_size=bucket_size, window=window,
                  setting=setting, every=every, exact=exact, last_partial=last_partial,
                  epsilon=epsilon, items=items, format=format)


class Stream:
    """The answers of one stream, in order; see stream()."""

    def __init__(self, baskets, top, sizes, bucket_size, window, setting, every, exact,
                 last_partial, epsilon, items, format):
        if setting not in SETTINGS:
            raise ValueError("unknown setting %s; known: %s" % (setting, ", ".join(SETTINGS)))
        options = _core.StreamOptions()
        options.top = _items.whole("top", top)
        options.sizes = _items.whole("sizes", sizes)
        options.bucket_size = _items.whole("bucket_size", bucket_size)
        options.window = _items.whole("window", window)
        options.items = _items.whole("items", items)
        options.epsilon = float(epsilon)
        options.legacy = setting == "legacy"
        options.exact = bool(exact)
        self._miner = _core.StreamMiner(options)
        if _items.whole("every", every) < 1:
            raise ValueError("every must be at least 1")
        self._every = every
        self._exact = bool(exact)
        self._last_partial = bool(last_partial)
        self._bucket_size = bucket_size
        if _items.is_file(baskets):
            self._reader = _items.BasketSource(baskets, format)
            self._numbering = self._reader.numbering
        else:
            self._reader = None
            self._numbering = _items.ItemNumbering()
            self._baskets = iter(baskets)
        self._sizes = []
        self._answers = self._run()

    def __iter__(self):
        return self

    def __next__(self):
        return next(self._answers)

    def frame(self):
        """The answers not yet taken, in one DataFrame (all of them on a fresh Stream)."""
        frames = list(self)
        if not frames:
            return self._frame(None)
        return pd.concat(frames, ignore_index=True)

    def completeness(self):
        """Per answer taken so far and size (those without itemsets too): bucket, size,
        unlisted_max and complete as in the answers, and kth_lower, the answer's top-th largest
        lower bound (-1 when it has fewer candidates)."""
        return pd.DataFrame(self._sizes, columns=SIZE_COLUMNS)

    def _run(self):
        # As varnel_stream: answers after buckets 0, every, 2 * every, ... and the last full one.
        miner = self._miner
        shown = True
        while True:
            bucket = self._next_bucket()
            if len(bucket) < self._bucket_size:
                break
            miner.push_bucket(bucket)
            shown = (miner.buckets - 1) % self._every == 0
            if shown:
                yield self._frame(miner.answer())
        if not shown:
            yield self._frame(miner.answer())
        if self._last_partial:
            for basket in bucket:
                miner.push(basket)
            if miner.finish():
                yield self._frame(miner.answer())

    def _next_bucket(self):
        if self._reader is not None:
            return self._reader.read(self._bucket_size)
        number = self._numbering.numbers
        return [number(basket) for basket in itertools.islice(self._baskets, self._bucket_size)]

    def _frame(self, answer):
        columns = ANSWER_COLUMNS + (EXACT_COLUMNS if self._exact else ())
        rows = []
        if answer is not None:
            itemset = self._numbering.in_order
            for size in answer.sizes:
                shared = (size.unlisted_max, size.complete)
                ratios = tuple(float("nan") if v < 0 else v for v in (size.precision, size.recall))
                for found in size.itemsets:
                    row = (answer.bucket, size.size, itemset(found.items), found.min,
                           found.max) + shared
                    rows.append(row + ((found.support, found.in_exact) + ratios
                                       if self._exact else ()))
                self._sizes.append((answer.bucket, size.size, size.unlisted_max, size.kth_lower,
                                    size.complete))
        frame = pd.DataFrame(rows, columns=columns)
        types = {"bucket": "int64", "size": "int64", "min": "int64", "max": "int64",
                 "unlisted_max": "int64", "complete": "bool"}
        if self._exact:
            types.update({"support": "int64", "in_exact": "bool", "precision": "float64",
                          "recall": "float64"})
        return frame.astype(types)
