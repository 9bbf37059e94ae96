"""Auxiliary windows never take a document with them: on a changed document, the Keyboard Shortcuts
sheet, a settings window and a palette are opened from the menus and closed with the window
manager, and each time the document window stays, still changed, with its menus working at once.
Quit then asks to save; cancelling keeps everything; after Save As the program quits without a
question through its quit steps."""

import os
import sys

from kuvwalk import check, run
from kuvroom import start_with_room


def body(walk):
    doc, _, _ = start_with_room(walk)

    for menu, label in (("Window", "Keyboard Shortcuts"), ("Settings", "Display..."), ("Window", "Layers")):
        before = {w.id for w in walk.windows()}
        doc.menu(menu, label)
        window = walk.wait_for(lambda: next((w for w in walk.windows() if w.id not in before), None), 30,
                               f"{menu} > {label} to open its window")
        walk.shot("open-" + label.strip(".").lower().replace(" ", "-"))
        walk.close_window(window, 30)
        walk.settle(1.0)
        walk.check_alive(f"after closing {label}")
        check(walk.find_window_by_id(doc.window.id) is not None, f"closing {label} keeps the document window")
        check(not [w for w in walk.windows() if w.id not in before], f"closing {label} asks nothing")
        # The menus follow the document window at once, without a click in the drawing.
        doc.menu("File", "Save")
        saving = walk.wait_window("^Save", 30)
        walk.key("Escape")
        walk.wait_closed(saving, 30)

    before = {w.id for w in walk.windows()}
    walk.activate(doc.window)
    walk.key("ctrl+q")
    question = walk.wait_for(lambda: next((w for w in walk.windows() if w.id not in before), None), 30,
                             "Quit to ask whether to save the changed document")
    walk.shot("quit-question")
    walk.key("Escape")
    walk.wait_closed(question, 30)
    walk.settle(1.0)
    walk.check_alive("after cancelling the quit")
    check(walk.find_window_by_id(doc.window.id) is not None, "cancelling the quit keeps the document")

    saved = walk.file("kept.kf01")
    doc.menu("File", "Save As...")
    walk.wait_window("^Save", 30)
    walk.type(saved)
    walk.key("Return")
    walk.wait_for(lambda: os.path.exists(saved), 30, "the saved file")
    walk.key("ctrl+q")
    check(walk.wait_exit() == 0, "a saved document quits without a question")
    check("Quit KUV" in walk.journal(), "the journal records the quit")


if __name__ == "__main__":
    sys.exit(run("windows_keep_documents", body))
