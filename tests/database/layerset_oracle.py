#!/usr/bin/env python3
"""An independent reader and writer of the layer-set file, for the layer-set tests.

  layerset_oracle.py write OUT STATE:NAME ...   writes a file of those layers
  layerset_oracle.py read FILE                  prints "STATE<tab>NAME" per layer line taken
"""
import sys


def write(path, layers):
    lines = ["//Session : Mon Dec 14 17:00:00 2026 ", "",
             "//\t'state': enabled=1|shown=2|hidden=3",
             "//\t'name' : 32 characters max ",
             "//\tLAYERS[]: index\tstate name"]
    for index, (state, name) in enumerate(layers, start=1):
        lines.append("\tLAYERS[]: %05d\t%#x\t%s" % (index, state, name))
    lines += ["", "FIN"]
    with open(path, "wb") as out:
        out.write(("\n".join(lines) + "\n").encode("latin-1"))


def read(path):
    data = open(path, "rb").read()
    taken = []
    for raw in data.split(b"\n"):
        line = raw + b"\n"
        if len(line) > 254 or len(line) <= 3:
            continue
        words = line.split()
        if not words or words[0].startswith(b"/"):
            continue
        if words[0] != b"LAYERS[]:":
            if words[0].startswith(b"FIN"):
                break
            continue
        rest = line[line.index(b"LAYERS[]:") + len(b"LAYERS[]:"):]
        fields = rest.split(None, 2)
        if len(fields) < 2:
            continue
        try:
            int(fields[0], 10)
            text = fields[1].lower()
            if text.startswith(b"0x"):
                state = int(text, 16)
            elif text.startswith(b"0") and len(text) > 1:
                state = int(text, 8)
            else:
                state = int(text, 10)
        except ValueError:
            continue
        if state not in (1, 2, 3):
            continue
        after = rest[rest.index(fields[1]) + len(fields[1]):]
        name = after[1:].split(b"\n")[0][:31]
        taken.append((state, name.decode("latin-1")))
    for state, name in taken:
        print("%d\t%s" % (state, name))


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], [(int(s), n) for s, n in (a.split(":", 1) for a in sys.argv[3:])])
    else:
        read(sys.argv[2])
