"""The run configuration file configSample.txt, and the settings a sweep gives it.

The program reads the file's fields strictly in order, whatever the line breaks, so a base
configuration is read as a sequence of thirteen white-space separated fields and written back as
the usual four lines.
"""

import math
import struct
from decimal import Decimal, InvalidOperation

# Every field, in the order the program reads them, with its line.
FIELDS = (
    ("N", 1), ("expectedK", 1), ("supportFraction", 1), ("numItem", 1), ("numTrans", 1),
    ("decreaseRate", 1),
    ("dataFile", 2), ("treeFile", 2), ("outFile", 2),
    ("noOfBucket", 3), ("bucketSize", 3), ("curBucketNo", 3),
    ("epsilon", 4),
)
FIELD_NAMES = tuple(name for name, _ in FIELDS)
INT_FIELDS = ("N", "expectedK", "numItem", "numTrans", "noOfBucket", "bucketSize", "curBucketNo")
REAL_FIELDS = ("supportFraction", "decreaseRate", "epsilon")
SWEEPABLE = ("N", "epsilon", "noOfBucket", "bucketSize", "curBucketNo", "expectedK")
# Axes a sweep may also run over: the setting (SETTING_VALUES) and the transaction file (a path;
# the fields that follow from the file are recomputed for each, see sweep.apply_setting).
SETTING_AXIS = "setting"
DATA_AXIS = "data"
AXES = SWEEPABLE + (SETTING_AXIS, DATA_AXIS)
SETTING_VALUES = ("sound", "legacy")

# The optional word after epsilon, kept as config[SETTING] ("legacy" or "").
SETTING = "setting"
LEGACY = "legacy"

# The program keeps at most this many characters of the transaction file's path.
MAX_DATA_PATH = 255
# A sweep longer than this is almost certainly a typing error in its range.
MAX_SWEEP_VALUES = 10000


class ConfigError(Exception):
    """A base configuration, a setting or a sweep that cannot be used; the text says why."""


def parse_config(text, source="configuration"):
    """Returns the fields of a configuration text as a dict of strings (FIELD_NAMES order).

    Raises ConfigError when a field is missing or a number is malformed. Content after the last
    field is ignored, as the program ignores it.
    """
    tokens = text.split()
    if len(tokens) < len(FIELDS):
        missing = FIELD_NAMES[len(tokens)]
        raise ConfigError("%s has %d fields, not %d: %s is missing"
                          % (source, len(tokens), len(FIELDS), missing))
    config = dict(zip(FIELD_NAMES, tokens))
    for name in FIELD_NAMES:
        config[name] = check_value(name, config[name], source)
    # The word after epsilon: "legacy" selects the first-described rules, anything else is ignored.
    config[SETTING] = LEGACY if tokens[len(FIELDS):len(FIELDS) + 1] == [LEGACY] else ""
    return config


def check_value(name, text, source="setting"):
    """Returns text normalised for field name; raises ConfigError if it is no valid value."""
    if name not in FIELD_NAMES:
        raise ConfigError("%s: unknown field %s (fields: %s)"
                          % (source, name, ", ".join(FIELD_NAMES)))
    if not text or any(c.isspace() for c in text):
        raise ConfigError("%s: %s must be one word, not %r" % (source, name, text))
    if name in INT_FIELDS:
        try:
            value = int(text, 10)
        except ValueError:
            raise ConfigError("%s: %s must be an integer, not %r" % (source, name, text))
        if not -2**31 <= value < 2**31:
            raise ConfigError("%s: %s = %s does not fit a 32-bit integer" % (source, name, text))
        return str(value)
    if name in REAL_FIELDS:
        try:
            value = Decimal(text)
        except InvalidOperation:
            raise ConfigError("%s: %s must be a number, not %r" % (source, name, text))
        if not value.is_finite():
            raise ConfigError("%s: %s must be finite, not %r" % (source, name, text))
        if name == "epsilon":
            check_epsilon(text, source)
    return text


