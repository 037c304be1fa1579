#!/usr/bin/env python3
"""Checks the generated level-2 table of f_get_py against the entries that are known for certain.

    python3 assets/tools/pinyin/check_level2_table.py [f_get_py_table.cpp]

Exits non-zero and names every failed check.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from make_level2_table import DEFAULT_OUTPUT, RADICALS, level2_characters  # noqa: E402

ANCHORS = [  # index, character, entry
    (0, "亍", "C"), (1, "丌", "J"), (2, "兀", "W"), (9, "鬲", "G"), (11, "噩", "E"),
    (12, "丨", "["), (13, "禺", "Y"), (14, "丿", "["), (15, "匕", "B"), (3007, "齄", "Z"),
]
START = "CJWGNSPGCGNE[Y[BTYYZ"
END = "QHZ"


def read_table(path):
    text = open(path, encoding="utf-8").read()
    body = text.split("level2_initials", 1)[1]
    return "".join(re.findall(r'"([^"]*)"', body))


def check(table):
    failures = []
    chars = level2_characters()
    if len(table) != 3008:
        failures.append(f"{len(table)} entries, not 3008")
        return failures
    for index, ch, entry in ANCHORS:
        if chars[index] != ch:
            failures.append(f"index {index} is {chars[index]}, not {ch}")
        if table[index] != entry:
            failures.append(f"index {index} ({ch}) holds {table[index]}, not {entry}")
    if not table.startswith(START):
        failures.append(f"starts {table[:len(START)]}, not {START}")
    if not table.endswith(END):
        failures.append(f"ends {table[-len(END):]}, not {END}")
    brackets = [i for i, e in enumerate(table) if e == "["]
    radicals = [i for i, ch in enumerate(chars) if ch in RADICALS]
    if len(radicals) != 41:
        failures.append(f"{len(radicals)} radical forms found in the block, not 41")
    if brackets != radicals:
        failures.append("'[' entries are not exactly the radical forms: "
                        + " ".join(f"{i}:{chars[i]}" for i in sorted(set(brackets) ^ set(radicals))))
    bad = [f"{i}:{chars[i]}={e}" for i, e in enumerate(table) if e != "[" and (not "A" <= e <= "Z" or e in "IUV")]
    if bad:
        failures.append("entries that are no initial: " + " ".join(bad))
    return failures


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUTPUT
    failures = check(read_table(path))
    for f in failures:
        print("FAIL:", f)
    if failures:
        sys.exit(1)
    print(f"{path}: 3008 entries, anchors, radical forms and letters correct")


if __name__ == "__main__":
    main()
