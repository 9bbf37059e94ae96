#!/usr/bin/env python3
"""Expected corners of tilted axis walls and of mitred wall corners, computed independently of the
C++ code from the definitions of the wall layout, for the element tests to compare against.

    oracle_bloc.py            writes the table to standard output
    oracle_bloc.py --check F  regenerates the table and fails when F differs from it

Table lines (numbers separated by blanks):
    tilt NAME ax ay az ex ey ez nx ny nz W B H J V T  then 24 numbers: B0 B1 B2 B3 T0 T1 T2 T3
    mitre NAME a0x a0y a1x a1y wa b0x b0y b1x b1y wb H codeA codeB codeA' codeB'  then 48 numbers:
          the eight corners of wall a, then those of wall b
Wall a of a mitre runs from a0 to a1 and ends at the corner with its face 1; wall b starts there
(from b0 to b1) with its face 3; both stand on z = 0 and are H high, centred on their axes.
"""

import math
import sys
from fractions import Fraction


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def mul(a, k):
    return tuple(x * k for x in a)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    return math.sqrt(sum(x * x for x in a))


def scaled(v, length):
    """v rescaled to |length|, reversed for a negative length; zero stays zero."""
    n = norm(v)
    if n == 0.0:
        return v
    return mul(v, length / n)


def tilt_case(name, a, e, n, w, b, h, j, v, t):
    """The eight corners of an axis wall: side offsets by justification, rising along U."""
    u = (0.0, 0.0, 1.0) if v else n
    s = scaled(cross(u, sub(e, a)), 1.0)
    if t:
        angle = math.radians((t / 100.0) % 360.0)
        u = scaled(u, 1.0)
        s = scaled(add(mul(s, math.cos(angle)), mul(u, math.sin(angle))), 1.0)
    s1, s2 = {1: (scaled(s, w), (0.0, 0.0, 0.0)),
              2: (scaled(s, w / 2.0), scaled(s, -w / 2.0)),
              3: ((0.0, 0.0, 0.0), scaled(s, -w))}[j]
    ub, ut = scaled(u, b), scaled(u, b + h)
    bottom = [add(add(a, s1), ub), add(add(e, s1), ub), add(add(e, s2), ub), add(add(a, s2), ub)]
    top = [add(add(a, s1), ut), add(add(e, s1), ut), add(add(e, s2), ut), add(add(a, s2), ut)]
    inputs = list(a) + list(e) + list(n) + [w, b, h, j, v, t]
    return "tilt", name, inputs, bottom + top


def meet(p, d, q, f):
    """Where the plan lines p + s d and q + r f meet, solved in exact fractions of the floats."""
    p, d, q, f = ([Fraction(x) for x in pt] for pt in (p, d, q, f))
    den = d[0] * f[1] - d[1] * f[0]
    s = ((q[0] - p[0]) * f[1] - (q[1] - p[1]) * f[0]) / den
    return (float(p[0] + s * d[0]), float(p[1] + s * d[1]))


def sides(p0, p1, w):
    """The left and right side lines of a centred wall in plan: a point of each and the direction."""
    d = (p1[0] - p0[0], p1[1] - p0[1])
    length = math.hypot(*d)
    left = (-d[1] / length * w / 2.0, d[0] / length * w / 2.0)
    return d, (p0[0] + left[0], p0[1] + left[1]), (p0[0] - left[0], p0[1] - left[1])


def wall(p0, p1, w, h):
    d, left, right = sides(p0, p1, w)
    plan = [(left[0], left[1]), (left[0] + d[0], left[1] + d[1]),
            (right[0] + d[0], right[1] + d[1]), (right[0], right[1])]
    return [(x, y, 0.0) for x, y in plan] + [(x, y, float(h)) for x, y in plan]


