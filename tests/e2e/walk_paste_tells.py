"""A paste says what it added: one wall copied and pasted, then the whole room of four walls, each
through Edit > Paste. The pasted elements are selected, and the status line after the paste of one
wall reads otherwise than after the paste of four; a second paste of the same four reads as the
first."""

import sys

from kuvwalk import check, run
from kuvroom import is_selected, parked, start_with_room, wall_middle
from kuvscreen import TOOL_BUTTONS


def body(walk):
    doc, tools, walls = start_with_room(walk)
    view = doc.view_rect
    status = doc.status_rect

    def paste(name):
        # Nothing selected before the paste: what is selected after it is what it added.
        walk.key("ctrl+shift+a")
        parked(walk)
        walk.wait_screen(name + "-before", lambda s: s.count(view, is_selected) < 10, 30, "nothing selected")
        doc.menu("Edit", "Paste")
        parked(walk)
        return walk.wait_screen(name, lambda s: s.count(view, is_selected) > 100, 30,
                                "Edit > Paste to add the copy, selected")

    x, y = TOOL_BUTTONS["select"]
    walk.click(tools.x + x + 16, tools.y + y + 16)
    walk.click(*wall_middle(walls[0]))
    doc.menu("Edit", "Copy")
    one = paste("01-one-wall-pasted")

    walk.key("ctrl+a")
    doc.menu("Edit", "Copy")
    four = paste("02-four-walls-pasted")
    again = paste("03-four-walls-pasted-again")

    check(one.count_differing(four, status) > 20,
          "the status line after pasting one wall reads as after pasting four: it does not tell what was pasted")
    check(four.count_differing(again, status) == 0, "two pastes of the same four walls tell the same")
    walk.check_alive("after the pastes")


if __name__ == "__main__":
    sys.exit(run("paste_tells", body))
