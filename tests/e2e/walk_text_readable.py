"""A text placed with the text tool can be read at the scale a new plan opens at: a person opens
the text palette, types the text and leaves every other setting as a new document has it, chooses
the tool and clicks in the plan. Letters, not a dash or an empty frame, stand beside the click:
several separate strokes across the width of a word and the height of a line."""

import sys

from kuvwalk import check, run
from kuvscreen import open_tool_palette, place_with_tool, start_plan, type_palette_text


def ink_runs(shot, rect):
    """The runs of neighbouring columns of rect that hold dark pixels, as (first, last) pairs."""
    left, top, right, bottom = rect
    runs = []
    for x in range(left, right):
        if shot.count_dark((x, top, x + 1, bottom), limit=110) == 0:
            continue
        if runs and runs[-1][1] == x - 1:
            runs[-1][1] = x
        else:
            runs.append([x, x])
    return runs


def ink_rows(shot, rect):
    left, top, right, bottom = rect
    rows = [y for y in range(top, bottom) if shot.count_dark((left, y, right, y + 1), limit=110) > 0]
    return rows[-1] - rows[0] + 1 if rows else 0


def letters(shot, rect):
    """At the default style "Kitchen" is about 36 pixels wide and 8 high; the one-inch style of
    before gave one or two pixels."""
    runs = ink_runs(shot, rect)
    return len(runs) >= 5 and runs[-1][1] - runs[0][0] > 28 and ink_rows(shot, rect) >= 7


def body(walk):
    doc, tools = start_plan(walk)
    type_palette_text(walk, open_tool_palette(walk, tools, "text", "Texts"), "Kitchen")
    walk.shot("01-palette")

    place = doc.view_point(0.35, 0.5)
    beside = (place[0] - 4, place[1] - 24, place[0] + 140, place[1] + 8)
    place_with_tool(walk, tools, "text", place)
    shot = walk.wait_screen("02-text-placed", lambda s: letters(s, beside),
                            what="the letters of the text beside the click")
    runs = ink_runs(shot, beside)
    walk.note(f"ink runs beside the click: {runs}; height {ink_rows(shot, beside)} px")
    check(runs[-1][1] - runs[0][0] < 130, "the text is a word long, not a line across the view")
    walk.check_alive("after placing a text")


if __name__ == "__main__":
    sys.exit(run("text_readable", body))
