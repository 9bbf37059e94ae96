"""A section through a window, as a person makes one: a room of four walls, a window from the floor
up (its sill set to 0 in the openings palette, so the plan's cut passes through it) placed in the
north wall with the opening tool, then View > Section. The cut wall faces are drawn hatched, and at
the window the north wall is open: no wall and no hatch across the hole, hatch on either side."""

import sys

from kuvwalk import check, run
from kuvscreen import TOOL_BUTTONS
import kuvroom as room

# The openings palette's sill field, in its client area.
SILL_FIELD = (142, 86)


def hatched(shot, rect):
    """The share of a wall band's pixels that are dark: the hatch's lines, about a third of them;
    the plan's wall outlines, a few."""
    left, top, right, bottom = rect
    area = max(1, (right - left) * (bottom - top))
    return shot.count_dark(rect, 110) / area


def body(walk):
    doc, tools, walls = room.start_with_room(walk)
    north = walls[0]
    xs = [x for x, _ in north]
    top = min(y for _, y in north)
    window = ((min(xs) + max(xs)) // 2, top + room.THICKNESS // 2)
    away = doc.view_point(0.02, 0.98)

    x, y = TOOL_BUTTONS["opening"]
    walk.dclick(tools.x + x + 16, tools.y + y + 16)
    palette = walk.wait_window("^Openings$")
    walk.settle(1.0)
    walk.dclick(palette.x + SILL_FIELD[0], palette.y + SILL_FIELD[1])
    walk.key("ctrl+a")
    walk.type("0")
    walk.key("Tab")
    walk.shot("01-sill-0")
    # The palette opened over the document window's menu bar: it is closed by its close box.
    walk.click(palette.x + palette.width - 10, palette.y - 10)
    walk.wait_no_window("^Openings$")

    walk.click(tools.x + x + 16, tools.y + y + 16)
    bare = walk.shot("02-before-window")
    walk.click(*window)
    walk.move(*away)
    walk.wait_screen("03-window", lambda s: s.count_differing(bare, (window[0] - 40, top - 10, window[0] + 40, top + 30)) > 20,
                     what="the window in the north wall")
    walk.key("Escape")

    # The hole: a strip across the north wall at the window's middle. The wall on either side of
    # the window: its outer thirds.
    t = room.THICKNESS
    hole = (window[0] - 4, top + 2, window[0] + 4, top + t - 2)
    third = (max(xs) - min(xs)) // 3
    sides = [(min(xs) + 20, top + 2, min(xs) + third, top + t - 2), (max(xs) - third, top + 2, max(xs) - 20, top + t - 2)]
    others = [room.band(w) for w in walls[1:]]
    plan = walk.shot("04-plan")
    check(all(hatched(plan, rect) < 0.2 for rect in sides + others), "the plan draws its walls unhatched")

    doc.menu("View", "Section")
    walk.move(*away)
    shot = walk.wait_screen("05-section", lambda s: all(hatched(s, rect) > 0.2 for rect in others),
                            what="View > Section to hatch the cut faces of the east, south and west walls")
    check(all(hatched(shot, rect) > 0.2 for rect in sides),
          "the north wall is hatched on either side of the window (see 05-section.png)")
    check(shot.count_dark(hole, 110) == 0,
          "the section is open at the window: no wall and no hatch across it (see 05-section.png)")
    walk.check_alive("after the section")


if __name__ == "__main__":
    sys.exit(run("section_window", body))
