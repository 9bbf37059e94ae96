"""A paste says what it added: one wall copied and pasted, then everything (the room and that
pasted wall, five walls), each through Edit > Paste. The pasted elements are selected, and the
status line after the paste of one wall reads otherwise than after the paste of five; a second paste
of the same five reads as the first. The five walls pasted into a new layout land where the layout's
window shows them, selected, though the layout's sheet lies far from where the room stands in the
model; Undo takes them away again."""

import sys

from kuvwalk import check, run
from kuvroom import is_selected, parked, start_with_room, wall_middle
from kuvscreen import TOOL_BUTTONS
from walk_layout_drawing import new_layout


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
    five = paste("02-five-walls-pasted")
    again = paste("03-five-walls-pasted-again")

    check(one.count_differing(five, status) > 20,
          "the status line after pasting one wall reads as after pasting five: it does not tell what was pasted")
    check(five.count_differing(again, status) == 0, "two pastes of the same five walls tell the same")

    # Into a layout, its window scrolled to the right by a few pages: the room's place in the model
    # lies outside what the window shows. The walls are still on the clipboard.
    layout = new_layout(walk, doc)
    sheet = layout.view_rect
    parked(walk)
    unscrolled = walk.wait_screen("04-new-layout", lambda s: s.count(sheet, is_selected) < 10, 30, "an empty sheet")
    for _ in range(3):
        walk.click(sheet[2] - 30, sheet[3] + 7)
    parked(walk)
    empty = walk.wait_screen("04-scrolled", lambda s: s.count_differing(unscrolled, sheet) > 100, 30,
                             "the layout's window scrolled")
    layout.menu("Edit", "Paste")
    parked(walk)
    shot = walk.wait_screen("05-pasted-into-layout", lambda s: s.count(sheet, is_selected) > 100, 30,
                            "the walls pasted into the layout, selected, in its window")
    check(shot.count_differing(empty, layout.status_rect) > 20, "the layout's status line tells of the paste")
    layout.menu("Edit", "Undo")
    parked(walk)
    walk.wait_screen("06-layout-paste-undone", lambda s: s.count(sheet, is_selected) < 10
                     and s.count_differing(empty, sheet) < 50, 30, "Undo to take the pasted walls off the sheet")
    walk.check_alive("after the pastes")


if __name__ == "__main__":
    sys.exit(run("paste_tells", body))
