#!/usr/bin/env python3
"""Writes a list of words for the query-list benchmark: COUNT distinct words of 7 to 9 letters taken from the
files of a corpus (the first 100 of its list). The corpus has fewer distinct words of that length than a long list
needs: after its own words come the first 7 to 9 letters of each of its longer words, then made-up words of
lowercase letters (which it holds seldom or never, as most ids of a long list of ids are absent from most files).
Words of the list seldom overlap in the text, so that rows of one query at a time and rg's leftmost matches of all
at once are nearly the same rows. A fixed seed picks them, so that every run times the same list.

usage: bench/make-word-list.py FILES_LIST COUNT OUT
"""
import random
import re
import sys


def main():
    files_list, count, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with open(files_list, encoding="utf-8") as listing:
        paths = [line.rstrip("\n") for line in listing if line.strip()][:100]
    words = set()
    longer = set()
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as text:
            for word in re.findall(r"\b[A-Za-z]{7,}\b", text.read()):
                (words if len(word) <= 9 else longer).add(word)
    rng = random.Random(34)
    picked = sorted(words)
    rng.shuffle(picked)
    pieces = sorted({word[: rng.randint(7, 9)] for word in sorted(longer)})
    rng.shuffle(pieces)
    chosen = set(picked)
    for piece in pieces:
        if piece not in chosen:
            picked.append(piece)
            chosen.add(piece)
    while len(picked) < count:
        made = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(7, 9)))
        if made not in chosen:
            picked.append(made)
            chosen.add(made)
    with open(out, "w", encoding="utf-8") as listing:
        listing.writelines(word + "\n" for word in picked[:count])


if __name__ == "__main__":
    main()
