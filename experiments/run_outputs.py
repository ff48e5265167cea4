"""Reading the files that one run of varnel leaves in its directory.

Every figure comes from the program's own report files:

- time.txt: user and system CPU seconds of the stream method ("Data Stream") and of the exact
  comparison run ("ZEPO");
- time2.txt: one line per bucket, its number and its user CPU seconds;
- debug.txt: the exact result's count per size index, the false positives per size index (answer
  count minus exact count), "Memory Usage" (records held in the window) and the answer report;
- count.txt: "Top expectedK", the exact result's smallest support per size index (sizes whose
  exact result is empty are left out), then the answer report: per size index its count and its
  itemsets.

Size indices are the program's: index s holds the itemsets of s + 1 items.
"""

import os
import re

TIME_LINE = re.compile(r"^(User|System) time : (\S+) seconds$")
BUCKET_LINE = re.compile(r"^(-?\d+)\t(\S+)$")
EXACT_LINE = re.compile(r"^   Size (\d+): (-?\d+)$")
FALSE_POSITIVE_LINE = re.compile(r"^   Size (\d+) - (-?\d+)$")
MEMORY_LINE = re.compile(r"^Memory Usage : (-?\d+)$")
ANSWER_HEAD = re.compile(r"^~~~ Size (\d+) ~~~~$")
ANSWER_COUNT = re.compile(r"^There are (-?\d+) outputs\.$")
COUNT_SIZE = re.compile(r"^Size (\d+)$")
NUMBER = re.compile(r"^-?\d+$")

ZEPO_RESULT = "~~~~ ZEPO Result ~~~~~~~"
FALSE_POSITIVE_BEGIN = "============FALSE POSITIVE(BEGIN)=============="
FALSE_POSITIVE_END = "============FALSE POSITIVE(END)=============="


class OutputError(Exception):
    """A report file that is missing or not laid out as the program writes it."""


def _fail(name, why):
    raise OutputError("%s: %s" % (name, why))


def _lines(text):
    """The lines of text, without the empty one after its last line end."""
    lines = text.split("\n")
    if lines[-1] == "":
        lines.pop()
    return lines


def parse_time(text, name="time.txt"):
    """Returns {"stream_user", "stream_system", "exact_user", "exact_system"} in seconds."""
    section = None
    times = {}
    for line in _lines(text):
        if line == "Data Stream":
            section = "stream"
        elif line == "ZEPO":
            section = "exact"
        else:
            m = TIME_LINE.match(line)
            if m:
                if section is None:
                    _fail(name, "a time line before the first section")
                key = "%s_%s" % (section, "user" if m.group(1) == "User" else "system")
                times[key] = _float(m.group(2), name)
    for key in ("stream_user", "stream_system", "exact_user", "exact_system"):
        if key not in times:
            _fail(name, "no %s time" % key.replace("_", " "))
    return times


def parse_time2(text, name="time2.txt"):
    """Returns the user CPU seconds of each bucket, in bucket order (bucket q at index q)."""
    seconds = []
    for line in _lines(text):
        if line == "":
            continue
        m = BUCKET_LINE.match(line)
        if not m:
            _fail(name, "unexpected line %r" % line)
        if int(m.group(1)) != len(seconds):
            _fail(name, "bucket %s where bucket %d was expected" % (m.group(1), len(seconds)))
        seconds.append(_float(m.group(2), name))
    return seconds


def parse_debug(text, name="debug.txt"):
    """Returns {"exact_counts", "false_positives", "memory_usage", "answer_counts"}.

    The lists are indexed by size index. The exact counts come from the exact result block, the
    answer counts from the answer report that follows the memory line.
    """
    lines = _lines(text)
    try:
        start = len(lines) - 1 - lines[::-1].index(ZEPO_RESULT)
    except ValueError:
        _fail(name, "no exact result block")
    exact = []
    i = start + 1
    while i < len(lines) and lines[i] != FALSE_POSITIVE_BEGIN:
        m = EXACT_LINE.match(lines[i])
        if m:
            _expect_index(name, int(m.group(1)), len(exact))
            exact.append(int(m.group(2)))
        i += 1
    if i == len(lines):
        _fail(name, "no false-positive block")
    false_positives = []
    i += 1
    while i < len(lines) and lines[i] != FALSE_POSITIVE_END:
        m = FALSE_POSITIVE_LINE.match(lines[i])
        if not m:
            _fail(name, "unexpected line %r in the false-positive block" % lines[i])
        _expect_index(name, int(m.group(1)), len(false_positives))
        false_positives.append(int(m.group(2)))
        i += 1
    if i == len(lines):
        _fail(name, "the false-positive block does not end")
    memory = None
    answers = []
    for line in lines[i + 1:]:
        m = MEMORY_LINE.match(line)
        if m and memory is None:
            memory = int(m.group(1))
            continue
        m = ANSWER_HEAD.match(line)
        if m:
            _expect_index(name, int(m.group(1)), len(answers))
            answers.append(None)
            continue
        m = ANSWER_COUNT.match(line)
        if m and answers and answers[-1] is None:
            answers[-1] = int(m.group(1))
    if memory is None:
        _fail(name, "no Memory Usage line")
    if len(false_positives) != len(exact):
        _fail(name, "%d false-positive lines for %d sizes" % (len(false_positives), len(exact)))
    if len(answers) != len(exact) or None in answers:
        _fail(name, "the answer report does not cover the %d sizes" % len(exact))
    return {"exact_counts": exact, "false_positives": false_positives, "memory_usage": memory,
            "answer_counts": answers}


