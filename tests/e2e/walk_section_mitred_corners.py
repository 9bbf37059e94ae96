"""A room drawn as one chain of walls, as a person draws it (the chained wall tool, the four corners
clicked in turn and the first clicked again), then View > Section. Every wall is hatched, and at each
of the four mitred corners the hatch ends at the walls' outer faces: nothing is drawn in the strips
just beyond them, where a hatched triangle once stood out past each corner. The section exported as
a vector picture, read back by its opcodes, draws every line on what the view shows: no dotted line
off a corner that the view does not draw."""

import sys

from kuvwalk import check, run
from kuvscreen import EXPORT_FORMATS
from kuvroom import start_with_chained_room
from walk_export_plan_openings import export, picture_lines


def hatched(shot, rect):
    """The share of a rectangle's pixels that are dark: hatch lines cover about a third of a cut wall."""
    left, top, right, bottom = rect
    return shot.count_dark(rect, 110) / max(1, (right - left) * (bottom - top))


def body(walk):
    doc, corners, away, _, half = start_with_chained_room(walk)
    (left, top), (right, bottom) = corners[0], corners[2]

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

    # Beyond each corner's two outer faces: strips from 4 pixels out (the faces' own lines stay out)
    # to a whole wall's width out, along the corner from a wall's width inside to as far outside.
    reach, gap = 2 * half + 2, 4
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

    # The picture's frame is the view's: a point of it lies at the same place of the view.
    picture = walk.file("section.PICT")
    export(walk, doc, EXPORT_FORMATS.index("PICT vector"), picture)
    with open(picture, "rb") as f:
        drawn = picture_lines(f.read())
    check(len(drawn) > 100, f"the vector picture draws the hatched walls ({len(drawn)} lines)")
    vx, vy = doc.view_rect[0], doc.view_rect[1]

    def on_ink(h, v):
        return shot.count_dark((vx + h - 2, vy + v - 2, vx + h + 3, vy + v + 3), 200) > 0

    stray = [(h0, v0, h1, v1) for h0, v0, h1, v1 in drawn
             if not (on_ink(h0, v0) and on_ink(h1, v1) and on_ink((h0 + h1) // 2, (v0 + v1) // 2))]
    walk.note(f"picture lines off the view's drawing: {len(stray)} of {len(drawn)}")
    check(not stray, f"the vector picture draws lines the view does not show: {stray[:8]} (see 02-section.png)")
    walk.check_alive("after the section and its export")


if __name__ == "__main__":
    sys.exit(run("section_mitred_corners", body))
