#!/usr/bin/env python3
"""Writes stroke-roman.txt, the stroke font of OpenGL texts, from the Hershey Roman simplex glyphs.

Run by hand once (Debian package hershey-fonts-data):
    resources/fonts/make-stroke-roman.py /usr/share/hershey-fonts/rowmans.jhf > resources/fonts/stroke-roman.txt

A glyph of the source file is a number, a count of coordinate pairs and the pairs themselves, each
coordinate a character whose distance from 'R' is its value; the first pair holds the glyph's left
and right edges, " R" lifts the pen. Glyph n (from 0) is character 32 + n. Source y grows downwards
with the baseline at 9 and the tallest glyphs reaching 16 units above it, so the font is scaled by
119.05 / 25: the full height above the baseline becomes 119.05 and the lowest descender -33.33.
"""
import sys

SCALE = 119.05 / 25.0
BASELINE = 9


def read_glyphs(path):
    """The glyph records of the file, continuation lines joined."""
    records = []
    current = ""
    expected = 0
    with open(path, encoding="ascii") as f:
        for line in f:
            line = line.rstrip("\n")
            if current and len(current) < expected:
                current += line
            else:
                if current:
                    records.append(current)
                current = line
                # The count includes the pair of edges.
                expected = 8 + 2 * int(line[5:8])
    if current:
        records.append(current)
    return records


def glyph(record):
    """(advance, strokes) of one record, in font units."""
    pairs = record[8:]
    left = ord(pairs[0]) - ord("R")
    right = ord(pairs[1]) - ord("R")
    strokes = []
    stroke = []
    for i in range(2, len(pairs) - 1, 2):
        pair = pairs[i : i + 2]
        if pair == " R":
            if stroke:
                strokes.append(stroke)
            stroke = []
            continue
        x = ord(pair[0]) - ord("R") - left
        y = BASELINE - (ord(pair[1]) - ord("R"))
        stroke.append((x * SCALE, y * SCALE))
    if stroke:
        strokes.append(stroke)
    return (right - left) * SCALE, strokes


def number(v):
    text = f"{v:.2f}"
    return "0" if text in ("0.00", "-0.00") else text.rstrip("0").rstrip(".")


def main():
    # The file ends with one glyph past the printable characters (a degree sign), left out.
    records = read_glyphs(sys.argv[1])[:95]
    if len(records) != 95:
        sys.exit(f"expected 95 glyphs for the printable ASCII characters, found {len(records)}")
    print("// Stroke font \"Roman\": the printable ASCII characters as pen strokes, for texts drawn through OpenGL.")
    print("//")
    print("// Made by make-stroke-roman.py beside this file from the Hershey Roman simplex glyphs.")
    print("// The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the")
    print("// U. S. National Bureau of Standards. The format of the Font data in this distribution was")
    print("// originally created by James Hurt, Cognition, Inc., 900 Technology Park Drive, Billerica,")
    print("// MA 01821 (mit-eddie!ci-dandelion!hurt).")
    print("//")
    print("// Units: the full height above the baseline is 119.05, the baseline is at 0 and x starts at")
    print("// the glyph's left edge. One line per character: its code, its advance, then its strokes")
    print("// separated by \"/\", each stroke a run of x,y points joined by straight lines.")
    for n, record in enumerate(records):
        advance, strokes = glyph(record)
        parts = [" ".join(f"{number(x)},{number(y)}" for x, y in s) for s in strokes]
        line = f"{32 + n} {number(advance)}"
        if parts:
            line += " " + " / ".join(parts)
        print(line)


if __name__ == "__main__":
    main()
