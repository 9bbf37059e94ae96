"""The cross-hair goes with the pointer: with the wall tool chosen, it follows the pointer into the
drawing view, and when the pointer leaves the view for the window's menu bar or for the desktop
beside the window, no cross-hair is left where the pointer last was."""

import sys

from kuvwalk import run
from kuvscreen import TOOL_BUTTONS, start_plan
from walk_pointer_feedback import cross_at, cross_gone


def body(walk):
    doc, tools = start_plan(walk)
    view = doc.view_rect
    x, y = TOOL_BUTTONS["wall"]
    walk.click(tools.x + x + 16, tools.y + y + 16)

    window = doc.window
    places = {
        "the menu bar": (window.x + window.width - 40, window.y + doc.menubar_height // 2),
        "the desktop": (min(window.x + window.width + 200, 1590), min(window.y + window.height + 150, 990)),
    }
    for n, (name, outside) in enumerate(places.items(), 1):
        inside = doc.view_point(0.3 + 0.2 * n, 0.3 + 0.15 * n)
        walk.move(*inside)
        walk.wait_screen(f"0{n}-in-view", lambda s: cross_at(s, view, inside),
                         what=f"the cross-hair at the pointer before it goes to {name}")
        walk.move(*outside)
        walk.wait_screen(f"0{n}-left-for-{name.split()[-1]}", lambda s: cross_gone(s, view, inside),
                         what=f"the cross-hair gone once the pointer is on {name}")
    walk.check_alive("after the pointer left the view")


if __name__ == "__main__":
    sys.exit(run("crosshair_leaves_with_pointer", body))
