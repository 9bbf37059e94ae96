"""A click in the plan right after typing in a palette's field, as a person does it, with the wall
tool's palette open. "30" typed as the wall width is taken by the click that follows in the plan,
which is also the wall's first corner: the cross-hair follows the pointer while the field still has
the keyboard, the status line moves on to the next step, the rubber band follows the pointer and
the field shows the width it took in the palette's own writing.
"abc" typed then is refused when the next click in the plan
takes the keyboard: a message names it and the field shows the width it kept, written out as the
palette writes widths, while the click is still the wall's next corner."""

import sys

from kuvwalk import check, run
from kuvscreen import cross_hair_at, drawn_in, open_tool_palette, start_plan


def text_span(shot, rect):
    """The width of the text in the field's inside rect, in pixels: its dark letters, or the
    highlight behind them while they are selected."""
    left, top, right, bottom = rect
    columns = [x for x in range(left, right) if shot.count((x, top, x + 1, bottom), lambda p: min(p) < 200) > 0]
    return columns[-1] - columns[0] + 1 if columns else 0


def body(walk):
    doc, tools = start_plan(walk)
    view = doc.view_rect
    status = doc.status_rect

    palette = open_tool_palette(walk, tools, "wall", "Wall blocks")
    # Inside the Width field: right of its label in the palette's first row below the buttons.
    width_field = (palette.x + 102, palette.y + 50, palette.x + 185, palette.y + 64)
    field_point = (palette.x + 144, palette.y + 57)
    first = doc.view_point(0.3, 0.5)
    second = doc.view_point(0.6, 0.8)
    middle = ((first[0] + second[0]) // 2, (first[1] + second[1]) // 2)
    between = (middle[0] - 6, middle[1] - 6, middle[0] + 6, middle[1] + 6)

    shown = walk.shot("01-palette")
    check(text_span(shown, width_field) > 15, "the Width field shows the wall width (see 01-palette.png)")

    # Taken: the click that takes the keyboard from the field is the wall's first corner too.
    walk.click(*field_point)
    walk.key("ctrl+a")
    walk.type("30")
    walk.move(*first)
    typed = walk.wait_screen("02-typed-30", lambda s: cross_hair_at(s, view, first),
                             what="the cross-hair at the pointer while the field has the keyboard")
    digits = text_span(typed, width_field)
    check(digits < text_span(shown, width_field) - 8, "the field shows the two typed digits (see 02-typed-30.png)")
    check(not drawn_in(typed, between, least=3), "nothing is drawn between the two places before the click")
    walk.click(*first)
    walk.wait_screen("03-prompt", lambda s: s.count_differing(typed, status) > 20,
                     what="the status line's prompt to move on: the click was the wall's first corner")
    walk.move(*second)
    taken = walk.wait_screen("04-rubber-band", lambda s: drawn_in(s, between, least=3),
                             what="the wall's rubber band from the click to the pointer")
    check(text_span(taken, width_field) > digits + 8 and taken.count_differing(shown, width_field) > 10,
          "the field shows the width it took, written out as the palette writes widths, not the width it had "
          "(see 04-rubber-band.png)")

    # Refused: the next click in the plan brings a message; the field keeps the width.
    walk.click(*field_point)
    walk.key("ctrl+a")
    walk.type("abc")
    third = doc.view_point(0.6, 0.3)
    walk.move(*third)
    before_click = walk.wait_screen("05-typed-abc", lambda s: cross_hair_at(s, view, third),
                                    what="the cross-hair at the pointer while the field has the keyboard")
    before = {w.id for w in walk.windows(untitled=True)}
    walk.click(*third)
    alert = walk.wait_for(lambda: next((w for w in walk.windows(untitled=True) if w.id not in before), None), 30,
                          "a message refusing the width 'abc'")
    walk.shot("06-refused")
    walk.key("Return")
    walk.wait_closed(alert, 30)
    walk.wait_screen("07-width-kept",
                     lambda s: text_span(s, width_field) > digits + 8
                     and s.count_differing(before_click, width_field) > 10
                     and s.count_differing(before_click, status) > 20,
                     what="the Width field to show the width it kept written out instead of 'abc', and the status line "
                          "to move on: the click was the wall's next corner")
    walk.check_alive("after the clicks")


if __name__ == "__main__":
    sys.exit(run("click_after_palette_field", body))