def parse_count(text, name="count.txt"):
    """Returns {"expected_k", "nth_support", "answer_counts"}.

    nth_support maps a size index to the support of the exact result's last (N-th) itemset, for
    the sizes whose exact result is not empty. answer_counts is indexed by size index.
    """
    lines = _lines(text)
    if not lines or not lines[0].startswith("Top "):
        _fail(name, "no Top line")
    expected_k = _int(lines[0][4:], name)
    # The exact block lists its sizes in increasing order and the answer report starts at size
    # index 0, so the report starts at the last "Size 0" line.
    try:
        report = len(lines) - 1 - lines[::-1].index("Size 0")
    except ValueError:
        _fail(name, "no answer report")
    nth_support = {}
    exact = lines[1:report]
    if len(exact) % 2:
        _fail(name, "the exact block is not pairs of lines")
    for k in range(0, len(exact), 2):
        m = COUNT_SIZE.match(exact[k])
        if not m or not NUMBER.match(exact[k + 1]):
            _fail(name, "unexpected lines %r, %r in the exact block" % (exact[k], exact[k + 1]))
        size = int(m.group(1))
        if nth_support and size <= max(nth_support):
            _fail(name, "size %d out of order in the exact block" % size)
        nth_support[size] = int(exact[k + 1])
    answers = []
    i = report
    while i < len(lines):
        m = COUNT_SIZE.match(lines[i])
        if not m or i + 1 == len(lines) or not NUMBER.match(lines[i + 1]):
            _fail(name, "unexpected line %r in the answer report" % lines[i])
        _expect_index(name, int(m.group(1)), len(answers))
        count = int(lines[i + 1])
        answers.append(count)
        i += 2 + max(count, 0)
    if i != len(lines):
        _fail(name, "the answer report ends early")
    if len(answers) != expected_k:
        _fail(name, "the answer report has %d sizes, Top says %d" % (len(answers), expected_k))
    return {"expected_k": expected_k, "nth_support": nth_support, "answer_counts": answers}


def parse_run(directory):
    """Reads the four report files of a completed run in directory into one dict.

    Keys: stream_user, stream_system, exact_user, exact_system, bucket_user (list), memory_usage,
    expected_k, exact_counts, answer_counts, false_positives (lists by size index) and
    nth_support (dict by size index). Raises OutputError when a file is missing or malformed, or
    when debug.txt and count.txt disagree.
    """
    def read(name):
        path = os.path.join(directory, name)
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            _fail(name, "missing")
        except OSError as e:
            _fail(name, "cannot be read (%s)" % e.strerror)

    run = parse_time(read("time.txt"))
    run["bucket_user"] = parse_time2(read("time2.txt"))
    run.update(parse_debug(read("debug.txt")))
    counts = parse_count(read("count.txt"))
    if counts["answer_counts"] != run["answer_counts"]:
        _fail("count.txt", "answer counts %s, debug.txt says %s"
              % (counts["answer_counts"], run["answer_counts"]))
    nonempty = {s for s, c in enumerate(run["exact_counts"]) if c > 0}
    if set(counts["nth_support"]) != nonempty:
        _fail("count.txt", "exact supports for sizes %s, debug.txt has results for sizes %s"
              % (sorted(counts["nth_support"]), sorted(nonempty)))
    run["expected_k"] = counts["expected_k"]
    run["nth_support"] = counts["nth_support"]
    return run


def _expect_index(name, got, wanted):
    if got != wanted:
        _fail(name, "size index %d where %d was expected" % (got, wanted))


def _float(text, name):
    try:
        return float(text)
    except ValueError:
        _fail(name, "%r is not a number" % text)


def _int(text, name):
    if not NUMBER.match(text):
        _fail(name, "%r is not an integer" % text)
    return int(text)
