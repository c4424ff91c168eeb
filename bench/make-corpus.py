#!/usr/bin/env python3
"""Writes the extraction benchmark's corpus: English-like sentences with e-mail addresses, dates, numbers
and HTML tags sprinkled in, as UTF-8 text files of long paragraph lines; a few of the words are twelve letters
long or longer; with --ascii the words are of ASCII letters only (plain ASCII prose). The same arguments always give the same bytes (a fixed seed, no clock, no
locale).

usage: make-corpus.py OUTPUT_FOLDER [--files 2000] [--megabytes 200] [--seed 2021] [--ascii]
"""
import argparse
import os
import random

WORDS = (
    "the of and to in is was that for on with as by at from his her they this which have had not are be or "
    "one all were when there their we can an been has more who will would about if out up so what some into "
    "time them these other could than then only its two may first new after like over any people also did "
    "many most made before must through back years where much your way well down should because each just "
    "those how too little state good very make world still own see men work long get here between both life "
    "being under never day same another know while last might us great old year off come since against go "
    "came right used take three himself few house use during without again place around however home small "
    "found thought went say part once general high upon school every does got united left number course war "
    "until always away something fact though water less public put think almost hand enough far took head "
    "yet government system better set told nothing night end why called didn eyes find going look asked "
    "later knew point next program city business give group toward young days let room president side "
    "social given present several order national possible rather second face per among form important often "
    "things looked early white case john become large big need four within felt along children saw best "
    "church ever least power development light thing seemed family interest want members mind country area "
    "others done turned although open god service problem certain kind different thus began door help means "
    "sense whole matter perhaps itself york times law human line above name example action company hands "
    "local show whether five history gave today either act feet across taken past quite anything seen having "
    "death experience body word half really week field car words already themselves information tell "
    "together college shall money period held keep sure probably free seems political real behind cannot "
    "miss question air office making brought whose special major heard problems ago became federal moment "
    "study available known result street economic boy position reason change south board individual job "
    "society areas west close turn love community true court force full seem am front care caf\u00e9 na\u00efve "
    "r\u00e9sum\u00e9 Stra\u00dfe \u00e9t\u00e9 money effort international responsibility understanding "
    "administration relationship environmental establishment particularly nevertheless"
).split()
NAMES = "john mary peter anna li wei olga raj sara tom ada linus grace ken".split()
DOMAINS = "example.com mail.example.org corp.example.net uni.example.edu shop.example.co.uk".split()
TAGS = "B I EM STRONG SPAN A H1 P".split()
ENDS = ".", ".", ".", "!", "?"


def item(rng):
    kind = rng.randrange(6)
    if kind == 0:
        name = rng.choice(NAMES)
        return f"{name}.{rng.choice(NAMES)}{rng.randrange(100)}@{rng.choice(DOMAINS)}"
    if kind == 1:
        sep = rng.choice("/-. ")
        return f"{rng.randrange(1, 13):02d}{sep}{rng.randrange(1, 32):02d}{sep}{rng.choice((19, 20))}{rng.randrange(100):02d}"
    if kind == 2:
        return str(rng.randrange(1_000_000))
    if kind == 3:
        return f"{rng.randrange(1000)}.{rng.randrange(100):02d}"
    tag = rng.choice(TAGS)
    return f"<{tag}>{rng.choice(WORDS)} {rng.choice(WORDS)}</{tag}>"


def sentence(rng):
    words = rng.choices(WORDS, k=rng.randrange(4, 16))
    if rng.random() < 0.35:
        words.insert(rng.randrange(len(words) + 1), item(rng))
    words[0] = words[0].capitalize()
    return " ".join(words) + rng.choice(ENDS)


def paragraph(rng):
    return " ".join(sentence(rng) for _ in range(rng.randrange(3, 12))) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--files", type=int, default=2000)
    parser.add_argument("--megabytes", type=float, default=200)
    parser.add_argument("--seed", type=int, default=2021)
    parser.add_argument("--ascii", action="store_true", help="words of ASCII letters only")
    args = parser.parse_args()
    if args.ascii:
        global WORDS
        WORDS = [word for word in WORDS if word.isascii()]

    os.makedirs(args.output, exist_ok=True)
    per_file = int(args.megabytes * 1_000_000 / args.files)
    rng = random.Random(args.seed)
    paths = []
    for number in range(args.files):
        parts = []
        size = 0
        while size < per_file:
            text = paragraph(rng).encode("utf-8")
            parts.append(text)
            size += len(text)
        path = os.path.join(args.output, f"f{number:04d}.txt")
        with open(path, "wb") as out:
            out.write(b"".join(parts))
        paths.append(os.path.abspath(path))
    with open(os.path.join(args.output, "files.list"), "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(paths) + "\n")


if __name__ == "__main__":
    main()
