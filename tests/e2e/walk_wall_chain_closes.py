"""A room drawn as one chain of walls, as a person draws it: the chained wall tool from the Wall blocks
palette, the four corners clicked in turn and the first corner clicked again to close the room.
Every corner of the room is joined, the closing one too: at each corner the two walls meet in a
mitre, whose line runs from the axis corner out to the outer corner, with no notch cut out of the
outer corner and no wall end standing out past the other wall."""

import sys

from kuvwalk import check, run
from kuvroom import is_wall_line, start_with_chained_room


def body(walk):
    _, corners, _, plan, half = start_with_chained_room(walk)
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
