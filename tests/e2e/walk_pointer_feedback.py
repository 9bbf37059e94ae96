"""Drawing a wall, as a new user watches the screen: with the wall tool chosen, the cross-hair
follows the pointer to each place it is moved to without a press and leaves the place before; after
the first click the wall's rubber band follows too; the coordinate palette shows the pointer's
coordinates and they change with it; the status line's prompt moves on after the click."""

import sys

from kuvwalk import check, run
from kuvscreen import TOOL_BUTTONS, drawn_in, is_drawn, start_plan


def column_ink(shot, rect, x):
    """How many pixels of the view's column x (three pixels wide) are drawn."""
    left, top, right, bottom = rect
    return shot.count((x - 1, top + 2, x + 2, bottom - 2), is_drawn)


def row_ink(shot, rect, y):
    left, top, right, bottom = rect
    return shot.count((left + 2, y - 1, right - 2, y + 2), is_drawn)


def cross_at(shot, rect, point):
    """Whether a cross-hair's two lines run through point across most of the view."""
    left, top, right, bottom = rect
    x, y = point
    return (column_ink(shot, rect, x) > 0.8 * (bottom - top - 4)
            and row_ink(shot, rect, y) > 0.8 * (right - left - 4))


def cross_gone(shot, rect, point):
    """Whether neither line of a cross-hair runs through point any more."""
    left, top, right, bottom = rect
    x, y = point
    return (column_ink(shot, rect, x) < 0.2 * (bottom - top)
            and row_ink(shot, rect, y) < 0.2 * (right - left))


def body(walk):
    doc, tools = start_plan(walk)
    view = doc.view_rect
    window = doc.window
    status = (window.x + 2, window.y + window.height - 18, window.x + window.width - 2,
              window.y + window.height - 2)

    x, y = TOOL_BUTTONS["wall"]
    walk.click(tools.x + x + 16, tools.y + y + 16)
    places = [doc.view_point(0.25, 0.3), doc.view_point(0.6, 0.7), doc.view_point(0.8, 0.2)]
    previous = None
    for n, place in enumerate(places, 1):
        walk.move(*place)
        shot = walk.wait_screen(f"0{n}-pointer-{n}", lambda s: cross_at(s, view, place),
                                what=f"the cross-hair at the pointer's place {n}")
        if previous is not None:
            check(cross_gone(shot, view, previous), f"the cross-hair left place {n - 1} (see 0{n}-pointer-{n}.png)")
        previous = place

    palette = walk.find_window("^Coordinates$")
    check(palette is not None, f"the coordinate palette is on screen; windows: {walk.windows()}")
    # Out from under the tool palette, where a person would drag it to read it.
    walk._xdotool("windowmove", palette.id, "1000", "60")
    palette = walk.wait_for(lambda: (lambda w: w if w and w.x >= 990 else None)(walk.find_window_by_id(palette.id)),
                         20, "the coordinate palette moved aside")
    # The X field: right of its label in the palette's second row.
    x_field = (palette.x + 20, palette.y + 32, palette.x + 120, palette.y + 50)
    before_move = walk.shot("04-coordinates")
    check(before_move.count_dark(x_field) > 10, "the coordinate palette shows the pointer's X")
    walk.move(*doc.view_point(0.3, 0.5))
    walk.wait_screen("05-coordinates-moved", lambda s: s.count_differing(before_move, x_field) > 10,
                     what="the coordinate palette's X to follow the pointer")

    first = doc.view_point(0.3, 0.5)
    before_click = walk.shot("06-before-click")
    walk.click(*first)
    walk.wait_screen("07-prompt", lambda s: s.count_differing(before_click, status) > 20,
                     what="the status line's prompt to move on to the next step")

    second = doc.view_point(0.6, 0.8)
    middle = ((first[0] + second[0]) // 2, (first[1] + second[1]) // 2)
    around = (middle[0] - 6, middle[1] - 6, middle[0] + 6, middle[1] + 6)
    check(not drawn_in(before_click, around, least=3), "nothing is drawn between the two places before the click")
    walk.move(*second)
    walk.wait_screen("08-rubber-band", lambda s: drawn_in(s, around, least=3) and cross_at(s, view, second),
                     what="the wall's rubber band from the click to the pointer")
    walk.check_alive("after drawing with the pointer")


if __name__ == "__main__":
    sys.exit(run("pointer_feedback", body))