def program_float(text):
    """The value of a decimal number as the program reads it: a C float (infinity past its
    range, 0 below its smallest value)."""
    try:
        return struct.unpack("f", struct.pack("f", float(text)))[0]
    except OverflowError:
        return math.copysign(math.inf, float(text))


def check_epsilon(text, source):
    """Refuses an epsilon the program refuses, in its words, and one it reads as infinity."""
    value = program_float(text)
    if math.isinf(value):
        raise ConfigError("%s: epsilon %s is beyond the range of the program's numbers, which "
                          "reads it as infinity" % (source, text))
    if not value > 0:
        raise ConfigError("%s: epsilon must be positive" % source)


def format_config(config):
    """The configuration as the usual four lines, the legacy word after epsilon when it is set."""
    lines = []
    for line in (1, 2, 3, 4):
        lines.append(" ".join(config[name] for name, at in FIELDS if at == line))
    if config.get(SETTING):
        lines[-1] += " " + config[SETTING]
    return "\n".join(lines) + "\n"


def parse_assignment(text, allowed, what):
    """Splits NAME=VALUE; raises ConfigError unless NAME is one of allowed."""
    name, sep, value = text.partition("=")
    if not sep or not name:
        raise ConfigError("%s %r is not NAME=VALUE" % (what, text))
    if name not in allowed:
        raise ConfigError("%s %r: %s is not one of %s" % (what, text, name, ", ".join(allowed)))
    return name, value


def parse_sweep(text):
    """Parses a sweep NAME=V1,V2,... or NAME=START:STOP[:STEP] (STOP included, STEP default 1).

    Returns (name, values) with the values as normalised strings in the given order. Ranges are
    computed in decimal arithmetic, so epsilon=0.1:1.0:0.1 gives exactly 0.1, 0.2, ..., 1.0.
    """
    name, given = parse_assignment(text, AXES, "sweep")
    source = "sweep " + text
    if name in (SETTING_AXIS, DATA_AXIS):
        values = given.split(",")
        if any(v == "" for v in values):
            raise ConfigError("%s: empty value" % source)
        if name == SETTING_AXIS:
            for v in values:
                if v not in SETTING_VALUES:
                    raise ConfigError("%s: a setting is %s, not %r"
                                      % (source, " or ".join(SETTING_VALUES), v))
        if len(set(values)) != len(values):
            raise ConfigError("%s: a value is given twice" % source)
        return name, values
    if ":" in given:
        parts = given.split(":")
        if len(parts) not in (2, 3):
            raise ConfigError("%s: a range is START:STOP or START:STOP:STEP" % source)
        try:
            start, stop = Decimal(parts[0]), Decimal(parts[1])
            step = Decimal(parts[2]) if len(parts) == 3 else Decimal(1)
        except InvalidOperation:
            raise ConfigError("%s: a range needs numbers" % source)
        if not (start.is_finite() and stop.is_finite() and step.is_finite()) or step <= 0:
            raise ConfigError("%s: the step must be a positive number" % source)
        if stop < start:
            raise ConfigError("%s: the range ends before it starts" % source)
        count = int((stop - start) / step) + 1
        if count > MAX_SWEEP_VALUES:
            raise ConfigError("%s: %d values, more than %d" % (source, count, MAX_SWEEP_VALUES))
        raw = [str(start + i * step) for i in range(count)]
    else:
        raw = [v for v in given.split(",")]
    if not raw or any(v == "" for v in raw):
        raise ConfigError("%s: empty value" % source)
    values = []
    for v in raw:
        if name in INT_FIELDS:
            try:
                exact = Decimal(v)
            except InvalidOperation:
                raise ConfigError("%s: %s must be an integer, not %r" % (source, name, v))
            if exact != exact.to_integral_value():
                raise ConfigError("%s: %s must be an integer, not %r" % (source, name, v))
            v = str(int(exact))
        values.append(check_value(name, v, source))
    if len(set(values)) != len(values):
        raise ConfigError("%s: a value is given twice" % source)
    return name, values
