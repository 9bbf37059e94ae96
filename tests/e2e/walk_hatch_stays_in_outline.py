"""A filled outline keeps its hatching inside it when the selection redraws it after an Escape: a
person draws a hatched outline with the outline tool, leaves the tool with Escape and selects
everything with Ctrl+A. The outline turns to the selection's red and its hatch lines stay within
its sides; none run across the plan around it. Then the palette's "add a vertex" button, a click on
the outline's top side and a click above it: the side bends up to the new vertex, with the hatching;
Ctrl+Z takes the vertex back."""

import sys

from kuvwalk import check, run
from kuvscreen import open_tool_palette, start_plan
from kuvroom import is_selected


def is_dark(rgb):
    return max(rgb) < 100


def ring(box, gap, width):
    """The four bands of `width` pixels around box, `gap` pixels away from its sides."""
    left, top, right, bottom = box
    return [(left - gap - width, top - gap - width, right + gap + width, top - gap),
            (left - gap - width, bottom + gap, right + gap + width, bottom + gap + width),
            (left - gap - width, top - gap, left - gap, bottom + gap),
            (right + gap, top - gap, right + gap + width, bottom + gap)]


def stray_ink(shot, band):
    """The dark pixels of band that belong to no line running across the whole band: the
    cross-hair's two lines, which cross every band, are left out."""
    left, top, right, bottom = band
    dark = {(x, y) for x, y, rgb in shot.region(band) if is_dark(rgb)}
    rows = {y for y in range(top, bottom) if sum(1 for x in range(left, right) if (x, y) in dark) > 0.9 * (right - left)}
    columns = {x for x in range(left, right) if sum(1 for y in range(top, bottom) if (x, y) in dark) > 0.9 * (bottom - top)}
    return sum(1 for x, y in dark if y not in rows and x not in columns)


def body(walk):
    doc, tools = start_plan(walk)
    palette = open_tool_palette(walk, tools, "outline", "Outlines and rooms")
    # The palette's first tool draws a filled outline vertex by vertex; a click on the last vertex
    # again ends it.
    walk.click(palette.x + 20, palette.y + 20)
    corners = [doc.view_point(0.3, 0.3), doc.view_point(0.6, 0.3), doc.view_point(0.6, 0.7),
               doc.view_point(0.3, 0.7)]
    for corner in corners + corners[-1:]:
        walk.click(*corner)
    box = (corners[0][0], corners[0][1], corners[2][0] + 1, corners[2][1] + 1)
    inside = (box[0] + 6, box[1] + 6, box[2] - 6, box[3] - 6)
    walk.move(1590, 990)
    walk.wait_screen("01-outline-hatched", lambda s: s.count(inside, is_dark) > 200,
                     what="the outline hatched inside")

    walk.activate(doc.window)
    walk.key("Escape")
    walk.key("ctrl+a")
    walk.move(1590, 990)
    top_side = (box[0] + 10, box[1] - 1, box[2] - 10, box[1] + 2)
    shot = walk.wait_screen("02-selected", lambda s: s.count(top_side, is_selected) > 20,
                            what="the outline drawn in the selection's red")
    walk.settle(1.0)
    shot = walk.shot("03-selected-settled")
    outside = sum(stray_ink(shot, band) for band in ring(box, 4, 60))
    walk.note(f"dark pixels around the selected outline: {outside}")
    check(outside < 20, f"hatch lines run outside the selected outline ({outside} dark pixels around it, "
                        "see 03-selected-settled.png)")
    check(shot.count(inside, is_dark) > 200, "the selected outline is still hatched inside")
    walk.check_alive("after selecting the outline")

    # The add-a-vertex button opens the second row of the palette's buttons.
    walk.key("Escape")
    walk.activate(palette)
    walk.click(palette.x + 20, palette.y + 52)
    walk.settle(1.0)
    top_middle = ((corners[0][0] + corners[1][0]) // 2, corners[0][1])
    vertex = (top_middle[0], top_middle[1] - 70)
    # Between the old side and the new vertex, where the grown outline now lies, and the middles of
    # its two new sides (a line drawn from the click on the side up to the vertex crosses neither).
    grown = (vertex[0] - 12, vertex[1] + 25, vertex[0] + 12, top_middle[1] - 8)
    sides = [((corner[0] + vertex[0]) // 2, (corner[1] + vertex[1]) // 2) for corner in corners[:2]]

    def vertex_drawn(s):
        return s.count(grown, is_dark) > 40 and all(s.count((x - 4, y - 4, x + 5, y + 5), is_dark) > 3 for x, y in sides)
    walk.move(1590, 990)
    check(walk.shot("04-before-vertex").count(grown, is_dark) < 5, "the plan above the outline is empty at first")
    walk.click(*top_middle)
    walk.click(*vertex)
    walk.move(1590, 990)
    walk.wait_screen("05-vertex-added", vertex_drawn, what="the outline's top side to bend up to the added vertex")
    walk.activate(doc.window)
    walk.key("ctrl+z")
    walk.move(1590, 990)
    walk.wait_screen("06-vertex-undone", lambda s: s.count(grown, is_dark) < 5 and s.count(inside, is_dark) > 200,
                     what="Ctrl+Z to take the added vertex back")
    walk.check_alive("after adding a vertex and undoing it")


if __name__ == "__main__":
    sys.exit(run("hatch_stays_in_outline", body))
