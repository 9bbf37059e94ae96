"""The mesh tool from its button in the Tools palette: two clicks in the plan view make a mesh, a
prism standing on the segment between them, whose outline the plan shows from the first click to
the second and off to one side; Ctrl+Z takes it away and Ctrl+Shift+Z brings it back."""

import sys

from kuvwalk import check, run
from kuvscreen import drawn_in, start_plan

# The mesh tool's button in the Tools palette: (left, top) inside the palette, 32 pixels square.
MESH_BUTTON = (324, 36)


def body(walk):
    doc, tools = start_plan(walk)
    first = doc.view_point(0.35, 0.55)
    second = doc.view_point(0.6, 0.55)
    y = first[1]
    # The middle half of the segment between the clicks, and the bands above and below it where the
    # prism's two other sides run towards its apex.
    quarter = (second[0] - first[0]) // 4
    along = (first[0] + quarter, y - 3, second[0] - quarter, y + 3)
    above = (first[0] + quarter, y - 60, second[0] - quarter, y - 8)
    below = (first[0] + quarter, y + 8, second[0] - quarter, y + 60)
    # The pointer rests in a corner of the view, its cross-hair clear of those bands.
    away = doc.view_point(0.92, 0.12)

    def mesh_seen(shot):
        return drawn_in(shot, along) and (drawn_in(shot, above) or drawn_in(shot, below))

    def empty(shot):
        return not any(drawn_in(shot, r) for r in (along, above, below))

    walk.move(*away)
    check(empty(walk.shot("01-empty")), "a new document's view is empty where the mesh will go")

    walk.click(tools.x + MESH_BUTTON[0] + 16, tools.y + MESH_BUTTON[1] + 16)
    walk.click(*first)
    walk.click(*second)
    walk.move(*away)
    walk.wait_screen("02-mesh", mesh_seen, what="the mesh's outline from the first click to the second")
    walk.check_alive("after the mesh")

    walk.key("ctrl+z")
    walk.wait_screen("03-undone", empty, what="Ctrl+Z to take the mesh away")
    walk.key("ctrl+shift+z")
    walk.wait_screen("04-redone", mesh_seen, what="Ctrl+Shift+Z to bring the mesh back")
    walk.check_alive("after undo and redo")


if __name__ == "__main__":
    sys.exit(run("mesh_tool", body))
