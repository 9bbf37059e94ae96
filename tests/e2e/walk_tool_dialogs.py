"""Dialogs that tools open in the middle of a click, answered with the mouse as a person does: the
camera tool's perspective dialog (a check box then Cancel, the window's close box, a check box then
OK) and the typed-point dialog of a Control+click (a check box then Cancel). The camera is picked by a
held click on its group button, which must keep the camera the button shows. The program lives
through each, and the drawing view's next clicks still draw."""

import sys

from kuvwalk import WalkFailure, run
from kuvscreen import TOOL_BUTTONS, drawn_in, is_wall, start_plan

# Controls of the two dialogs, as centres inside their windows (from their view descriptions).
PERSPECTIVE = {"selc": (166, 157), "cent": (166, 179), "cncl": (264, 226), "okok": (360, 226)}
POINT = {"abso": (86, 101), "cncl": (206, 222)}


def choose(walk, tools, tool):
    # The tool palette comes forward first: the coordinate palette opens over its right half.
    walk.activate(tools)
    x, y = TOOL_BUTTONS[tool]
    # Held as a person holds a click: a group button (the camera's) opens its pop-up copy while it is
    # down, and letting go where it was pressed keeps the tool it shows.
    walk.click_held(tools.x + x + 16, tools.y + y + 16)


def press_in(walk, dialog, places):
    for place in places:
        x, y = place
        walk.click(dialog.x + x, dialog.y + y)
        walk.check_alive(f"after a click at {place} in {dialog.title}")


def camera_dialog(walk, doc, tools):
    # A person looks up from the palette before clicking in the view; on a loaded machine a click
    # right after the pick can reach the view before the palette's pick has been handled.
    for attempt in range(2):
        choose(walk, tools, "camera")
        walk.settle(1.0)
        walk.click(*doc.view_point(0.3, 0.4))
        walk.click(*doc.view_point(0.6, 0.6))
        try:
            return walk.wait_window("^Perspective$", 30)
        except WalkFailure:
            if attempt == 1:
                raise
            walk.shot(f"camera-not-picked-{attempt}")
            walk.key("Escape")


def body(walk):
    doc, tools = start_plan(walk)

    dialog = camera_dialog(walk, doc, tools)
    walk.shot("01-perspective-dialog")
    press_in(walk, dialog, [PERSPECTIVE["selc"], PERSPECTIVE["cent"], PERSPECTIVE["selc"], PERSPECTIVE["cncl"]])
    walk.wait_no_window("^Perspective$")

    dialog = camera_dialog(walk, doc, tools)
    walk.close_window(dialog)
    walk.wait_no_window("^Perspective$")
    walk.check_alive("after the perspective dialog's close box")

    # Control+click: the typed-point dialog of the wall's second corner, answered with the mouse.
    choose(walk, tools, "wall")
    left, top = doc.view_point(0.2, 0.3)
    right, _ = doc.view_point(0.8, 0.3)
    walk.click(left, top)
    walk._xdotool("keydown", "super")
    walk.click(right, top)
    walk._xdotool("keyup", "super")
    point = walk.wait_window("^Point$")
    walk.shot("02-point-dialog")
    press_in(walk, point, [POINT["abso"], POINT["abso"], POINT["cncl"]])
    walk.wait_no_window("^Point$")

    # Cancel keeps the pressed corner; the view's next clicks go on with the wall to its four corners.
    walk.click(right, top + 12)
    walk.click(left, top + 12)
    middle = doc.view_point(0.5, 0.3)
    walk.wait_screen("03-wall-after-dialogs",
                     lambda s: drawn_in(s, (middle[0] - 4, middle[1], middle[0] + 4, middle[1] + 12),
                                        predicate=is_wall),
                     what="a wall drawn by the clicks after the dialogs")

    before = walk.shot("04-before-ok")
    dialog = camera_dialog(walk, doc, tools)
    press_in(walk, dialog, [PERSPECTIVE["selc"], PERSPECTIVE["selc"], PERSPECTIVE["okok"]])
    walk.wait_no_window("^Perspective$")
    view = doc.view_rect
    walk.wait_screen("05-perspective", lambda s: s.count_differing(before, view) > 200,
                     what="the view to show the perspective after OK")
    walk.check_alive("after the perspective dialog's OK")


if __name__ == "__main__":
    sys.exit(run("tool_dialogs", body))
