#!/usr/bin/env python3
"""Writes an input of the whole-run fuzz harness (layout in fuzz/run_fuzzer.cpp) that comes as
close as its bounds allow to a run of a configuration and a transaction file: at most 30 items
(larger identifiers are folded onto them), 6 buckets, 60 transactions a bucket, 300 in all, sizes
up to 5 and 12 items a transaction.

    fuzz/make_run_seed.py configSample.txt data.txt OUTPUT
"""
import sys

EPSILONS = [0.05, 0.1, 0.25, 0.5, 1.0, 3.0, 1e-30, 1e30]


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    fields = open(argv[1]).read().split()
    n, expected_k, num_item, num_trans = int(fields[0]), int(fields[1]), int(fields[3]), int(fields[4])
    no_of_bucket, bucket_size, cur_bucket_no = int(fields[9]), int(fields[10]), int(fields[11])
    epsilon = float(fields[12])

    num_item = min(max(num_item, 1), 30)
    bucket_size = min(max(bucket_size, 1), 60)
    cur_bucket_no = min(max(cur_bucket_no, 0), 7, 300 // bucket_size - 1)
    out = [num_item - 1, (min(max(n, 1), num_item) - 1), min(max(expected_k, 1), 5) - 1,
           min(max(no_of_bucket, 1), 6) - 1, bucket_size - 1, cur_bucket_no,
           min(range(len(EPSILONS)), key=lambda i: abs(EPSILONS[i] - epsilon))]
    if -2 <= num_trans <= 39:
        out += [0, num_trans + 2]
    else:
        out += [1]

    numbers = [int(t) for t in open(argv[2]).read().split()]
    longest = min(num_item, 12)
    pos = 0
    for _ in range((cur_bucket_no + 1) * bucket_size):
        if pos >= len(numbers):
            break  # a file that ends early gives an input that does too
        length = numbers[pos]
        items = numbers[pos + 1:pos + 1 + length]
        pos += 1 + length
        items = items[:longest]
        out.append(len(items))
        out += [item % num_item for item in items]
    open(argv[3], "wb").write(bytes(out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
