#!/usr/bin/env python3
"""Independent answers for the drafting constructions, as a table the C++ tests read.

Computed here from first principles (exact fractions where the inputs are whole numbers, plain
trigonometry elsewhere), never by the program's own formulas:
  tangent  the points where the tangents from a point touch a circle
  segseg   the crossing of two lines, or for skew lines the point of the first nearest to the second
  segcer   the crossing of a line with a circle of its plane nearest to a hint
  cercer   the crossing of two circles of one plane nearest to a hint
  fillet   the arc tangent to two crossing lines whose first tangency is the foot of a pick point
  box      the exact bounding box of an arc or a circle through three points

Usage: oracle_draft.py OUT writes the table; oracle_draft.py --check TABLE exits 1 when the
table differs from what this script computes.
"""
import math
import random
import sys
from fractions import Fraction as F


def sub(a, b):
    return [x - y for x, y in zip(a, b)]


def add(a, b):
    return [x + y for x, y in zip(a, b)]


def mul(a, k):
    return [x * k for x in a]


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def norm(a):
    return math.sqrt(float(dot(a, a)))


def unit(a):
    n = norm(a)
    return [float(x) / n for x in a]


def fmt(values):
    return " ".join(repr(float(v)) for v in values)


def circle_point(o, e1, e2, r, t):
    return [o[k] + r * (math.cos(t) * e1[k] + math.sin(t) * e2[k]) for k in range(3)]


def plane_basis(n):
    """Two unit vectors spanning the plane of normal n."""
    n = unit(n)
    helper = [1.0, 0.0, 0.0] if abs(n[0]) < 0.9 else [0.0, 1.0, 0.0]
    e1 = unit(cross(n, helper))
    return e1, cross(n, e1)


def tangents(rng):
    rows = []
    for _ in range(12):
        c = [rng.randint(-3000, 3000) for _ in range(3)]
        n = [rng.randint(-5, 5) for _ in range(3)]
        if dot(n, n) == 0:
            n = [0, 0, 1]
        e1, e2 = plane_basis(n)
        r = rng.randint(100, 2000)
        d = r * rng.uniform(1.2, 4.0)
        a = rng.uniform(0, 2 * math.pi)
        q = circle_point(c, e1, e2, d, a)
        # The contact points t satisfy |t - c| = r and (t - c).(t - q) = 0: at angle acos(r/d) on
        # either side of the direction from c to q.
        alpha = math.acos(r / d)
        t1 = circle_point(c, e1, e2, r, a + alpha)
        t2 = circle_point(c, e1, e2, r, a - alpha)
        rows.append("tangent " + fmt(c + [r] + unit(n) + q) + " 2 " + fmt(t1 + t2))
    return rows


def nearest_on_first(a1, b1, a2, b2):
    """Exact point of line a1b1 nearest to line a2b2 (the crossing when they meet)."""
    u = sub(b1, a1)
    v = sub(b2, a2)
    w = sub(a1, a2)
    a, b, c, d, e = dot(u, u), dot(u, v), dot(v, v), dot(u, w), dot(v, w)
    den = a * c - b * b
    s = F(b * e - c * d, den)
    return [a1[k] + s * u[k] for k in range(3)]


def segsegs(rng):
    rows = []
    for _ in range(14):
        pts = [[rng.randint(-5000, 5000) for _ in range(3)] for _ in range(4)]
        if rng.random() < 0.5:
            for p in pts:
                p[2] = 7
        a1, b1, a2, b2 = pts
        if dot(cross(sub(b1, a1), sub(b2, a2)), cross(sub(b1, a1), sub(b2, a2))) == 0:
            continue
        rows.append("segseg " + fmt(a1 + b1 + a2 + b2) + " 0 " + fmt(nearest_on_first(a1, b1, a2, b2)))
    # Parallel lines have no crossing.
    rows.append("segseg " + fmt([0, 0, 0, 1000, 0, 0, 0, 500, 0, 3000, 500, 0]) + " -1 " + fmt([0, 0, 0]))
    return rows


def arc_points(o, n, r, a0, sweep):
    e1, e2 = plane_basis(n)
    return (circle_point(o, e1, e2, r, a0), circle_point(o, e1, e2, r, a0 + sweep / 2),
            circle_point(o, e1, e2, r, a0 + sweep))


