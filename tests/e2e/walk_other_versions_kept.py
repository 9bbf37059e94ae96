"""Files the program did not write last are kept. An application preference file cut short by its
last 4 bytes is told about once at launch, set aside as "KuVUserApp.prf.damaged", and quitting
writes a new file beside it instead of over it. A document whose file another program changed after
it was opened asks before Save writes over it; Cancel (also Return, the first button) leaves the other
program's bytes in place and the document as it was, and Revert then reads them."""

import os
import sys

from kuvwalk import check, run
from kuvroom import room_state, start_with_room
from kuvscreen import DocumentWindow

PALETTES = ("Tools", "Coordinates", "Working plane")


def others(walk, known):
    """Windows that are neither palettes nor among the known ones, titled or not (alerts carry no title)."""
    return [w for w in walk.windows(untitled=True) if w.id not in known and w.title not in PALETTES]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def body(walk):
    prefs = os.path.join(walk.home, "config", "KuV", "KuVUserApp.prf")
    kept = prefs + ".damaged"

    # A first session saves a room and writes the preference file at quit.
    doc, tools, walls = start_with_room(walk)
    path = walk.file("room.kf01")
    doc.file_dialog("Save As...", path)
    walk.wait_window("^room")
    walk.key("ctrl+q")
    check(walk.wait_exit() == 0, "the first session quits")
    whole = read(prefs)
    check(whole.endswith(b"INIF"), "the first quit wrote a whole preference file")

    # The preference file loses its last 4 bytes; the next launch tells so once.
    with open(prefs, "wb") as f:
        f.write(whole[:-4])
    walk.start(path)
    room = DocumentWindow(walk, walk.wait_window("^room", 90))
    alert = walk.wait_for(lambda: next(iter(others(walk, {room.window.id})), None), 60,
                          "one alert about the preference file")
    walk.settle(1.5)
    walk.shot("01-preferences-unreadable")
    check(len(others(walk, {room.window.id})) == 1, f"one alert: {others(walk, {room.window.id})}")
    check(os.path.exists(kept) and read(kept) == whole[:-4], "the cut file is kept as KuVUserApp.prf.damaged")
    walk.key("Return")
    walk.wait_closed(alert, 30)
    walk.settle(2.0)
    check(not others(walk, {room.window.id}), f"no second alert: {others(walk, {room.window.id})}")

    # Another program writes the file (the room as saved, written anew); this document then changes.
    theirs = read(path)
    with open(path + ".their", "wb") as f:
        f.write(theirs)
    os.replace(path + ".their", path)
    walk.activate(room.window)
    room.menu("Edit", "Select All")
    room.menu("Edit", "Delete")
    walk.wait_screen("02-changed-here", lambda s: room_state(s, walls) == [""] * 4, 30, "the walls deleted")
    room.menu("File", "Save")
    question = walk.wait_for(lambda: next(iter(others(walk, {room.window.id})), None), 60,
                             "the question before writing over the other program's file")
    walk.settle(1.5)
    shot = walk.shot("03-changed-by-another-program")
    check(shot.count_dark(question.rect) > 200, "the question has words and buttons")
    check(len(others(walk, {room.window.id})) == 1, "one question")
    walk.key("Return")
    walk.wait_closed(question, 30)
    walk.settle(2.0)
    walk.shot("04-cancelled")
    check(not others(walk, {room.window.id}), f"nothing follows Cancel: {others(walk, {room.window.id})}")
    check(read(path) == theirs, "Cancel leaves the other program's bytes in place")
    check(not [n for n in os.listdir(walk.files) if ".saving-" in n], "no temporary file is left")
    walk.check_alive("after the question")

    # Revert, once the person agrees to lose the deletion, reads the other program's version: the four
    # walls again, nothing left to save.
    room.menu("File", "Revert")
    revert_question = walk.wait_for(lambda: next(iter(others(walk, {room.window.id})), None), 20,
                                    "File > Revert to ask before it throws the deletion away")
    walk.activate(revert_question)
    walk.key("Return")
    walk.wait_closed(revert_question, 30)
    walk.wait_screen("05-reverted", lambda s: room_state(s, walls) == ["wall"] * 4, 60, "the other version read")
    walk.key("ctrl+q")
    check(walk.wait_exit() == 0, "the program quits without a question")
    check(read(kept) == whole[:-4], "quitting keeps the cut file")
    written = read(prefs)
    check(written[:32] == whole[:32] and written.endswith(b"INIF"),
          "quitting writes the settings in force into a new, whole file")


if __name__ == "__main__":
    sys.exit(run("other_versions_kept", body))
