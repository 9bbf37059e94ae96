"""A text keeps all its letters when it is drawn small: a person places "Kitchen Table" with the text
tool at the scale a new plan opens at, where its letters are a few pixels high, then zooms out step
by step. Letters with strokes thinner than a pixel (the "l" of "Table", the "i") stay on the screen
instead of leaving gaps wider than the space between the two words; after each zoom out the text is
smaller, its ink still runs across most of its width, and at the smallest step it is still a short
mark, not nothing."""

import sys

from kuvwalk import check, run
from kuvscreen import open_tool_palette, place_with_tool, start_plan, type_palette_text
from walk_text_readable import ink_rows, ink_runs


def span(shot, band):
    """The text's ink in band: (first column, last column, inked columns), or None without ink."""
    runs = ink_runs(shot, band)
    if not runs:
        return None
    return runs[0][0], runs[-1][1], sum(last - first + 1 for first, last in runs)


def width(found):
    return found[1] - found[0] + 1


def gaps(shot, band):
    """The widths of the empty column runs between the ink runs of band, widest first."""
    runs = ink_runs(shot, band)
    return sorted((runs[i + 1][0] - runs[i][1] - 1 for i in range(len(runs) - 1)), reverse=True)


def body(walk):
    doc, tools = start_plan(walk)
    type_palette_text(walk, open_tool_palette(walk, tools, "text", "Texts"), "Kitchen Table")
    place = doc.view_point(0.35, 0.5)
    place_with_tool(walk, tools, "text", place)
    left, top, right, bottom = doc.view_rect
    # Zooming out draws the plan smaller around the view's centre: the text stays on its row.
    band = (left + 4, place[1] - 24, right - 4, place[1] + 8)
    shot = walk.wait_screen("01-placed", lambda s: (lambda f: f is not None and width(f) > 40)(span(s, band)),
                            what="the text beside the click")
    previous = span(shot, band)
    walk.note(f"placed: columns {previous[0]}-{previous[1]}, {previous[2]} inked, {ink_rows(shot, band)} rows")
    # The space between the words is the one gap wider than two pixels; a letter gone leaves another.
    between = gaps(shot, band)
    walk.note(f"gaps between the ink runs: {between}")
    check(len(between) >= 2 and between[1] <= 2,
          f"no gap but the space between the words, no letter missing: gaps {between} (see 01-placed.png)")

    for step in range(1, 4):
        doc.menu("View", "Zoom Out")
        walk.move(1590, 990)
        name = f"0{step + 1}-zoomed-out-{step}"
        # Drawn again smaller, or (the fault) not at all: either way the old picture is gone.
        walk.wait_screen(name, lambda s: (lambda f: f is None or width(f) < 0.8 * width(previous))(span(s, band)),
                         what=f"the plan drawn smaller after zoom out {step}")
        walk.settle(1.0)
        shot = walk.shot(name)
        found = span(shot, band)
        check(found is not None, f"the text is still on the screen after zoom out {step} (see {name}.png)")
        walk.note(f"zoom out {step}: columns {found[0]}-{found[1]}, {found[2]} inked, {ink_rows(shot, band)} rows")
        check(width(found) >= 0.25 * width(previous),
              f"the text is smaller than before zoom out {step}, not cut short: "
              f"{width(found)} px after {width(previous)} px (see {name}.png)")
        check(found[2] >= 0.65 * width(found),
              f"the text's ink runs across most of its width after zoom out {step}, without letters missing: "
              f"{found[2]} of {width(found)} columns inked (see {name}.png)")
        previous = found
    walk.check_alive("after zooming out on a text")


if __name__ == "__main__":
    sys.exit(run("small_text_keeps_letters", body))
