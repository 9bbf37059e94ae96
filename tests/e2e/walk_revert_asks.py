"""File > Revert never throws changes away unasked: a room saved, a wall deleted, File > Revert asks
first. Cancel keeps the window as it was, the deleted wall still gone and the file untouched; OK
brings back the room as saved, all four walls."""

import os
import sys

from kuvwalk import check, run
from kuvroom import room_state, start_with_room, wall_middle
from kuvscreen import TOOL_BUTTONS

WALLS = ["wall"] * 4
CHANGED = ["", "wall", "wall", "wall"]


def body(walk):
    doc, tools, walls = start_with_room(walk)
    saved_file = walk.file("room.kf01")
    doc.file_dialog("Save As...", saved_file)
    walk.wait_for(lambda: os.path.exists(saved_file), 30, "the saved room")
    walk.wait_window("^room")
    saved = open(saved_file, "rb").read()

    walk.activate(doc.window)
    x, y = TOOL_BUTTONS["select"]
    walk.click(tools.x + x + 16, tools.y + y + 16)
    walk.click(*wall_middle(walls[0]))
    walk.key("Delete")
    walk.wait_screen("01-wall-deleted", lambda s: room_state(s, walls) == CHANGED, 20, "the north wall deleted")

    def revert(answer, name):
        before = {w.id for w in walk.windows(untitled=True)}
        doc.menu("File", "Revert")
        question = walk.wait_for(lambda: next((w for w in walk.windows(untitled=True)
                                               if w.id not in before and w.width < 700), None), 20,
                                 "File > Revert to ask before it throws the changes away")
        walk.shot(name)
        walk.activate(question)
        walk.key(answer)
        walk.wait_closed(question, 30)

    revert("Escape", "02-revert-question")
    walk.settle(1.0)
    shot = walk.wait_screen("03-cancelled", lambda s: room_state(s, walls) == CHANGED, 20,
                            "the window to keep its change")
    check(room_state(shot, walls) == CHANGED, "cancelling the revert keeps the deleted wall deleted")
    check(open(saved_file, "rb").read() == saved, "cancelling the revert leaves the file as it was saved")

    revert("Return", "04-revert-question-again")
    walk.wait_screen("05-reverted", lambda s: room_state(s, walls) == WALLS, 30, "the room as saved, four walls")
    walk.check_alive("after the revert")


if __name__ == "__main__":
    sys.exit(run("revert_asks", body))
