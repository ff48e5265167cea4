"""A look at a transaction file's first lines for a file of one basket a line, without the length
before the items, taken for the program's format (the same rule and line as varnel_config's)."""

SNIFF_LINES = 100
SNIFF_BYTES = 1 << 16


def _numbers(line):
    numbers = []
    for token in line.split():
        text = token[1:] if token.startswith("+") else token
        body = text[1:] if text.startswith("-") else text
        if not body.isdigit() or not body.isascii():
            return None
        numbers.append(int(text))
    return numbers


def raw_baskets_line(path, name):
    """The line that refuses a file of raw baskets, or "" when its first lines look like
    length-prefixed transactions (or cannot be read, or hold a token that is no number)."""
    try:
        with open(path, "rb") as f:
            data = f.read(SNIFF_BYTES + 1)
    except OSError:
        return ""
    whole = len(data) <= SNIFF_BYTES
    data = data[:SNIFF_BYTES]
    lines = data.split(b"\n")
    if not whole or data.endswith(b"\n"):
        lines.pop()  # a line the look cut short, or the empty text after the last line end
    left = looked = aligned = first_bad = bad_count = bad_length = 0
    for number, raw in enumerate(lines, 1):
        if looked >= SNIFF_LINES:
            break
        numbers = _numbers(raw.decode("latin-1").replace("\v", " ").replace("\f", " "))
        if numbers is None:
            return ""
        if not numbers:
            continue
        starts_one = left == 0
        for value in numbers:
            if left > 0:
                left -= 1
            elif value < 0:
                return ""
            else:
                left = value
        looked += 1
        if left == 0:
            aligned += 1
        elif starts_one and first_bad == 0:
            first_bad, bad_count, bad_length = number, len(numbers) - 1, numbers[0]
    if looked < 2 or 2 * aligned >= looked or first_bad == 0:
        return ""
    return ("%s does not look like length-prefixed transactions: line %d has %d %s after a "
            "length of %d; convert it with varnel_convert"
            % (name, first_bad, bad_count, "number" if bad_count == 1 else "numbers", bad_length))
