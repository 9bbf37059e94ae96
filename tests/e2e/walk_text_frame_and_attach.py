"""The text palette's attach point and frame give the placed text what their labels say: a person
types a word in the text palette, chooses the attach point "Centre" and the frame "Rectangle",
picks the text tool and clicks in the plan. The word stands centred on the click, across it, and a
rectangle is drawn around it."""

import sys

from kuvwalk import check, run
from kuvscreen import extent, is_ink, open_tool_palette, place_with_tool, start_plan, type_palette_text

ATTACH_ITEMS = 14
FRAME_ITEMS = 2


def choose(walk, palette, place, item, items, name):
    """Opens the pop-up at place (its top-left corner in the palette) and clicks its item number
    `item` (from 0) of `items` rows."""
    known = set(p[0] for p in walk.popups())
    walk.click(palette.x + place[0] + 60, palette.y + place[1] + 11)
    _, left, top, width, height = walk.wait_for(
        lambda: next((p for p in walk.popups() if p[0] not in known and p[4] > 20), None), 20.0,
        f"the {name} pop-up to open")
    walk.shot(f"{name}-open")
    walk.click(left + width // 3, top + (2 * item + 1) * height // (2 * items))
    walk.settle(0.5)


def framed(shot, box):
    """The ink's box has a rectangle along it: its top and bottom rows and its left and right
    columns are inked over most of their length, as no letter inks them."""
    left, top, right, bottom = box
    width, height = right - left, bottom - top
    rows = [shot.count((left, y, right, y + 1), is_ink) for y in (top, bottom - 1)]
    columns = [shot.count((x, top, x + 1, bottom), is_ink) for x in (left, right - 1)]
    return all(r > 0.8 * width for r in rows) and all(c > 0.8 * height for c in columns)


def body(walk):
    doc, tools = start_plan(walk)
    palette = open_tool_palette(walk, tools, "text", "Texts")
    type_palette_text(walk, palette, "Kitchen")
    choose(walk, palette, (98, 166), 5, ATTACH_ITEMS, "attach")
    choose(walk, palette, (98, 196), 1, FRAME_ITEMS, "frame")
    walk.shot("01-palette")

    place = doc.view_point(0.4, 0.5)
    place_with_tool(walk, tools, "text", place)
    around = (place[0] - 120, place[1] - 50, place[0] + 120, place[1] + 30)
    shot = walk.wait_screen("02-text-placed", lambda s: (lambda b: b is not None and b[2] - b[0] > 30)(
        extent(s, around, is_ink)), what="the text placed")
    walk.settle(1.0)
    shot = walk.shot("03-text-settled")
    box = extent(shot, around, is_ink)
    walk.note(f"ink of the text: {box}, click at {place}")
    check(box is not None, "no text near the click (see 03-text-settled.png)")
    middle = (box[0] + box[2]) / 2
    check(box[0] < place[0] - 10 and box[2] > place[0] + 10 and abs(middle - place[0]) <= 4,
          f"the text is not centred on the click: its ink spans {box[0]}..{box[2]}, the click is at "
          f"{place[0]} (see 03-text-settled.png)")
    check(framed(shot, box), "no rectangle is drawn around the text (see 03-text-settled.png)")
    walk.check_alive("after placing a framed text")


if __name__ == "__main__":
    sys.exit(run("text_frame_and_attach", body))
