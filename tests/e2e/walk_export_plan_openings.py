"""A plan with a window exported as HPGL/2 and as a vector picture: a room of four walls is drawn, an
opening placed in its north wall, and File > Export... writes the plan. The plot and the picture,
each read back by its opcodes, hold the opening's two jambs across the north wall, which the screen
shows, and the plot's lines stop where the view's drawing stops. Laid over the screen at the scale of
the walls, every line of the picture runs along what the view draws; the program goes on."""

import os
import re
import struct
import sys

from kuvwalk import check, run
from kuvscreen import EXPORT_FORMATS, TOOL_BUTTONS, export_save_dialog, start_plan
import kuvroom as room


def click_tool(walk, tools, name):
    x, y = TOOL_BUTTONS[name]
    walk.click(tools.x + x + 16, tools.y + y + 16)


def strokes(text):
    """The pen-down strokes of an HPGL/2 plot, in plotter units."""
    lines = []
    x = y = 0
    for row in text.splitlines():
        for command, a, b in re.findall(r"(PU|PD)(-?\d+),(-?\d+)", row):
            a, b = int(a), int(b)
            if command == "PD":
                lines.append((x, y, a, b))
            x, y = a, b
    return lines


def jambs(lines, top_of):
    """The places across of the lines that cross the north wall in the middle of the drawing: the
    north wall is its highest long line, at top_of(y0, y1) of the line's two ends."""
    top = max(top_of(y0, y1) for _, y0, _, y1 in lines)
    xs = [x for x0, _, x1, _ in lines for x in (x0, x1)]
    left, right = min(xs), max(xs)
    return sorted({x0 for x0, y0, x1, y1 in lines
                   if x0 == x1 and left + (right - left) * 0.2 < x0 < right - (right - left) * 0.2
                   and top_of(y0, y1) >= top - 2 and abs(y1 - y0) > 2})


# The data lengths of the fixed-length opcodes a vector picture holds.
PICT_FIXED = {0x0000: 0, 0x0003: 2, 0x0007: 4, 0x000D: 2, 0x0011: 2, 0x001A: 6, 0x001B: 6, 0x0C00: 24}


def picture_lines(data):
    """The lines of a version 2 picture (its lines, continued lines and framed polygons) as
    (h0, v0, h1, v1) in its pixels, v growing downwards; an opcode it does not know stops the walk."""
    at = 512 + 2 + 8
    lines = []
    pen = (0, 0)
    words = lambda n: struct.unpack_from(f">{n}h", data, at + 2)
    while at + 2 <= len(data):
        op = struct.unpack_from(">H", data, at)[0]
        if op == 0x00FF:
            return lines
        if op in PICT_FIXED:
            length = PICT_FIXED[op]
        elif op == 0x0004:
            length = 2
        elif op == 0x0020:
            v0, h0, v1, h1 = words(4)
            lines.append((h0, v0, h1, v1))
            pen, length = (h1, v1), 8
        elif op == 0x0021:
            v1, h1 = words(2)
            lines.append((*pen, h1, v1))
            pen, length = (h1, v1), 4
        elif op == 0x0028:
            length = 5 + data[at + 6]
            length += length % 2
        elif op in (0x0001, 0x0070, 0x0071):
            length = struct.unpack_from(">H", data, at + 2)[0]
            if op == 0x0070:
                points = struct.unpack_from(f">{(length - 10) // 2}h", data, at + 12)
                corners = [(points[i + 1], points[i]) for i in range(0, len(points), 2)]
                lines += [(*a, *b) for a, b in zip(corners, corners[1:])]
        else:
            check(False, f"the vector picture holds only drawing opcodes (0x{op:04X} at {at})")
        at += 2 + length
    check(False, "the vector picture ends with its end opcode")


def is_wall(rgb):
    """A pixel of a wall as the plan draws it: green."""
    r, g, b = rgb
    return g > r + 60 and g > b + 60


def is_ink(rgb):
    """Any pixel the drawing put down on the white view."""
    return min(rgb) < 200


