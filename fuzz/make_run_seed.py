#!/usr/bin/env python3
"""Writes an input of the whole-run fuzz harness (layout in fuzz/run_fuzzer.cpp) that comes as
close as its bounds allow to a run of a configuration and a transaction file.

A configuration of at most 4096 items gives a small run: at most 30 items (larger identifiers are
folded onto them), 6 buckets, 20 transactions a bucket, 8 buckets read, sizes up to 5 and 12 items
a transaction (fewer for sizes from 3 on). One of more items gives a wide run: 4097 to 6144
items, 2 buckets of at most 2 transactions, 4 transactions in all, sizes up to 3 and 96 items a
transaction (32 with size 3); a transaction whose items follow each other (wrapping round to 0) is
written as a block. The word after epsilon is kept as legacy or not, with or without text after
it. With --rewrite READ VARIANT the harness rewrites the configuration before the exact miner's
READ-th read of it (1 to 16) with the text of rewriteOf's VARIANT (0 to 9).

    fuzz/make_run_seed.py [--rewrite READ VARIANT] configSample.txt data.txt OUTPUT
"""
import sys

EPSILONS = [0.05, 0.1, 0.25, 0.5, 1.0, 3.0, 1e-30, 1e30]
# Indexes of kSettings in fuzz/run_fuzzer.cpp.
SETTING_NONE, SETTING_LEGACY, SETTING_LEGACY_AND_MORE, SETTING_OTHER = 0, 1, 2, 3
WIDE_FROM = 248
WIDE_ITEMS, WIDE_ITEM_SPAN, WIDE_ANY_N = 4097, 2048, 49152
REWRITE_FROM = 128
# The longest transaction of a small run per size (kLongest in fuzz/run_fuzzer.cpp).
LONGEST = [12, 12, 10, 8, 7]


def clamp(value, low, high):
    return min(max(value, low), high)


def epsilon_index(epsilon):
    return min(range(len(EPSILONS)), key=lambda i: abs(EPSILONS[i] - epsilon))


def setting_index(words):
    """The setting that the words after epsilon select, as the run reads them."""
    if not words:
        return SETTING_NONE
    if words[0] != "legacy":
        return SETTING_OTHER
    return SETTING_LEGACY if len(words) == 1 else SETTING_LEGACY_AND_MORE


def num_trans_bytes(num_trans):
    return [0, num_trans + 2] if -2 <= num_trans <= 39 else [1]


def two_bytes(value):
    return [value >> 8, value & 255]


def wide_transaction(items, num_item, longest):
    """A transaction of a wide run: its length, then form 0 and the first item when its items
    follow each other (a block), or form 1 and every item in two bytes."""
    items = [item % num_item for item in items[:longest]]
    out = [len(items)]
    if all(item == (items[0] + i) % num_item for i, item in enumerate(items)):
        return out + [0] + two_bytes(items[0] if items else 0)
    out.append(1)
    for item in items:
        out += two_bytes(item)
    return out


def rewrite_bytes(rewrite):
    if rewrite is None:
        return [0]
    read, variant = rewrite
    return [REWRITE_FROM + (read - 1) % 16, variant % 10]


def transactions(path, count):
    """The first count transactions of the file, fewer when it ends early."""
    numbers = [int(t) for t in open(path).read().split()]
    pos = 0
    for _ in range(count):
        if pos >= len(numbers):
            return  # a file that ends early gives an input that does too
        length = numbers[pos]
        yield numbers[pos + 1:pos + 1 + length]
        pos += 1 + length


def small_run(config, data, rewrite):
    n, expected_k, num_item, num_trans = config[:4]
    no_of_bucket, bucket_size, cur_bucket_no, epsilon, setting = config[4:]
    num_item = clamp(num_item, 1, 30)
    bucket_size = clamp(bucket_size, 1, 20)
    cur_bucket_no = clamp(cur_bucket_no, 0, 7)
    expected_k = clamp(expected_k, 1, 5)
    out = [num_item - 1, clamp(n, 1, num_item) - 1, expected_k - 1,
           clamp(no_of_bucket, 1, 6) - 1, bucket_size - 1, cur_bucket_no,
           epsilon_index(epsilon) + 8 * setting]
    out += num_trans_bytes(num_trans) + rewrite_bytes(rewrite)
    longest = min(num_item, LONGEST[expected_k - 1])
    for items in transactions(data, (cur_bucket_no + 1) * bucket_size):
        items = items[:longest]
        out.append(len(items))
        out += [item % num_item for item in items]
    return out


def wide_run(config, data, rewrite):
    n, expected_k, num_item, num_trans = config[:4]
    no_of_bucket, bucket_size, cur_bucket_no, epsilon, setting = config[4:]
    num_item = clamp(num_item, WIDE_ITEMS, WIDE_ITEMS + WIDE_ITEM_SPAN - 1)
    n = clamp(n, 1, num_item)
    if n >= WIDE_ITEMS:
        n_value = n - WIDE_ITEMS
    else:
        n_value = WIDE_ANY_N + (n - 1 - WIDE_ANY_N) % num_item
    expected_k = clamp(expected_k, 1, 3)
    bucket_size = clamp(bucket_size, 1, 2)
    cur_bucket_no = clamp(cur_bucket_no, 0, 1)
    out = [WIDE_FROM] + two_bytes(num_item - WIDE_ITEMS) + two_bytes(n_value)
    out += [expected_k - 1, clamp(no_of_bucket, 1, 2) - 1, bucket_size - 1, cur_bucket_no,
            epsilon_index(epsilon) + 8 * setting]
    out += num_trans_bytes(num_trans) + rewrite_bytes(rewrite)
    longest = 32 if expected_k == 3 else 96
    for items in transactions(data, (cur_bucket_no + 1) * bucket_size):
        out += wide_transaction(items, num_item, longest)
    return out


def main(argv):
    rewrite = None
    if len(argv) > 1 and argv[1] == "--rewrite":
        rewrite = (int(argv[2]), int(argv[3]))
        argv = argv[:1] + argv[4:]
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    fields = open(argv[1]).read().split()
    config = [int(fields[0]), int(fields[1]), int(fields[3]), int(fields[4]), int(fields[9]),
              int(fields[10]), int(fields[11]), float(fields[12]), setting_index(fields[13:])]
    run = wide_run if config[2] > 4096 else small_run
    open(argv[3], "wb").write(bytes(run(config, argv[2], rewrite)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
