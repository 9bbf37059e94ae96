"""Drag a wall from one document into another: a wall drawn in the first document, a second
document beside it, the wall selected with the move tool and dragged with the mouse from the first
window's view into the second's: the wall shows in the second document (and stays in the first),
and the second document saved and opened again holds it."""

import os
import sys

from kuvwalk import check, run
from kuvscreen import DocumentWindow, TOOL_BUTTONS, drawn_in
from walk_clipboard_cut_paste import middle_band, wall_outline
from walk_every_window_reached import DISCARD


def side_by_side(walk, first, second):
    """The two windows side by side, each on its half of the screen below the palettes: the two
    documents again."""
    for window, x in ((first, 20), (second, 860)):
        walk._xdotool("windowsize", window.id, "700", "600")
        walk._xdotool("windowmove", window.id, str(x), "200")

    def placed():
        a, b = walk.find_window_by_id(first.id), walk.find_window_by_id(second.id)
        return (a, b) if a and b and a.x < 100 and b.x > 800 and a.width <= 700 and b.width <= 700 else None

    a, b = walk.wait_for(placed, 20, "the windows side by side")
    return DocumentWindow(walk, a), DocumentWindow(walk, b)


def parked(walk):
    """The pointer on the desktop, away from the windows: no cross-hair in either view."""
    walk.move(5, 990)


def body(walk):
    walk.start()
    first = walk.wait_window("^Plan")
    tools = walk.wait_window("^Tools$")
    walk.key("ctrl+n")
    second = walk.wait_for(lambda: next((w for w in walk.windows()
                                      if w.title.startswith("Plan") and w.title != first.title), None),
                        60, "a second document's window")
    first, second = side_by_side(walk, first, second)

    walk.activate(first.window)
    wall = wall_outline(first)
    band = middle_band(wall)
    target_band = middle_band(wall_outline(second))
    x, y = TOOL_BUTTONS["wall"]
    walk.click(tools.x + x + 16, tools.y + y + 16)
    for corner in wall:
        walk.click(*corner)
    parked(walk)
    walk.wait_screen("01-wall", lambda s: drawn_in(s, band) and not drawn_in(s, target_band),
                     what="the wall drawn in the first document, the second one empty")

    # The move tool, and the wall selected with it.
    walk.activate(first.window)
    x, y = TOOL_BUTTONS["move"]
    walk.click(tools.x + x + 16, tools.y + y + 16)
    walk.key("ctrl+a")
    left, top = wall[0]
    right, _ = wall[1]
    bottom = wall[2][1]
    grip = ((left + right) // 2, (top + bottom) // 2)
    # The same place in the second view: the wall lands where it stood in the first.
    drop = (grip[0] - first.view_rect[0] + second.view_rect[0], grip[1] - first.view_rect[1] + second.view_rect[1])
    walk.drag(grip[0], grip[1], drop[0], drop[1], steps=12)
    parked(walk)
    shot = walk.wait_screen("02-dropped", lambda s: drawn_in(s, target_band),
                            what="the dragged wall drawn in the second document")
    check(drawn_in(shot, band), "the first document keeps its wall")

    walk.activate(second.window)
    second.menu("File", "Save As...")
    dialog = walk.wait_window("^Save")
    saved = walk.file("dropped.kf01")
    walk.type(saved)
    walk.key("Return")
    walk.wait_no_window(f"^{dialog.title}$")
    walk.wait_for(lambda: os.path.exists(saved) and os.path.getsize(saved) > 0, 30, "the saved file")
    walk.check_alive("after the drop and Save As")

    walk.key("ctrl+q")
    # The first document was changed and never saved: quitting asks first, and Discard ends it.
    question = walk.wait_for(lambda: next((w for w in walk.windows()
                                              if w.title == first.window.title and w.id != first.window.id), None), 30,
                             "Ctrl+Q to ask about the first document's changes")
    walk.click(question.x + DISCARD[0], question.y + question.height - DISCARD[1])
    check(walk.wait_exit() == 0, "the program quits cleanly")
    walk.start(saved)
    reopened = DocumentWindow(walk, walk.wait_window("dropped"))
    parked(walk)
    # The window opens where the program puts it, so the wall is looked for in the whole view: a
    # wall's outline is hundreds of pixels, an empty view none.
    left, top, right, bottom = reopened.view_rect
    inside = (left + 6, top + 6, right - 6, bottom - 6)
    walk.wait_screen("03-reopened", lambda s: drawn_in(s, inside, least=300),
                     what="the saved second document to show the wall when opened again")
    walk.check_alive("with the saved document open")


if __name__ == "__main__":
    sys.exit(run("drag_between_documents", body))
