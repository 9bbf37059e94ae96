"""Editing keys in a text field act on the field: with a room drawn and nothing selected, a person
types into the text palette's Text field, presses Ctrl+A and types again. The field holds only
the new text (Ctrl+A selected the field's text, not the drawing's elements) and the walls stay
unselected."""

import sys

from kuvwalk import check, run
from kuvscreen import open_tool_palette
import kuvroom as room


def ink_span(shot, rect):
    """The width of the columns of rect that hold dark pixels (0 when none)."""
    left, top, right, bottom = rect
    columns = [x for x in range(left, right) if shot.count_dark((x, top, x + 1, bottom)) > 0]
    return columns[-1] - columns[0] + 1 if columns else 0


def body(walk):
    doc, tools, walls = room.start_with_room(walk)
    walk.move(*doc.view_point(0.1, 0.9))
    walk.wait_screen("01-room", lambda s: room.room_state(s, walls) == ["wall"] * 4,
                             what="the room drawn and not selected")

    palette = open_tool_palette(walk, tools, "text", "Texts")
    # The Text field: right of its label in the palette's first row below the buttons.
    field = (palette.x + 102, palette.y + 50, palette.x + 395, palette.y + 64)
    walk.click(palette.x + 150, palette.y + 57)
    walk.type("Kitchen")
    long_text = walk.wait_screen("02-typed", lambda s: ink_span(s, field) > 30,
                                 what="the typed word in the Text field")
    walk.key("ctrl+a")
    walk.type("7")
    shot = walk.wait_screen("03-replaced", lambda s: 0 < ink_span(s, field) < 12,
                            what="one digit left in the Text field: Ctrl+A selected the field's text")
    check(ink_span(long_text, field) > 3 * ink_span(shot, field), "the new digit replaced the whole field")
    check(room.room_state(shot, walls) == ["wall"] * 4,
          f"Ctrl+A in the field left the drawing's selection alone ({room.room_state(shot, walls)})")
    walk.check_alive("after editing keys in a field")


if __name__ == "__main__":
    sys.exit(run("field_editing_keys", body))
