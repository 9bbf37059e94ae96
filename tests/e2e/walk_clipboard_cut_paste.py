"""The clipboard as a person uses it: a wall drawn with the mouse, Edit > Paste greyed while nothing
was copied, Ctrl+A and Ctrl+X take the wall away, Edit > Paste brings it back where it was, Ctrl+Z
takes the paste back (and Ctrl+Z does no more than undo), Edit > Copy and Ctrl+V make a second copy
that one Ctrl+Z removes again."""

import sys

from kuvwalk import check, run
from kuvscreen import TOOL_BUTTONS, drawn_in, start_plan

THICKNESS = 12


def wall_outline(doc):
    """A wall across the top of the view, as the four corners of its outline in screen pixels."""
    left, top = doc.view_point(0.3, 0.3)
    right, _ = doc.view_point(0.7, 0.3)
    return [(left, top), (right, top), (right, top + THICKNESS), (left, top + THICKNESS)]


def middle_band(corners):
    """The middle third of the wall along its length."""
    xs = [x for x, _ in corners]
    ys = [y for _, y in corners]
    third = (max(xs) - min(xs)) // 3
    return (min(xs) + third, min(ys), max(xs) - third, max(ys) + 1)


def body(walk):
    doc, tools = start_plan(walk)
    wall = wall_outline(doc)
    band = middle_band(wall)
    away = doc.view_point(0.05, 0.95)

    def seen(shot):
        return drawn_in(shot, band)

    check(not seen(walk.shot("01-empty")), "a new document's view is empty")
    doc.menu("Edit", "Paste", expect_enabled=False)

    x, y = TOOL_BUTTONS["wall"]
    walk.click(tools.x + x + 16, tools.y + y + 16)
    for corner in wall:
        walk.click(*corner)
    walk.move(*away)
    walk.wait_screen("02-wall", seen, what="the wall drawn")

    walk.key("ctrl+a")
    walk.key("ctrl+x")
    walk.move(*away)
    walk.wait_screen("03-cut", lambda s: not seen(s), what="Ctrl+A, Ctrl+X to take the wall away")
    walk.check_alive("after the cut")

    doc.menu("Edit", "Paste")
    walk.move(*away)
    walk.wait_screen("04-pasted", seen, what="Edit > Paste to bring the wall back where it was")

    walk.key("ctrl+z")
    walk.move(*away)
    walk.wait_screen("05-paste-undone", lambda s: not seen(s), what="Ctrl+Z to take the paste back")

    walk.key("ctrl+z")
    walk.move(*away)
    walk.wait_screen("06-cut-undone", seen, what="a second Ctrl+Z to take the cut back")

    walk.key("ctrl+a")
    doc.menu("Edit", "Copy")
    walk.key("ctrl+v")
    walk.move(*away)
    walk.wait_screen("07-copy-pasted", seen, what="the wall still there after Copy and Ctrl+V")
    walk.key("ctrl+z")
    walk.key("ctrl+z")
    walk.move(*away)
    walk.wait_screen("08-all-undone", lambda s: not seen(s),
                     what="two Ctrl+Z: the pasted copy and the wall itself gone, so the paste was one step")
    walk.check_alive("at the end")


if __name__ == "__main__":
    sys.exit(run("clipboard_cut_paste", body))
