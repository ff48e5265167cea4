"""varnel: the most frequent itemsets of baskets, exactly or over a stream with bounds.

- topn(baskets, top, sizes): the exact top N itemsets of every size (varnel_topn).
- stream(baskets, top, sizes, bucket_size, window, ...): the stream method's answer after each
  bucket, itemsets with lower and upper bounds on their support over the window (varnel_stream).
- read_run(run_dir): the tables varnel_evaluate and varnel_track wrote for a finished run.

Baskets are lists of any hashable items (names, numbers, tuples), or a basket file. Results are
pandas DataFrames whose itemset column holds tuples of the items themselves.
"""

from .mining import topn
from .run_files import Run, read_run
from .streaming import Stream, stream

__all__ = ["topn", "stream", "Stream", "read_run", "Run"]