def segcers(rng):
    rows = []
    for _ in range(12):
        o = [rng.randint(-3000, 3000) for _ in range(3)]
        n = [rng.randint(-5, 5) for _ in range(2)] + [rng.randint(1, 5)]
        e1, e2 = plane_basis(n)
        r = rng.randint(500, 3000)
        s, i, e = arc_points(o, n, r, rng.uniform(0, 6), rng.uniform(0.5, 5))
        # A chord of the circle, extended beyond it: its line crosses at the two angles t1, t2.
        t1, t2 = rng.uniform(0, 2 * math.pi), rng.uniform(0, 2 * math.pi)
        if abs(math.sin((t1 - t2) / 2)) < 0.2:
            continue
        p1 = circle_point(o, e1, e2, r, t1)
        p2 = circle_point(o, e1, e2, r, t2)
        a = add(p1, mul(sub(p1, p2), 0.5))
        b = add(p2, mul(sub(p2, p1), 0.5))
        hint = add(p1, mul(sub(p2, p1), rng.choice([0.1, 0.9])))
        best = p1 if norm(sub(p1, hint)) < norm(sub(p2, hint)) else p2
        rows.append("segcer " + fmt(a + b + list(s) + list(i) + list(e) + hint) + " 0 " + fmt(best))
    # A line that misses the circle.
    rows.append("segcer " + fmt([-2000, 1500, 0, 2000, 1500, 0, 1000, 0, 0, 0, 1000, 0, -1000, 0, 0, 0, 0, 0])
                + " -1 " + fmt([0, 0, 0]))
    return rows


def cercers(rng):
    rows = []
    for _ in range(12):
        o1 = [rng.randint(-3000, 3000) for _ in range(3)]
        n = [rng.randint(-5, 5) for _ in range(2)] + [rng.randint(1, 5)]
        e1, e2 = plane_basis(n)
        r1, r2 = rng.randint(500, 3000), rng.randint(500, 3000)
        dist = rng.uniform(abs(r1 - r2) + 50, r1 + r2 - 50)
        a = rng.uniform(0, 2 * math.pi)
        o2 = circle_point(o1, e1, e2, dist, a)
        # The crossings lie at angle ±acos((d² + r1² − r2²) / (2 d r1)) from the direction o1 → o2.
        beta = math.acos((dist * dist + r1 * r1 - r2 * r2) / (2 * dist * r1))
        c1 = circle_point(o1, e1, e2, r1, a + beta)
        c2 = circle_point(o1, e1, e2, r1, a - beta)
        hint = add(c1 if rng.random() < 0.5 else c2, [rng.uniform(-30, 30) for _ in range(3)])
        best = c1 if norm(sub(c1, hint)) < norm(sub(c2, hint)) else c2
        arc1 = arc_points(o1, n, r1, rng.uniform(0, 6), rng.uniform(0.5, 5))
        arc2 = arc_points(o2, n, r2, rng.uniform(0, 6), rng.uniform(0.5, 5))
        rows.append("cercer " + fmt([x for p in arc1 for x in p] + [x for p in arc2 for x in p] + hint) + " 0 "
                    + fmt(best))
    # Circles far apart, and circles in parallel planes 10 apart.
    far = arc_points([0, 0, 0], [0, 0, 1], 1000, 0, 2) + arc_points([5000, 0, 0], [0, 0, 1], 1000, 0, 2)
    rows.append("cercer " + fmt([x for p in far for x in p] + [0, 0, 0]) + " -1 " + fmt([0, 0, 0]))
    stacked = arc_points([0, 0, 0], [0, 0, 1], 1000, 0, 2) + arc_points([500, 0, 10], [0, 0, 1], 1000, 0, 2)
    rows.append("cercer " + fmt([x for p in stacked for x in p] + [0, 0, 0]) + " -1 " + fmt([0, 0, 0]))
    return rows


