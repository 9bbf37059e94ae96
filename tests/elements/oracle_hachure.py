#!/usr/bin/env python3
"""Independent answers for outline fills, as a table the C++ tests read.

Each case is a random closed polygon of the plane z = 0 (star-shaped, so often concave) and a fill:
  hatch    lines across the direction (cos a, sin a) at the positions k * step + offset along
           (-sin a, cos a), measured from the model origin, each cut by brute force against every
           edge of the polygon and kept where the even-odd rule puts it inside
  pattern  cells of w x h on the axes (cos a, sin a) and (-sin a, cos a), cell (i, j) at
           (i w + offset, j h + offset) from the origin, each pattern segment cut the same way
The outline's normal is that of its first three points; when it points down, the plane's horizontal
axes are the opposite ones, (-1, 0) and (0, -1), before the turn by a. Nothing here uses the
program's formulas: the pieces come from the lines' and segments' crossings
with the edges, sorted, and a midpoint test.

Usage: oracle_hachure.py OUT writes the table; oracle_hachure.py --check TABLE exits 1 when the
table differs from what this script computes.
"""
import math
import random
import sys


def inside(poly, x, y):
    n = len(poly)
    c = False
    for i in range(n):
        ax, ay = poly[i]
        bx, by = poly[(i + 1) % n]
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            c = not c
    return c


def clip(poly, a, b):
    """The pieces of segment a-b inside the polygon, in order from a."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    ts = [0.0, 1.0]
    n = len(poly)
    for i in range(n):
        px, py = poly[i]
        qx, qy = poly[(i + 1) % n]
        ex, ey = qx - px, qy - py
        den = dx * ey - dy * ex
        if den == 0:
            continue
        t = ((px - a[0]) * ey - (py - a[1]) * ex) / den
        s = ((px - a[0]) * dy - (py - a[1]) * dx) / den
        if 0 < t < 1 and 0 <= s <= 1:
            ts.append(t)
    ts.sort()
    pieces = []
    for t0, t1 in zip(ts, ts[1:]):
        if t1 - t0 <= 1e-12:
            continue
        m = (t0 + t1) / 2
        if inside(poly, a[0] + m * dx, a[1] + m * dy):
            if pieces and abs(pieces[-1][1] - t0) < 1e-12:
                pieces[-1] = (pieces[-1][0], t1)
            else:
                pieces.append((t0, t1))
    return [((a[0] + t0 * dx, a[1] + t0 * dy), (a[0] + t1 * dx, a[1] + t1 * dy)) for t0, t1 in pieces]


def star(rng, n, cx, cy, rmin, rmax):
    angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(n))
    return [(round(cx + r * math.cos(t), 3), round(cy + r * math.sin(t), 3))
            for t, r in ((t, rng.uniform(rmin, rmax)) for t in angles)]


def axes(poly, angle):
    """The fill's axes: the plane's horizontal axes turned by angle."""
    (ax, ay), (bx, by), (cx, cy) = poly[:3]
    up = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) > 0
    k = 1 if up else -1
    return (k * math.cos(angle), k * math.sin(angle)), (-k * math.sin(angle), k * math.cos(angle))


def hatch(poly, angle, step, offset):
    x, y = axes(poly, angle)
    along = [p[0] * x[0] + p[1] * x[1] for p in poly]
    across = [p[0] * y[0] + p[1] * y[1] for p in poly]
    lo, hi = min(along) - 10, max(along) + 10
    out = []
    for k in range(math.floor((min(across) - offset) / step), math.ceil((max(across) - offset) / step) + 1):
        d = k * step + offset
        a = (lo * x[0] + d * y[0], lo * x[1] + d * y[1])
        b = (hi * x[0] + d * y[0], hi * x[1] + d * y[1])
        out += clip(poly, a, b)
    return out


def pattern(poly, angle, offset, w, h, segments):
    x, y = axes(poly, angle)
    along = [p[0] * x[0] + p[1] * x[1] for p in poly]
    across = [p[0] * y[0] + p[1] * y[1] for p in poly]
    out = []
    for i in range(math.floor((min(along) - offset) / w) - 1, math.ceil((max(along) - offset) / w) + 1):
        for j in range(math.floor((min(across) - offset) / h) - 1, math.ceil((max(across) - offset) / h) + 1):
            qx, qy = i * w + offset, j * h + offset
            for (x1, y1), (x2, y2) in segments:
                a = ((qx + x1) * x[0] + (qy + y1) * y[0], (qx + x1) * x[1] + (qy + y1) * y[1])
                b = ((qx + x2) * x[0] + (qy + y2) * y[0], (qx + x2) * x[1] + (qy + y2) * y[1])
                out += clip(poly, a, b)
    return out


def flat(values):
    return " ".join(repr(float(v)) for v in values)


def row(kind, head, poly, pieces):
    return "%s %s %d %s %d %s" % (kind, flat(head), len(poly), flat(c for p in poly for c in p), len(pieces),
                                  flat(c for s in pieces for p in s for c in p))


def table():
    rng = random.Random(20)
    lines = ["# Made by oracle_hachure.py; do not edit."]
    for _ in range(12):
        poly = star(rng, rng.randint(5, 12), rng.uniform(-5000, 5000), rng.uniform(-5000, 5000), 2000, 30000)
        angle = rng.uniform(-math.pi, math.pi)
        step = rng.uniform(700, 4000)
        offset = rng.uniform(-3000, 3000)
        lines.append(row("hatch", [angle, step, offset], poly, hatch(poly, angle, step, offset)))
    for _ in range(8):
        poly = star(rng, rng.randint(5, 10), rng.uniform(-5000, 5000), rng.uniform(-5000, 5000), 5000, 25000)
        angle = rng.uniform(-math.pi, math.pi)
        offset = rng.uniform(-2000, 2000)
        w, h = rng.uniform(3000, 9000), rng.uniform(3000, 9000)
        segments = [((rng.uniform(0, w), rng.uniform(0, h)), (rng.uniform(0, w), rng.uniform(0, h)))
                    for _ in range(rng.randint(1, 3))]
        head = [angle, offset, w, h, len(segments)] + [c for s in segments for p in s for c in p]
        lines.append(row("pattern", head, poly, pattern(poly, angle, offset, w, h, segments)))
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        with open(sys.argv[2]) as f:
            sys.exit(0 if f.read() == table() else 1)
    with open(sys.argv[1], "w") as f:
        f.write(table())


if __name__ == "__main__":
    main()
