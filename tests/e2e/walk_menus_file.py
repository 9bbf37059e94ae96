"""Every item of the File menu chosen through the menu bar: Save As names the window after the file,
Revert takes back an unsaved change, Save a Copy writes a second file and keeps the window's name,
Save writes the change, New and New Layout open their windows and Close closes them, Open reads
the copy back, Export, Page Setup and Print open their dialogs, and Quit ends the program through
its quit steps."""

import os
import sys

from kuvwalk import check, run
from kuvroom import room_state, room_walls, start_with_room
from kuvscreen import DocumentWindow

GONE = ["", "", "", ""]
WALLS = ["wall"] * 4


def body(walk):
    doc, _, walls = start_with_room(walk)

    def expect(name, wanted, what):
        walk.wait_screen(name, lambda s: room_state(s, walls) == wanted, timeout=20, what=what)

    def new_window(action, what):
        before = {w.id for w in walk.windows()}
        action()
        window = walk.wait_for(lambda: next((w for w in walk.windows() if w.id not in before), None), 30, what)
        # The window manager may still be placing it: its menu bar is read where it comes to rest.
        return walk.wait_at_rest(window.id, f"{what}, at its place")

    def dialog(label, answer=None):
        doc.file_dialog(label, answer, shot="file-" + label.strip(".").lower().replace(" ", "-"))
        walk.check_alive(f"after File > {label}")

    saved = walk.file("room.kf01")
    dialog("Save As...", saved)
    walk.wait_for(lambda: os.path.exists(saved), 30, "the saved file")
    walk.wait_window("^room")

    doc.menu("Edit", "Select All")
    doc.menu("Edit", "Delete")
    expect("changed", GONE, "the walls deleted")
    before = {w.id for w in walk.windows()}
    doc.menu("File", "Revert")
    walk.settle(1.0)
    for question in [w for w in walk.windows() if w.id not in before]:
        # Reverting throws a change away: the program may ask first; the answer is yes.
        walk.shot("revert-question")
        walk.key("Return")
        walk.wait_closed(question, 30)
    expect("reverted", WALLS, "File > Revert gives back the walls as saved")

    copy = walk.file("copy.kf01")
    dialog("Save a Copy...", copy)
    walk.wait_for(lambda: os.path.exists(copy), 30, "the copy")
    check(walk.find_window_by_id(doc.window.id).title.startswith("room"), "Save a Copy keeps the window's name")

    for label in ("Export...", "Page Setup...", "Print..."):
        dialog(label)
        check(walk.find_window_by_id(doc.window.id) is not None, f"cancelling File > {label} keeps the document")

    for label in ("New", "New Layout"):
        window = new_window(lambda: doc.menu("File", label), f"File > {label} to open a window")
        walk.shot("file-" + label.lower().replace(" ", "-"))
        other = DocumentWindow(walk, window)
        other.menu("File", "Close")
        walk.wait_closed(window, 30)
        walk.check_alive(f"after closing the window of File > {label}")
        check(walk.find_window_by_id(doc.window.id) is not None, f"closing File > {label}'s window keeps the room")

    dialog("Open...", copy)
    reopened = DocumentWindow(walk, walk.wait_window("^copy"))
    # The copy's window opens staggered from the room's: its walls are where its own view puts them.
    walk.wait_screen("copy-opened", lambda s: room_state(s, room_walls(reopened)) == WALLS,
                     what="the copy shows the room")
    # The window just opened stays in front and active; the focus does not pass back and forth
    # between it and the window the Open dialog came from.
    walk.check_idle("after File > Open")
    active = walk.active_window()
    check(active is not None and active.id == reopened.window.id,
          f"the opened copy is the active window, not {active.title if active else None!r}")
    reopened.menu("File", "Close")
    walk.wait_closed(reopened.window, 30)

    size = os.path.getsize(saved)
    doc.menu("Edit", "Select All")
    doc.menu("Edit", "Delete")
    expect("deleted-again", GONE, "the walls deleted")
    doc.menu("File", "Save")
    walk.wait_for(lambda: os.path.getsize(saved) < size, 30, "File > Save to write the document without its walls")

    doc.menu("File", "Quit")
    check(walk.wait_exit() == 0, "File > Quit ends the program")
    check("Quit KUV" in walk.journal(), "the journal records the quit")


if __name__ == "__main__":
    sys.exit(run("menus_file", body))