def off_the_view(drawn, shot, rect):
    """The picture's lines laid over the view so that the bounding boxes of the picture and of the
    walls on screen coincide: answers the scales across and down and the sample points of the lines
    that find no ink within two pixels."""
    walls = [(x, y) for x, y, rgb in shot.region(rect) if is_wall(rgb)]
    check(walls, "the view shows the walls")
    gx0, gx1 = min(x for x, _ in walls), max(x for x, _ in walls)
    gy0, gy1 = min(y for _, y in walls), max(y for _, y in walls)
    hs = [h for h0, _, h1, _ in drawn for h in (h0, h1)]
    vs = [v for _, v0, _, v1 in drawn for v in (v0, v1)]
    px0, px1, py0, py1 = min(hs), max(hs), min(vs), max(vs)
    sx = (gx1 - gx0) / max(1, px1 - px0)
    sy = (gy1 - gy0) / max(1, py1 - py0)
    misses = []
    for h0, v0, h1, v1 in drawn:
        for k in range(9):
            t = k / 8
            x = round(gx0 + (h0 + t * (h1 - h0) - px0) * sx)
            y = round(gy0 + (v0 + t * (v1 - v0) - py0) * sy)
            if not any(is_ink(rgb) for _, _, rgb in shot.region((x - 2, y - 2, x + 3, y + 3))):
                misses.append((x, y))
    return sx, sy, misses


def export(walk, doc, item, path):
    """File > Export..., the format of that pop-up item, the file name typed; waits for the file."""
    save = export_save_dialog(walk, doc, item, shots=True)
    walk.type(path)
    walk.key("Return")
    walk.wait_no_window(f"^{re.escape(save.title)}$")
    walk.wait_for(lambda: os.path.exists(path) and os.path.getsize(path) > 0, 30, f"the file {path}")


def body(walk):
    doc, tools = start_plan(walk)
    walls = room.draw_room(walk, doc, tools)
    north = walls[0]
    window = ((north[0][0] + north[1][0]) // 2, north[0][1] + room.THICKNESS // 2)
    bare = walk.shot("02-before-opening")
    click_tool(walk, tools, "opening")
    walk.click(*window)
    walk.wait_screen("03-opening", lambda s: s.count_differing(bare, (window[0] - 40, window[1] - 40,
                                                                   window[0] + 40, window[1] + 40)) > 20,
                     what="an opening in the north wall")
    click_tool(walk, tools, "select")
    # The cross-hair leaves the view with the pointer, so that only the drawing is on screen.
    walk.move(tools.x + 4, tools.y + tools.height + 40)
    view = walk.shot("04-plan-exported")

    plot = walk.file("plan.HPGL2")
    export(walk, doc, EXPORT_FORMATS.index("HPGL/2"), plot)
    with open(plot) as f:
        lines = strokes(f.read())
    check(lines, "the plot has lines")
    # The plotter's y grows upwards: the north wall is the line of the greatest y.
    across = jambs(lines, max)
    check(len(across) >= 2, f"the opening's two jambs cross the north wall in the plot (at x {across})")

    picture = walk.file("plan.PICT")
    export(walk, doc, EXPORT_FORMATS.index("PICT vector"), picture)
    with open(picture, "rb") as f:
        drawn = picture_lines(f.read())
    check(len(drawn) >= 12, f"the vector picture draws the room's walls ({len(drawn)} lines)")
    # A picture's v grows downwards: the north wall is the line of the least v.
    across = jambs(drawn, lambda v0, v1: -min(v0, v1))
    check(len(across) >= 2, f"the opening's two jambs cross the north wall in the picture (at h {across})")
    sx, sy, misses = off_the_view(drawn, view, doc.view_rect)
    check(abs(sx - sy) <= 0.03 * max(sx, sy), f"the picture keeps the view's proportions (scales {sx:.3f}, {sy:.3f})")
    check(not misses, f"every line of the picture runs along the view's drawing (off it at {misses[:8]})")
    walk.check_alive("after the exports")


if __name__ == "__main__":
    sys.exit(run("export_plan_openings", body))
