"""Keys after a menu and in a dialog's fields, as a person meets them: the Edit menu opened with a
click and closed with Escape leaves the keys to the plan, so Ctrl+Z undoes the last wall and
Ctrl+Shift+Z redoes it; and the Point dialog of a Control+click opens with its first field's text
selected, so the length typed replaces the one shown and the wall ends where the typed length says."""

import sys

from kuvwalk import check, run
from kuvroom import room_state, start_with_room
from kuvscreen import TOOL_BUTTONS, drawn_in, is_wall


def close_menu_with_escape(walk, doc, name):
    doc.open_menu(1)
    walk.shot(f"{name}-edit-open")
    walk.key("Escape")
    walk.wait_for(lambda: not any(p[3] > 40 and p[4] > 20 and abs(p[2] - (doc.window.y + doc.menubar_height)) < 12
                                  for p in walk.popups()), 10, "Escape to close the Edit menu")
    walk.move(*doc.view_point(0.1, 0.1))


def body(walk):
    doc, tools, walls = start_with_room(walk)
    walk.wait_screen("00-room", lambda s: room_state(s, walls) == ["wall"] * 4, what="the room's four walls")

    close_menu_with_escape(walk, doc, "01")
    walk.key("ctrl+z")
    walk.wait_screen("02-undone", lambda s: room_state(s, walls) == ["wall", "wall", "wall", ""],
                     what="Ctrl+Z after a menu closed with Escape to undo the last wall")
    close_menu_with_escape(walk, doc, "03")
    walk.key("ctrl+shift+z")
    walk.wait_screen("04-redone", lambda s: room_state(s, walls) == ["wall"] * 4,
                     what="Ctrl+Shift+Z after a menu closed with Escape to redo the wall")

    # A wall begun left of the room, its second corner typed: 300 replaces the length the dialog shows
    # for the Control+click far to the right, so the wall stops short of that click.
    walk.activate(tools)
    x, y = TOOL_BUTTONS["wall"]
    walk.click(tools.x + x + 16, tools.y + y + 16)
    walk.settle(1.0)
    start = doc.view_point(0.05, 0.9)
    far = doc.view_point(0.95, 0.9)
    walk.click(*start)
    walk._xdotool("keydown", "super")
    walk.click(*far)
    walk._xdotool("keyup", "super")
    walk.wait_window("^Point$")
    walk.settle(1.0)
    walk.type("300")
    walk.shot("05-typed-300")
    walk.key("Return")
    walk.wait_no_window("^Point$")
    # The wall's far face, clicked under the Control+click and back under the start: its near face
    # runs from the start to the typed point only.
    walk.click(far[0], far[1] + 12)
    walk.click(start[0], start[1] + 12)
    near_face = (start[0] + 8, start[1] - 3, start[0] + 30, start[1] + 4)
    shot = walk.wait_screen("06-typed-wall", lambda s: drawn_in(s, near_face, predicate=is_wall),
                            what="the wall whose second corner was typed")
    check(not drawn_in(shot, (far[0] - 60, far[1] - 3, far[0] - 20, far[1] + 4), predicate=is_wall),
          "the wall's near face stops at the typed length, short of the Control+click: typing replaced the length shown")
    walk.check_alive("at the end")


if __name__ == "__main__":
    sys.exit(run("keys_after_menu_and_dialog_fields", body))