def fillets(rng):
    rows = []
    for _ in range(12):
        x = [F(rng.randint(-3000, 3000)) for _ in range(2)] + [F(0)]
        a1 = rng.uniform(0, 2 * math.pi)
        a2 = a1 + rng.uniform(0.4, 2.7) * rng.choice([1, -1])
        d1 = [F(round(1000 * math.cos(a1))), F(round(1000 * math.sin(a1))), F(0)]
        d2 = [F(round(1000 * math.cos(a2))), F(round(1000 * math.sin(a2))), F(0)]
        A1, B1 = add(x, mul(d1, -2)), add(x, mul(d1, 3))
        A2, B2 = add(x, mul(d2, -1)), add(x, mul(d2, 4))
        # A pick between the two lines, near the first.
        q = add(x, add(mul(d1, F(rng.randint(5, 20), 10)), mul(d2, F(rng.randint(1, 4), 10))))
        t1 = add(x, mul(d1, dot(sub(q, x), d1) / dot(d1, d1)))
        r = math.sqrt(float(dot(sub(t1, x), sub(t1, x))))
        side = 1 if dot(d2, sub(q, t1)) > 0 else -1
        t2 = add([float(v) for v in x], mul(unit(d2), side * r))
        t1 = [float(v) for v in t1]
        # The centre: where the perpendiculars to the lines at the tangency points meet.
        n1 = [-float(d1[1]), float(d1[0]), 0.0]
        n2 = [-float(d2[1]), float(d2[0]), 0.0]
        det = n1[0] * (-n2[1]) - n1[1] * (-n2[0])
        rx, ry = t2[0] - t1[0], t2[1] - t1[1]
        s = (rx * (-n2[1]) - ry * (-n2[0])) / det
        o = [t1[0] + s * n1[0], t1[1] + s * n1[1], 0.0]
        radius = norm(sub(t1, o))
        inter = add(o, mul(unit(add(sub(t1, o), sub(t2, o))), radius))
        rows.append("fillet " + fmt(A1 + B1 + A2 + B2 + q) + " " + fmt(t1 + t2 + o + [radius] + inter))
    return rows


def exact_box(s, i, e, full):
    """The box of the circle through s, i and e, or of its arc from s through i to e."""
    # The centre solves (p - s).(i - s) = |i - s|²/2 ... as three linear equations.
    u, v = sub(i, s), sub(e, s)
    n = cross(u, v)
    rows = [u, v, n]
    rhs = [dot(u, u) / 2, dot(v, v) / 2, 0.0]
    det = dot(rows[0], cross(rows[1], rows[2]))
    c = [0.0, 0.0, 0.0]
    for k in range(3):
        m = [list(r) for r in rows]
        for j in range(3):
            m[j][k] = rhs[j]
        c[k] = dot(m[0], cross(m[1], m[2])) / det
    o = add(s, c)
    r = norm(sub(s, o))
    e1 = unit(sub(s, o))
    e2 = unit(cross(unit(n), e1))

    def angle(p):
        w = sub(p, o)
        t = math.atan2(dot(w, e2), dot(w, e1))
        return t + 2 * math.pi if t < 0 else t

    sweep = 2 * math.pi if full else angle(e)
    lo = [min(s[k], e[k]) for k in range(3)]
    hi = [max(s[k], e[k]) for k in range(3)]
    for k in range(3):
        base = math.atan2(e2[k], e1[k])
        for t in (base, base + math.pi):
            t %= 2 * math.pi
            if t <= sweep or full:
                p = circle_point(o, e1, e2, r, t)
                lo = [min(lo[j], p[j]) for j in range(3)]
                hi = [max(hi[j], p[j]) for j in range(3)]
    return lo, hi


def boxes(rng):
    rows = []
    cases = [([0, 0, 0], [0, 0, 1], 1000, 0.0, math.pi / 2, 0), ([0, 0, 0], [0, 0, 1], 1000, 0.3, 3.0, 1),
             ([100, 200, 300], [0, 3, 4], 1000, 0.0, 3.0, 1), ([0, 0, 0], [1, 0, 0], 500, 1.0, 4.0, 0),
             ([0, 0, 0], [0, 0, -1], 800, 2.0, 1.0, 0)]
    for _ in range(14):
        o = [rng.randint(-3000, 3000) for _ in range(3)]
        n = [rng.randint(-5, 5) for _ in range(3)]
        if dot(n, n) == 0:
            continue
        cases.append((o, n, rng.randint(100, 3000), rng.uniform(0, 6.2), rng.uniform(0.2, 6.0), rng.random() < 0.3))
    for o, n, r, a0, sweep, full in cases:
        s, i, e = arc_points(o, n, r, a0, sweep)
        lo, hi = exact_box(s, i, e, full)
        rows.append("box " + fmt(list(s) + list(i) + list(e)) + " %d " % int(full) + fmt(lo + hi))
    return rows


def table():
    rng = random.Random(18)
    lines = ["# Made by oracle_draft.py; do not edit."]
    for part in (tangents, segsegs, segcers, cercers, fillets, boxes):
        lines += part(rng)
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        with open(sys.argv[2]) as f:
            same = f.read() == table()
        print("oracle table up to date" if same else "oracle table differs: rerun oracle_draft.py")
        sys.exit(0 if same else 1)
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "w") as f:
        f.write(table())
