#!/usr/bin/env python3
"""Writes the bundled example stream, baskets.txt: 5,000 market baskets over 100 items.

Item popularity is skewed (a Zipf-like law), and a few groups of two to four items are bought
together often, so that frequent itemsets of sizes 2 to 4 exist. Deterministic: the same file
every time.
"""
import random

TRANSACTIONS = 5000
ITEMS = 100
GROUPS = [(3, 17, 42), (5, 8), (11, 23, 31, 64), (2, 9, 27), (40, 41, 77, 90), (14, 55)]


def basket(rng, weights):
    chosen = set()
    for group in GROUPS:
        if rng.random() < 0.12:
            chosen.update(item for item in group if rng.random() < 0.9)
    for _ in range(max(1, int(rng.expovariate(1 / 5.0)))):
        chosen.add(rng.choices(range(ITEMS), weights)[0])
    items = sorted(chosen)
    rng.shuffle(items)
    return items


def main():
    rng = random.Random(2026)
    weights = [1.0 / (rank + 1) ** 0.9 for rank in range(ITEMS)]
    rng.shuffle(weights)
    with open("baskets.txt", "w") as out:
        for _ in range(TRANSACTIONS):
            items = basket(rng, weights)
            out.write(" ".join(map(str, [len(items)] + items)) + "\n")


if __name__ == "__main__":
    main()
