"""A first session: four walls of a closed room drawn with the mouse, the last one undone with
Ctrl+Z and redone with Ctrl+Shift+Z, the room saved through File > Save As..., the program quit
with Ctrl+Q and started again on the saved file: the walls are back where they were drawn."""

import os
import sys

from kuvwalk import check, run
from kuvscreen import DocumentWindow, TOOL_BUTTONS, drawn_in, is_wall

THICKNESS = 12


def room_walls(doc):
    """The four walls of a room in the middle of the view, each as the four corners of its
    outline in screen pixels: north, east, south, west."""
    left, top = doc.view_point(0.3, 0.25)
    right, bottom = doc.view_point(0.7, 0.75)
    t = THICKNESS
    return [
        [(left, top), (right, top), (right, top + t), (left, top + t)],
        [(right - t, top + t), (right, top + t), (right, bottom - t), (right - t, bottom - t)],
        [(left, bottom - t), (right, bottom - t), (right, bottom), (left, bottom)],
        [(left, top + t), (left + t, top + t), (left + t, bottom - t), (left, bottom - t)],
    ]


def band(corners):
    """The middle third of a wall's outline along its length: the other walls' lines stay out."""
    xs = [x for x, _ in corners]
    ys = [y for _, y in corners]
    left, top, right, bottom = min(xs), min(ys), max(xs) + 1, max(ys) + 1
    if right - left > bottom - top:
        third = (right - left) // 3
        return (left + third, top, right - third, bottom)
    third = (bottom - top) // 3
    return (left, top + third, right, bottom - third)


def walls_seen(shot, walls):
    return [drawn_in(shot, band(w), predicate=is_wall) for w in walls]


def body(walk):
    walk.start()
    doc = DocumentWindow(walk, walk.wait_window("^Plan"))
    tools = walk.wait_window("^Tools$")
    walls = room_walls(doc)
    check(walls_seen(walk.shot("01-empty"), walls) == [False] * 4, "a new document's view is empty")

    x, y = TOOL_BUTTONS["wall"]
    walk.click(tools.x + x + 16, tools.y + y + 16)
    for wall in walls:
        for corner in wall:
            walk.click(*corner)
    shot = walk.wait_screen("02-room", lambda s: all(walls_seen(s, walls)), what="four walls drawn")
    interior = doc.view_point(0.5, 0.5)
    check(not drawn_in(shot, (interior[0] - 20, interior[1] - 20, interior[0] + 20, interior[1] + 20)),
          "the room's inside stays empty")

    walk.key("ctrl+z")
    walk.wait_screen("03-undone", lambda s: walls_seen(s, walls) == [True, True, True, False],
                     what="Ctrl+Z to take back the last wall only")
    doc.menu("Edit", "Redo")
    walk.wait_screen("04-redone", lambda s: all(walls_seen(s, walls)),
                     what="Edit > Redo to bring the last wall back")

    doc.menu("File", "Save As...")
    dialog = walk.wait_window("^Save")
    saved = walk.file("room.kf01")
    walk.type(saved)
    walk.key("Return")
    walk.wait_no_window(f"^{dialog.title}$")
    walk._wait(lambda: os.path.exists(saved) and os.path.getsize(saved) > 0, 30, "the saved file")
    walk.check_alive("after Save As")

    walk.key("ctrl+q")
    check(walk.wait_exit() == 0, "the program quits cleanly")
    check("Quit KUV" in walk.journal(), "the journal records the quit")

    walk.start(saved)
    reopened = DocumentWindow(walk, walk.wait_window("room|^Plan"))
    check(reopened.view_rect == doc.view_rect, "the document reopens in the window it was saved from")
    walk.wait_screen("05-reopened", lambda s: all(walls_seen(s, walls)),
                     what="the four walls back after reopening")
    walk.check_alive("after reopening")


if __name__ == "__main__":
    sys.exit(run("room_undo_save", body))
