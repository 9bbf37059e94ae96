"""A room drawn as one chain of walls, as a person draws it (the chained wall tool, the four corners
clicked in turn and the first clicked again), then View > Section. Every wall is hatched, and at each
of the four mitred corners the hatch ends at the walls' outer faces: nothing is drawn in the strips
just beyond them, where a hatched triangle once stood out past each corner."""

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


def hatched(shot, rect):
    """The share of a rectangle's pixels that are dark: hatch lines cover about a third of a cut wall."""
    left, top, right, bottom = rect
    return shot.count_dark(rect, 110) / max(1, (right - left) * (bottom - top))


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
    half = (max(rows) - min(rows) + 1) // 2
    walk.note(f"half a wall's width: {half} px")

    # The middle third of each wall, inside its faces.
    third_x, third_y = (right - left) // 3, (bottom - top) // 3
    inner = half - 2
    bands = [(left + third_x, top - inner, right - third_x, top + inner),
             (right - inner, top + third_y, right + inner, bottom - third_y),
             (left + third_x, bottom - inner, right - third_x, bottom + inner),
             (left - inner, top + third_y, left + inner, bottom - third_y)]
    doc.menu("View", "Section")
    walk.move(*away)
    shot = walk.wait_screen("02-section", lambda s: all(hatched(s, rect) > 0.2 for rect in bands),
                            what="View > Section to hatch the cut walls")

    # Beyond each corner's two outer faces: strips from 3 pixels out (the faces' own lines stay out)
    # to a whole wall's width out, along the corner from a wall's width inside to as far outside.
    reach, gap = 2 * half + 2, 3
    beyond = []
    for (x, y), (dx, dy) in zip(corners, [(-1, -1), (1, -1), (1, 1), (-1, 1)]):
        face_x, face_y = x + dx * half, y + dy * half
        xs = sorted((face_x + dx * gap, face_x + dx * reach))
        ys = sorted((face_y + dy * gap, face_y + dy * reach))
        along_x = sorted((x - dx * reach, face_x + dx * reach))
        along_y = sorted((y - dy * reach, face_y + dy * reach))
        beyond.append([(xs[0], along_y[0], xs[1] + 1, along_y[1] + 1),
                       (along_x[0], ys[0], along_x[1] + 1, ys[1] + 1)])
    ink = [[shot.count_dark(rect, 200) for rect in strips] for strips in beyond]
    walk.note(f"dark pixels beyond each corner's two outer faces: {ink}")
    check(all(n == 0 for strips in ink for n in strips),
          f"the section draws past the outer faces of a mitred corner: {ink} (see 02-section.png)")
    walk.check_alive("after the section")


if __name__ == "__main__":
    sys.exit(run("section_mitred_corners", body))
