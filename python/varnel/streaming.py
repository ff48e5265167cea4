"""The stream method over baskets: per-bucket answers with bounds, as DataFrames."""

import itertools

import pandas as pd

from . import _core
from . import items as _items

SETTINGS = ("sound", "legacy")
ANSWER_COLUMNS = ("bucket", "size", "itemset", "min", "max")
EXACT_COLUMNS = ("support", "in_exact")
SIZE_COLUMNS = ("bucket", "size", "unlisted_max", "kth_lower", "complete")
EXACT_SIZE_COLUMNS = ("precision", "recall")

_DEFAULTS = _core.StreamOptions()


def stream(baskets, top=_DEFAULTS.top, sizes=_DEFAULTS.sizes, bucket_size=_DEFAULTS.bucket_size,
           window=_DEFAULTS.window, setting="sound", every=1, exact=False, last=False,
           format="blank", map=None):
    """The stream method of varnel over baskets: cut into buckets of bucket_size baskets, a
    window of the summaries of the last `window` buckets, and after every `every`-th full
    bucket the answer over the window: per size 1 .. `sizes`, the itemsets that may be among the
    `top` most frequent, each with a lower and an upper bound on its support there. The answers
    are those of varnel_stream and varnel_track on the same stream.

    baskets is an iterable of baskets (a list, or a generator that yields them as they come),
    each an iterable of hashable items, or the path of a basket file read as varnel_stream reads
    it (format, map). setting "legacy" is the method as first described, whose bounds need not
    hold. With exact, the window's baskets are kept too and every answer says which itemsets the
    exact top `top` of the window lists. With last, the baskets after the last full bucket make
    a last, shorter bucket, answered too.

    Returns a Stream: iterate it for one DataFrame per answer, with the columns bucket (the last
    bucket of the window, counted from 0), size, itemset (a tuple of the items), min and max (the
    bounds), with exact also support (over the window) and in_exact; or call frame() for all of
    them in one DataFrame. Its completeness() tells per answer and size whether the answer is
    sure to hold every true top itemset. Nothing is read or mined before the first answer is
    asked for.

    >>> import varnel
    >>> baskets = [["tea", "milk"], ["tea"], ["tea", "cake"], ["milk", "cake"]] * 3
    >>> varnel.stream(baskets, top=1, sizes=1, bucket_size=4, window=2).frame()
       bucket  size itemset  min  max
    0       0     1  (tea,)    3    3
    1       1     1  (tea,)    6    6
    2       2     1  (tea,)    6    6

    Raises ValueError for parameters the method cannot work with and for bad input, OSError for
    a file that cannot be read.
    """
    return Stream(baskets, top=top, sizes=sizes, bucket_size=bucket_size, window=window,
                  setting=setting, every=every, exact=exact, last=last, format=format, map=map)


class Stream:
    """The answers of one stream, in order; see stream()."""

    def __init__(self, baskets, top, sizes, bucket_size, window, setting, every, exact, last,
                 format, map):
        if setting not in SETTINGS:
            raise ValueError("unknown setting %s; known: %s" % (setting, ", ".join(SETTINGS)))
        options = _core.StreamOptions()
        options.top = _items.whole("top", top)
        options.sizes = _items.whole("sizes", sizes)
        options.bucket_size = _items.whole("bucket_size", bucket_size)
        options.window = _items.whole("window", window)
        options.legacy = setting == "legacy"
        options.exact = bool(exact)
        self._miner = _core.StreamMiner(options)
        if _items.whole("every", every) < 1:
            raise ValueError("every must be at least 1")
        self._every = every
        self._exact = bool(exact)
        self._last = bool(last)
        self._bucket_size = bucket_size
        if _items.is_file(baskets):
            self._reader = _items.BasketSource(baskets, format, map)
            self._numbering = self._reader.numbering
            self._baskets = None
        else:
            if map is not None:
                raise ValueError("map goes with format varnel: lines keep their items.")
            self._reader = None
            self._numbering = _items.ItemNumbering()
            self._baskets = iter(baskets)
        self._ended = False
        self._sizes = []

    def __iter__(self):
        return self

    def __next__(self):
        while not self._ended:
            bucket = self._next_bucket()
            if len(bucket) == self._bucket_size:
                self._miner.push_bucket(bucket)
            else:
                self._ended = True
                if not self._last:
                    break
                for basket in bucket:
                    self._miner.push(basket)
                if not self._miner.finish():
                    break
            if self._ended or self._miner.buckets % self._every == 0:
                return self._frame(self._miner.answer())
        raise StopIteration

    def frame(self):
        """The answers not yet taken, in one DataFrame (all of them on a fresh Stream)."""
        frames = list(self)
        if not frames:
            return self._frame(None)
        return pd.concat(frames, ignore_index=True)

    def completeness(self):
        """Per answer taken so far and size: unlisted_max, the most support an itemset that no
        bucket of the window lists can have there (the sum of the buckets' miss bounds);
        kth_lower, the answer's top-th largest lower bound (-1 when it has fewer candidates);
        complete, whether unlisted_max stays below kth_lower, so that every true top itemset is
        among the answer's; with exact also the answer's precision and recall (NaN when the
        answer, or the exact top, is empty)."""
        columns = SIZE_COLUMNS + (EXACT_SIZE_COLUMNS if self._exact else ())
        return pd.DataFrame(self._sizes, columns=columns)

    def _next_bucket(self):
        if self._reader is not None:
            return self._reader.read(self._bucket_size)
        number = self._numbering.numbers
        return [number(basket) for basket in itertools.islice(self._baskets, self._bucket_size)]

    def _frame(self, answer):
        columns = ANSWER_COLUMNS + (EXACT_COLUMNS if self._exact else ())
        rows = []
        if answer is not None:
            itemset = self._numbering.itemset
            for size in answer.sizes:
                for found in size.itemsets:
                    row = (answer.bucket, size.size, itemset(found.items), found.min, found.max)
                    rows.append(row + ((found.support, found.in_exact) if self._exact else ()))
                figures = (answer.bucket, size.size, size.unlisted_max, size.kth_lower,
                           size.complete)
                if self._exact:
                    figures += tuple(float("nan") if v < 0 else v
                                     for v in (size.precision, size.recall))
                self._sizes.append(figures)
        frame = pd.DataFrame(rows, columns=columns)
        types = {"bucket": "int64", "size": "int64", "min": "int64", "max": "int64"}
        if self._exact:
            types.update({"support": "int64", "in_exact": "bool"})
        return frame.astype(types)
