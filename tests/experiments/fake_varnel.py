#!/usr/bin/env python3
"""A stand-in for varnel that writes the program's report files, laid out as the program lays
them out, with figures derived from configSample.txt, so that the sweep machinery can be tested
without the mining pipeline.

Figures: stream user seconds = noOfBucket / 100, exact user seconds = bucketSize / 1000, system
seconds 0.25 and 0.125, bucket q user seconds = (q + 1) / 1000, memory usage = N * noOfBucket.
Per size index s: exact count N, answer count N + s, smallest exact support 100 - 10 * s, except
that the exact result of size index 3 is empty (so count.txt leaves it out, as the program does).
Like the program it ends with status 1 and one line for N > numItem, epsilon <= 0 and a missing
transaction file. With FAKE_VARNEL_SLEEP=SECONDS it first writes its process group to pgid.txt
and waits that long.
"""

import os
import sys
import time


def main():
    # A slow program for the runner's stop: its process group in pgid.txt, then a long wait.
    if os.environ.get("FAKE_VARNEL_SLEEP"):
        with open("pgid.txt", "w") as f:
            f.write("%d\n" % os.getpgid(0))
        time.sleep(float(os.environ["FAKE_VARNEL_SLEEP"]))
    with open("configSample.txt") as f:
        t = f.read().split()
    n, k, num_item = int(t[0]), int(t[1]), int(t[3])
    data_file = t[6]
    buckets, bucket_size, cur = int(t[9]), int(t[10]), int(t[11])
    epsilon = float(t[12])
    open("debug.txt", "w").close()
    open("count.txt", "w").close()
    if n > num_item:
        print("N > numItem")
        return 1
    if epsilon <= 0:
        print("epsilon must be positive")
        return 1
    if not os.path.isfile(data_file):
        print("Can't open data file, %s." % data_file)
        return 1
    print("Processing data...")
    exact = [0 if s == 3 else n for s in range(k)]
    answers = [n + s for s in range(k)]
    with open("time2.txt", "w") as f:
        for q in range(cur + 1):
            f.write("%d\t%f\n" % (q, (q + 1) / 1000))
    with open("time.txt", "w") as f:
        f.write("Data Stream\n-----------\nUser time : %f seconds\nSystem time : %f seconds\n\n"
                % (buckets / 100, 0.25))
        f.write("ZEPO\n-----------\nUser time : %f seconds\nSystem time : %f seconds\n\n"
                % (bucket_size / 1000, 0.125))
    with open("debug.txt", "w") as d, open("count.txt", "w") as c:
        d.write("****** Bucket 0...\n  Bucket 0\n")
        d.write("Printing hash...\n")
        for s in range(k):
            d.write("  Size %d\n  ~~~~~~\n" % s)
        d.write("~~~~ ZEPO Result ~~~~~~~\n")
        c.write("Top %d\n" % k)
        for s in range(k):
            d.write("   Size %d: %d\n" % (s, exact[s]))
            for i in range(exact[s]):
                d.write("      " + "".join("%d " % (i + j) for j in range(s + 1))
                        + "\t%d\n" % (100 - 10 * s))
            if exact[s]:
                c.write("Size %d\n%d\n" % (s, 100 - 10 * s))
        d.write("============FALSE POSITIVE(BEGIN)==============\n")
        for s in range(k):
            d.write("   Size %d - %d\n" % (s, answers[s] - exact[s]))
        d.write("============FALSE POSITIVE(END)==============\n")
        d.write("Memory Usage : %d\n" % (n * buckets))
        for s in range(k):
            d.write("~~~ Size %d ~~~~\nThere are %d outputs.\n" % (s, answers[s]))
            c.write("Size %d\n%d\n" % (s, answers[s]))
            for i in range(answers[s]):
                d.write(" *** Output %d\n  " % i + "".join("%d " % (i + j) for j in range(s + 1))
                        + "\tmax: 9 and min: 8\n")
                c.write("".join("%d " % (i + j) for j in range(s + 1)) + "\n")
        d.write("build tree time:\nUser time : 0.000000 seconds\n"
                "System time : 0.000000 seconds\n\n")
    print("Memory Usage : %d" % (n * buckets))
    return 0


if __name__ == "__main__":
    sys.exit(main())