def mitre_case(name, a0, a1, wa, b0, b1, wb, h, sa, sb):
    """Both walls cut on the plane through the meeting of their left sides and of their right sides.
    A named side pair that is left with right is the crosswise pairing: a's side is swapped."""
    da, la, ra = sides(a0, a1, wa)
    db, lb, rb = sides(b0, b1, wb)
    outer_left = meet(la, da, lb, db)
    outer_right = meet(ra, da, rb, db)
    m = (outer_right[0] - outer_left[0], outer_right[1] - outer_left[1])
    ca, cb = wall(a0, a1, wa, h), wall(b0, b1, wb, h)
    # a's end (face 1) is B1 on its left line and B2 on its right; b's start (face 3) is B0 and B3.
    for corners, index, (point, direction) in ((ca, 1, (la, da)), (ca, 2, (ra, da)),
                                              (cb, 0, (lb, db)), (cb, 3, (rb, db))):
        x, y = meet(point, direction, outer_left, m)
        corners[index] = (x, y, 0.0)
        corners[index + 4] = (x, y, float(h))
    code_a, code_b = sa * 256 + 1, sb * 256 + 3
    side_a = sa if sa == sb else 2 - sa
    inputs = [a0[0], a0[1], a1[0], a1[1], wa, b0[0], b0[1], b1[0], b1[1], wb, h,
              code_a, code_b, side_a * 256 + 1, code_b]
    return "mitre", name, inputs, ca + cb


def cases():
    out = []
    up = (0.0, 0.0, 1000.0)
    leaning = (0.0, 300.0, 1000.0)
    for j in (1, 2, 3):
        for t in (0, 500, 1500, 4500, 31500):
            out.append(tilt_case(f"j{j}-t{t}", (0.0, 0.0, 0.0), (500000.0, 0.0, 0.0), up,
                                 20000.0, 0.0, 250000.0, j, 0, t))
    for i, (e, n, b, v, t) in enumerate([
            ((300000.0, 400000.0, 0.0), up, 0.0, 0, 1500),
            ((-120000.0, 50000.0, 0.0), up, -5000.0, 0, 2000),
            ((400000.0, 0.0, 0.0), leaning, 1000.0, 0, 0),
            ((400000.0, 0.0, 0.0), leaning, 1000.0, 0, 1000),
            ((400000.0, 0.0, 0.0), leaning, 0.0, 1, 1000),
            ((0.0, -250000.0, 0.0), (0.0, 0.0, -1000.0), 0.0, 0, 1500),
            ((200000.0, 200000.0, 0.0), (700.0, -700.0, 1000.0), 3000.0, 0, 33000)]):
        out.append(tilt_case(f"general-{i}", (1000.0, 2000.0, 0.0), e, n, 24000.0, b, 270000.0, 2, v, t))
    for i, angle in enumerate((30, 60, 90, 120, 150, 250, 300)):
        rad = math.radians(angle)
        corner = (100000.0, 50000.0)
        a0 = (corner[0] - 400000.0, corner[1])
        b1 = (corner[0] + 400000.0 * math.cos(rad), corner[1] + 400000.0 * math.sin(rad))
        a1 = (corner[0] + 30000.0, corner[1])
        b0 = (corner[0] - 30000.0 * math.cos(rad), corner[1] - 30000.0 * math.sin(rad))
        for sa, sb in ((0, 0), (2, 2), (2, 0), (0, 2)):
            out.append(mitre_case(f"angle{angle}-{sa}{sb}", a0, a1, 20000.0 + 5000.0 * (i % 3),
                                  b0, b1, 20000.0, 250000.0, sa, sb))
    return out


def table():
    lines = []
    for kind, name, inputs, corners in cases():
        numbers = [repr(float(x)) for x in inputs] + [f"{c:.6f}" for p in corners for c in p]
        lines.append(" ".join([kind, name] + numbers))
    return "\n".join(lines) + "\n"


def main(argv):
    text = table()
    if len(argv) == 3 and argv[1] == "--check":
        with open(argv[2], encoding="ascii") as f:
            if f.read() != text:
                print(f"{argv[2]} differs from what {argv[0]} computes now", file=sys.stderr)
                return 1
        return 0
    sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
