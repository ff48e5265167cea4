#!/usr/bin/env python3
"""Prints the benchmark suite's table from the miner benchmark's JSON output and the pipeline
benchmark's JSON lines:  summarize.py MINER_JSON PIPELINE_JSONL"""
import json
import sys


def medians(path):
    """Per benchmark name: its median real time in ms and its counters."""
    with open(path) as f:
        report = json.load(f)
    figures = {}
    for b in report["benchmarks"]:
        if b.get("error_occurred"):
            continue
        aggregate = b.get("aggregate_name")
        if aggregate not in (None, "median"):
            continue
        name = b.get("run_name", b["name"])
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        figures[name] = (b["real_time"] * scale, b)
    return figures


def table(title, header, rows):
    print(title)
    widths = [max(len(str(x)) for x in column) for column in zip(header, *rows)]
    line = lambda cells: "| " + " | ".join(str(c).rjust(w) for c, w in zip(cells, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for row in rows:
        print(line(row))
    print()


def main():
    miner = medians(sys.argv[1])
    rows = []
    for name, (ms, b) in miner.items():
        if name.startswith("miner/"):
            _, file, n = name.split("/")
            rows.append([file, n[2:], int(b.get("itemsets", 0)), "%.1f" % ms])
    table("Exact miner, whole file as one range, sizes up to 4 (median ms)",
          ["file", "N", "itemsets", "ms"], rows)

    rows = []
    for name, (ms, _) in miner.items():
        if name.startswith("first_pass/"):
            file = name.split("/", 1)[1]
            raw = miner.get("raw_parse/" + file)
            if raw:
                rows.append([file, "%.1f" % raw[0], "%.1f" % ms, "%.2f" % (ms / raw[0])])
    table("First pass over the whole file against a raw parse (median ms)",
          ["file", "raw parse", "first pass", "ratio"], rows)

    rows = []
    with open(sys.argv[2]) as f:
        for line in f:
            p = json.loads(line)
            buckets = p["buckets"]
            shown = lambda q: ("%.4f" % buckets[q]) if q in buckets else "-"
            last = str(p["last_bucket"])
            rows.append([p["name"], p.get("sizes", 3), p.get("setting", "sound"), last,
                         "%.2f" % p["wall_s"], "%.2f" % p["cpu_s"],
                         "%.1f" % (p["peak_kb"] / 1024.0), shown("2"), shown("50"),
                         shown("100"), "%.4f" % buckets[last], "%.2f" % p["last_over_2"]])
    table("Pipeline: bucketSize 1000, noOfBucket 4, topK 10 (medians; bucket times in user s "
          "from time2.txt)",
          ["file", "expectedK", "setting", "last bucket", "wall s", "cpu s", "peak MB", "b2", "b50", "b100", "last",
           "last/b2"], rows)


if __name__ == "__main__":
    main()
