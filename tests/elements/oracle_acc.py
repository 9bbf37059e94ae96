#!/usr/bin/env python3
"""Expected placement matrices of 3-D accessory copies, composed independently of the C++ code from
the definition of the placement: a library point p goes to
    O' + u a + v b + w c,  (u, v, w) = p turned by the orientation about the vertical, about P0, minus P0
where O' = origin + i step1 + j step2, a, b, c are the axes / 1000 (divided by the holding scale
along an axis whose fixed-size flag is set and whose scale is not 0), and P0 is the library box
point of the insertion type (none for a negative type).

    oracle_acc.py            writes the table to standard output
    oracle_acc.py --check F  regenerates the table and fails when F differs from it

Table lines: NAME lox loy loz hix hiy hiz type orientation ox oy oz  Xx Xy Xz Yx Yy Yz Zx Zy Zz
             s1x s1y s1z s2x s2y s2z i j flags Sx Sy Sz  then the 12 entries of the first three rows.
"""

import math
import sys

FIXED = (0x80000, 0x100000, 0x200000)


def box_point(lo, hi, t):
    """Box points by insertion type: corners B0 (x0, y1), B1 (x1, y1), B2 (x1, y0), B3 (x0, y0) at the
    bottom and again at the top, the bottom and top centres and the centre."""
    plan = [(lo[0], hi[1]), (hi[0], hi[1]), (hi[0], lo[1]), (lo[0], lo[1])]
    mid = ((lo[0] + hi[0]) / 2.0, (lo[1] + hi[1]) / 2.0)
    if t < 4:
        return (plan[t][0], plan[t][1], lo[2])
    if t < 8:
        return (plan[t - 4][0], plan[t - 4][1], hi[2])
    return {20: (mid[0], mid[1], lo[2]), 25: (mid[0], mid[1], hi[2]),
            26: (mid[0], mid[1], (lo[2] + hi[2]) / 2.0)}[t]


def place(case, p):
    lo, hi, t, angle, o, axes, s1, s2, i, j, flags, s = case
    pivot = box_point(lo, hi, t) if t >= 0 else (0.0, 0.0, 0.0)
    d = [p[k] - pivot[k] for k in range(3)]
    r = math.radians(angle)
    uvw = (d[0] * math.cos(r) - d[1] * math.sin(r), d[0] * math.sin(r) + d[1] * math.cos(r), d[2])
    scaled = []
    for k in range(3):
        a = [x / 1000.0 for x in axes[k]]
        if flags & FIXED[k] and s[k] != 0:
            a = [x / s[k] for x in a]
        scaled.append(a)
    base = [o[k] + i * s1[k] + j * s2[k] for k in range(3)]
    return [base[k] + sum(uvw[m] * scaled[m][k] for m in range(3)) for k in range(3)]


def matrix(case):
    zero = place(case, (0.0, 0.0, 0.0))
    cols = [[x - z for x, z in zip(place(case, e), zero)] for e in ((1, 0, 0), (0, 1, 0), (0, 0, 1))]
    return [v for row in range(3) for v in (cols[0][row], cols[1][row], cols[2][row], zero[row])]


UNIT = ((1000.0, 0.0, 0.0), (0.0, 1000.0, 0.0), (0.0, 0.0, 1000.0))
BOX = ((-100.0, -50.0, 0.0), (300.0, 150.0, 200.0))
NONE = (0.0, 0.0, 0.0)
CASES = [
    ("default", BOX[0], BOX[1], -1, 0.0, (1000.0, 2000.0, 300.0), UNIT, NONE, NONE, 0, 0, 0, (1, 1, 1)),
    ("type20-turned90", BOX[0], BOX[1], 20, 90.0, (1000.0, 2000.0, 300.0), UNIT, NONE, NONE, 0, 0, 0, (1, 1, 1)),
    ("type0-turned30-scaled", BOX[0], BOX[1], 0, 30.0, (-500.0, 0.0, 0.0),
     ((2000.0, 0.0, 0.0), (0.0, 500.0, 0.0), (0.0, 0.0, 1500.0)), NONE, NONE, 0, 0, 0, (1, 1, 1)),
    ("corner-copy-0-0", BOX[0], BOX[1], 26, 45.0, (0.0, 0.0, 0.0), UNIT,
     (600.0, 0.0, 0.0), (0.0, 0.0, 400.0), 0, 0, 0, (1, 1, 1)),
    ("corner-copy-2-0", BOX[0], BOX[1], 26, 45.0, (0.0, 0.0, 0.0), UNIT,
     (600.0, 0.0, 0.0), (0.0, 0.0, 400.0), 2, 0, 0, (1, 1, 1)),
    ("corner-copy-2-4", BOX[0], BOX[1], 26, 45.0, (0.0, 0.0, 0.0), UNIT,
     (600.0, 0.0, 0.0), (0.0, 0.0, 400.0), 2, 4, 0, (1, 1, 1)),
    ("tilted-axes-type3", BOX[0], BOX[1], 3, 270.0, (10.0, 20.0, 30.0),
     ((0.0, 1000.0, 0.0), (-707.0, 0.0, 707.0), (707.0, 0.0, 707.0)), (0.0, 250.0, 0.0), NONE, 3, 0, 0, (1, 1, 1)),
    ("fixed-size-xz", BOX[0], BOX[1], 25, 10.0, (0.0, 0.0, 0.0), UNIT, NONE, NONE, 0, 0,
     0x80000 | 0x200000, (2.0, 4.0, 0.5)),
    ("fixed-size-zero-scale", BOX[0], BOX[1], -1, 0.0, (0.0, 0.0, 0.0), UNIT, NONE, NONE, 0, 0,
     0x80000 | 0x100000 | 0x200000, (0.0, 2.0, 0.0)),
]


def table():
    lines = []
    for name, lo, hi, t, angle, o, axes, s1, s2, i, j, flags, s in CASES:
        m = matrix((lo, hi, t, angle, o, axes, s1, s2, i, j, flags, s))
        numbers = (list(lo) + list(hi) + [t, angle] + list(o) + [x for a in axes for x in a] + list(s1) + list(s2)
                   + [i, j, flags] + list(s))
        lines.append(" ".join([name] + ["%r" % float(x) for x in numbers] + ["%.9f" % x for x in m]))
    return "\n".join(lines) + "\n"


def main():
    text = table()
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        with open(sys.argv[2]) as f:
            if f.read() != text:
                sys.exit("oracle_acc: %s differs from the oracle's table" % sys.argv[2])
        return
    sys.stdout.write(text)


if __name__ == "__main__":
    main()
