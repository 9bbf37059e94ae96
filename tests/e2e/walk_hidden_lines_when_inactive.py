"""Two windows on one document, hidden lines removed in the second, the plan window worked in: the
room, Viewpoints > New View Window, the new window moved aside, set to Perspective and Show Hidden
Lines Removed, then a click back into the plan. Whenever the second window paints again while the
plan is worked in, it keeps showing hidden lines removed, as its HID button says, with the visible
lines in black and none of the walls' green lines that the display with every line draws:
- when it is made smaller with the window manager;
- when a wall is added in the plan window, the second window then showing the model with the new
  wall, its status line telling of the hidden-line run.
The plan window keeps its green plan throughout."""

import sys

from kuvwalk import check, run
from kuvroom import is_dark, parked, second_window_in_perspective, start_with_room, walls_seen
from kuvscreen import TOOL_BUTTONS, is_wall

# How long a redraw or a hidden-line run may take under the sanitizer on a loaded machine.
FOLLOW = 90


def hidden_lines_shown(shot, other):
    """The window shows a hidden-line result: visible lines in black, no wall drawn in its green."""
    return shot.count(other.view_rect, is_wall) < 20 and shot.count(other.view_rect, is_dark) > 200


def body(walk):
    doc, tools, walls = start_with_room(walk)

    second, other, every_line = second_window_in_perspective(walk, doc, FOLLOW)
    other.menu("View", "Show Hidden Lines Removed")
    parked(walk)
    walk.wait_screen("02-second-hidden-lines-removed",
                     lambda s: s.count_differing(every_line, other.view_rect) > 50 and hidden_lines_shown(s, other),
                     FOLLOW, "the second window with its hidden lines removed, drawn in black")

    walk.activate(doc.window)
    parked(walk)
    worked = walk.wait_screen("03-plan-worked-in", lambda s: all(walls_seen(s, walls)), FOLLOW,
                              "the plan window to show its green plan")
    check(hidden_lines_shown(worked, other), "the second window still shows hidden lines removed")

    # Smaller from its bottom right corner, as a person drags it: the window must paint itself anew.
    walk._xdotool("windowsize", second.id, str(second.width - 120), str(second.height - 90))
    walk.wait_for(lambda: (lambda w: w if w and w.width <= second.width - 100 else None)(
        walk.find_window_by_id(second.id)), 20, "the second window made smaller")
    parked(walk)
    resized = walk.wait_screen("04-second-resized",
                               lambda s: s.count_differing(worked, other.view_rect) > 50
                               and hidden_lines_shown(s, other), FOLLOW,
                               "the smaller second window to show its hidden lines removed again")
    check(all(walls_seen(resized, walls)), "the plan window keeps its green plan")

    # A wall across the middle of the room, drawn by its four corners in the plan window.
    left, top = doc.view_point(0.3, 0.48)
    right, _ = doc.view_point(0.7, 0.48)
    x, y = TOOL_BUTTONS["wall"]
    walk.click(tools.x + x + 16, tools.y + y + 16)
    for corner in [(left, top), (right, top), (right, top + 12), (left, top + 12)]:
        walk.click(*corner)
    walk.key("Escape")
    parked(walk)
    changed = walk.wait_screen("05-wall-added-in-the-plan",
                               lambda s: s.count_differing(resized, other.status_rect) > 20
                               and s.count_differing(resized, other.view_rect) > 20
                               and hidden_lines_shown(s, other), FOLLOW,
                               "the second window to show the new wall with its hidden lines removed")
    check(all(walls_seen(changed, walls)), "the plan window keeps its green plan after the new wall")
    check(changed.count(doc.view_rect, is_dark) < 400,
          "the plan window shows none of the second window's black hidden-line lines")
    walk.check_alive("after the second window painted again")


if __name__ == "__main__":
    sys.exit(run("hidden_lines_when_inactive", body))
