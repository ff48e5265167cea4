#!/usr/bin/env python3
"""Writes an input of the miner fuzz harness (layout in fuzz/miner_fuzzer.cpp) that comes as close
as its bounds allow to a miner run over the first transactions of a file with a configuration's
N, expectedK, numItem and numTrans.

A configuration of at most 4096 items gives a small file: at most 28 items (larger identifiers
are folded onto them), sizes up to 5, 150 transactions of at most 10 items. One of more items
gives a wide file: 4097 to 9000 items, N at least 4097, sizes up to 3, 3 transactions of at most
100 items (32 with size 3); a transaction whose items follow each other is written as a block.

    fuzz/make_miner_seed.py [--skip S] [--mode M] configSample.txt data.txt OUTPUT

M is the harness's mode byte (default 0: the comparison run; 1: a bucket run; 2 and 3 the same
with the transactions written as they are, an item listed again kept).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_run_seed import (clamp, num_trans_bytes, transactions, two_bytes,  # noqa: E402
                           wide_transaction)

WIDE_FROM = 224
WIDE_ITEMS, WIDE_ITEM_SPAN = 4097, 4904


def main(argv):
    skip = 0
    mode = 0
    while len(argv) > 2 and argv[1] in ("--skip", "--mode"):
        if argv[1] == "--skip":
            skip = int(argv[2])
        else:
            mode = int(argv[2])
        argv = argv[:1] + argv[3:]
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    fields = open(argv[1]).read().split()
    n, expected_k = int(fields[0]), int(fields[1])
    num_item, num_trans = int(fields[3]), int(fields[4])
    if num_item <= 4096:
        num_item = clamp(num_item, 1, 28)
        expected_k = clamp(expected_k, 1, 5)
        out = [num_item - 1, clamp(n, 1, 32) - 1, expected_k - 1] + num_trans_bytes(num_trans)
        out += [clamp(skip, 0, 3), mode]
        for items in transactions(argv[2], 150):
            items = [item % num_item for item in items][:min(num_item, 10)]
            out.append(len(items))
            out += items
    else:
        num_item = clamp(num_item, WIDE_ITEMS, WIDE_ITEMS + WIDE_ITEM_SPAN - 1)
        expected_k = clamp(expected_k, 1, 3)
        out = [WIDE_FROM] + two_bytes(num_item - WIDE_ITEMS)
        out += two_bytes(clamp(n, WIDE_ITEMS, num_item) - WIDE_ITEMS)
        out += [expected_k - 1] + num_trans_bytes(num_trans) + [clamp(skip, 0, 3), mode]
        longest = 32 if expected_k == 3 else 100
        for items in transactions(argv[2], 3):
            out += wide_transaction(items, num_item, longest)
    open(argv[3], "wb").write(bytes(out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
