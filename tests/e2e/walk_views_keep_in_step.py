"""Two views of one document side by side, as a person sets them up to watch a change from two
places: the room, Viewpoints > New View Window, the new window moved beside the first.
- A wall drawn across the room in the first view shows in the second view as well.
- Edit > Undo in the first view takes it away in the second as well.
- Everything copied along the move vector shows copied in the second view as well.
- Closing the second window leaves the first titled with the document's name alone, at once."""

import sys

from kuvwalk import check, run
from kuvroom import band, second_view_aside, start_with_room
from kuvscreen import TOOL_BUTTONS, DocumentWindow, drawn_in, is_wall

# How long a view may take to follow the other; far more than a redraw takes under the sanitizer.
FOLLOW = 30


def is_element(rgb):
    """A pixel of an element: green for a wall, red for a selected one; not the black cross-hair."""
    return max(rgb) - min(rgb) > 60


def walls_of(shot, doc):
    """The element pixels of a view, placed from the view's top left corner."""
    left, top, _, _ = doc.view_rect
    return {(x - left, y - top) for x, y, rgb in shot.region(doc.view_rect) if is_element(rgb)}


def same_picture(a, b):
    """Two views at the same scale and centre show the same walls: all but a few pixels agree."""
    return len(a ^ b) <= 0.03 * max(len(a), len(b), 1)


# The outline of a wall across the middle of the room, at fractions of a view.
CROSS_WALL = [(0.35, 0.48), (0.65, 0.48), (0.65, 0.52), (0.35, 0.52)]


def at(doc, corners):
    return [doc.view_point(fx, fy) for fx, fy in corners]


def body(walk):
    doc, tools, _ = start_with_room(walk)

    second = second_view_aside(walk, doc, FOLLOW)
    other = DocumentWindow(walk, second)
    # The pointer rests on the desktop: no cross-hair in either view.
    parked = (1560, 960)

    def look(name, condition, what):
        walk.move(*parked)
        return walk.wait_screen(name, lambda s: condition(walls_of(s, doc), walls_of(s, other)), FOLLOW, what)

    start = look("00-two-views", lambda a, b: a and same_picture(a, b), "both views to show the room")
    room = walls_of(start, other)

    walk.activate(doc.window)
    x, y = TOOL_BUTTONS["wall"]
    walk.click(tools.x + x + 16, tools.y + y + 16)
    for corner in at(doc, CROSS_WALL):
        walk.click(*corner)
    walk.key("Escape")
    wall_band = band(at(other, CROSS_WALL))
    added = look("01-wall-drawn-in-first", lambda a, b: len(a) > len(room) and same_picture(a, b),
                 "the second view to show the wall drawn in the first, as the first does")
    check(drawn_in(added, wall_band, predicate=is_wall), "the new wall crosses the room in the second view")

    walk.activate(doc.window)
    doc.menu("Edit", "Undo")
    undone = look("02-undone-in-first", lambda a, b: len(a) < len(walls_of(added, other)) and same_picture(a, b),
                  "the second view to lose the wall undone in the first, as the first does")
    check(not drawn_in(undone, wall_band, predicate=is_wall), "the wall undone is gone from the second view")

    walk.activate(doc.window)
    walk.key("ctrl+a")
    doc.menu("Edit", "Copy along the Vector")
    look("03-copied-in-first", lambda a, b: len(b) > 1.3 * len(room) and same_picture(a, b),
         "the second view to show the copies made in the first, as the first does")

    walk.close_window(second)
    titled = walk.wait_for(lambda: (lambda w: w if w and w.title == "Plan 1" else None)(
        walk.find_window_by_id(doc.window.id)), 10, "the window left to be titled with the document's name")
    walk.note(f"the window left is titled {titled.title!r}")
    walk.shot("04-second-closed")
    walk.check_alive("after closing the second view")


if __name__ == "__main__":
    sys.exit(run("views_keep_in_step", body))
