"""Copy in one document, paste in another: a wall drawn in the first document, Ctrl+A and Ctrl+C,
File's Ctrl+N for a second document whose view is empty, Ctrl+V there: the wall appears in the
second document where it stood in the first, and the program stays alive with both open."""

import sys

from kuvwalk import check, run
from kuvscreen import DocumentWindow, TOOL_BUTTONS, drawn_in
from walk_clipboard_cut_paste import middle_band, wall_outline


def body(walk):
    walk.start()
    first = DocumentWindow(walk, walk.wait_window("^Plan"))
    tools = walk.wait_window("^Tools$")
    band = middle_band(wall_outline(first))
    x, y = TOOL_BUTTONS["wall"]
    walk.click(tools.x + x + 16, tools.y + y + 16)
    for corner in wall_outline(first):
        walk.click(*corner)
    walk.move(*first.view_point(0.05, 0.95))
    walk.wait_screen("01-wall", lambda s: drawn_in(s, band), what="the wall drawn in the first document")
    walk.key("ctrl+a")
    walk.key("ctrl+c")

    title = first.window.title
    walk.key("ctrl+n")
    window = walk.wait_for(lambda: next((w for w in walk.windows()
                                      if w.title.startswith("Plan") and w.title != title), None),
                        60, "a second document's window")
    second = DocumentWindow(walk, window)
    away = second.view_point(0.05, 0.95)
    walk.move(*away)
    band = middle_band(wall_outline(second))
    walk.wait_screen("02-second-empty", lambda s: not drawn_in(s, band), what="the second document's view empty")
    walk.click(*away)
    walk.key("ctrl+v")
    walk.move(*away)
    walk.wait_screen("03-pasted", lambda s: drawn_in(s, band), what="Ctrl+V to paste the wall into the second document")
    titles = [w.title for w in walk.windows()]
    walk.note(f"windows {titles}")
    check(window.title in titles and sum(t.startswith("Plan") for t in titles) >= 2,
          "both documents' windows are still open")
    walk.check_alive("with both documents open")


if __name__ == "__main__":
    sys.exit(run("clipboard_between_documents", body))
