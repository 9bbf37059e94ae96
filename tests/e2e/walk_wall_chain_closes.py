"""A room drawn as one chain of walls, as a person draws it: the chained wall tool from the Wall blocks
palette, the four corners clicked in turn and the first corner clicked again to close the room.
Every corner of the room is joined, the closing one too: at each corner the two walls meet in a
mitre, whose line runs from the axis corner out to the outer corner, with no notch cut out of the
outer corner and no wall end standing out past the other wall."""

import sys

from kuvwalk import check, run
from kuvscreen import open_tool_palette, start_plan

# The chained wall tool's button in the Wall blocks palette (its top left corner).
CHAIN_BUTTON = (292, 4)
# Inside the Width field, right of its label in the palette's first row below the buttons.
WIDTH_FIELD = (144, 57)


def is_wall_line(rgb):
    r, g, b = rgb
    return g > 120 and r < 100 and b < 100


def body(walk):
    doc, tools = start_plan(walk)
    palette = open_tool_palette(walk, tools, "wall", "Wall blocks", place=(1100, 400))
    # Walls wide enough to see their corners at the plan's scale: 60 cm, some 12 pixels.
    walk.click(palette.x + WIDTH_FIELD[0], palette.y + WIDTH_FIELD[1])
    walk.key("ctrl+a")
    walk.type("60")
    walk.click(palette.x + CHAIN_BUTTON[0] + 16, palette.y + CHAIN_BUTTON[1] + 16)
    walk.settle(0.5)

    left, top = doc.view_point(0.3, 0.25)
    right, bottom = doc.view_point(0.7, 0.75)
    corners = [(left, top), (right, top), (right, bottom), (left, bottom)]
    for corner in corners + [corners[0]]:
        walk.move(*corner)
        walk.settle(0.3)
        walk.click(*corner)
    away = doc.view_point(0.02, 0.98)
    walk.move(*away)
    walk.key("Escape")
    plan = walk.wait_screen("01-room-chained", lambda s: s.count((left + 40, top - 20, right - 40, bottom + 20), is_wall_line) > 100,
                            what="the chained room drawn")

    # The walls' half width on screen: the top wall's two long lines, across its middle.
    middle = (left + right) // 2
    rows = [y for y in range(top - 20, top + 21) if is_wall_line(plan.pixel(middle, y))]
    check(len(rows) >= 2, "the top wall shows both its faces (see 01-room-chained.png)")
    half = (max(rows) - min(rows)) // 2
    walk.note(f"half a wall's width: {half} px")
    # A mitre runs along the diagonal from the axis corner to the outer corner. An unjoined corner
    # has none: a notch, or one wall's end standing across the other, and the diagonal stays white.
    outward = [(-1, -1), (1, -1), (1, 1), (-1, 1)]
    on_mitre = [sum(1 for k in range(1, half) if is_wall_line(plan.pixel(x + dx * k, y + dy * k)))
                for (x, y), (dx, dy) in zip(corners, outward)]
    walk.note(f"wall-line pixels on each corner's outer diagonal (of {half - 1}): {on_mitre}")
    check(all(n >= (half - 1) // 2 for n in on_mitre),
          f"a corner of the chained room is not mitred (first corner: the closing one): {on_mitre} "
          "(see 01-room-chained.png)")

    walk.check_alive("after closing the chain")


if __name__ == "__main__":
    sys.exit(run("wall_chain_closes", body))
