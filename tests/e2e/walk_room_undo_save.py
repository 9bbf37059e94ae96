"""A first session: four walls of a closed room drawn with the mouse, the last one undone with
Ctrl+Z and redone with Ctrl+Shift+Z, the room saved through File > Save As..., the program quit
with Ctrl+Q and started again on the saved file: the walls are back where they were drawn."""

import os
import sys

from kuvwalk import check, run
from kuvroom import draw_room, room_walls, walls_seen
from kuvscreen import DocumentWindow, drawn_in, start_plan


def body(walk):
    doc, tools = start_plan(walk)
    walls = room_walls(doc)
    check(walls_seen(walk.shot("01-empty"), walls) == [False] * 4, "a new document's view is empty")

    draw_room(walk, doc, tools)
    shot = walk.shot("02-room")
    interior = doc.view_point(0.5, 0.5)
    check(not drawn_in(shot, (interior[0] - 20, interior[1] - 20, interior[0] + 20, interior[1] + 20)),
          "the room's inside stays empty")

    walk.key("ctrl+z")
    walk.wait_screen("03-undone", lambda s: walls_seen(s, walls) == [True, True, True, False],
                     what="Ctrl+Z to take back the last wall only")
    walk.key("ctrl+shift+z")
    walk.wait_screen("04-redone", lambda s: all(walls_seen(s, walls)),
                     what="Ctrl+Shift+Z to bring the last wall back")

    doc.menu("File", "Save As...")
    dialog = walk.wait_window("^Save")
    saved = walk.file("room.kf01")
    walk.type(saved)
    walk.key("Return")
    walk.wait_no_window(f"^{dialog.title}$")
    walk.wait_for(lambda: os.path.exists(saved) and os.path.getsize(saved) > 0, 30, "the saved file")
    walk.check_alive("after Save As")

    walk.key("ctrl+q")
    check(walk.wait_exit() == 0, "the program quits cleanly")
    check("Quit KUV" in walk.journal(), "the journal records the quit")

    walk.start(saved)
    reopened = DocumentWindow(walk, walk.wait_window("room"))
    check(reopened.view_rect == doc.view_rect, "the document reopens in the window it was saved from")
    walk.wait_screen("05-reopened", lambda s: all(walls_seen(s, walls)),
                     what="the four walls back after reopening")
    walk.check_alive("after reopening")


if __name__ == "__main__":
    sys.exit(run("room_undo_save", body))
