"""The program never runs without a window: closing the last document window ends it through its
quit steps, and started on a file it cannot read (text, random bytes, an empty file, a document cut
short) it shows one alert naming the file, then opens a new document as a start without files
does."""

import os
import random
import sys

from kuvwalk import check, run
from kuvscreen import DocumentWindow

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures")


def hex_fixture(name):
    """The bytes of a hand-made hex fixture: hex words, 'XX*N' for N copies, '#' comments."""
    data = bytearray()
    with open(os.path.join(FIXTURES, "kuvdoc", name)) as f:
        for line in f:
            for word in line.split("#", 1)[0].split():
                value, _, copies = word.partition("*")
                data += bytes([int(value, 16)]) * int(copies or 1)
    return bytes(data)


def body(walk):
    walk.start()
    doc = walk.wait_window("^Plan")
    walk.wait_window("^Tools$")
    walk.activate(doc)
    walk.key("alt+F4")
    check(walk.wait_exit() == 0, "closing the last document window ends the program")
    check("Quit KUV" in walk.journal(), "the last window's close runs the quit steps")

    room = hex_fixture("room-four-walls.hex")
    rng = random.Random(7)
    bad = {
        "notes.txt": b"A shopping list, not a drawing.\n",
        "noise.kf01": bytes(rng.randrange(256) for _ in range(4096)),
        "empty.kf01": b"",
        "cut.kf01": room[:len(room) // 2],
    }
    for name, content in bad.items():
        path = walk.file(name)
        with open(path, "wb") as f:
            f.write(content)
        walk.start(path)
        # The alert carries no title of its own.
        alert = walk.wait_for(lambda: next(iter(walk.windows(untitled=True)), None), 60, f"{name}: an alert")
        walk.settle(1.0)
        windows = walk.windows(untitled=True)
        check(len(windows) == 1, f"{name}: one alert and nothing else, not {windows}")
        walk.shot("alert-" + name.replace(".", "-"))
        walk.key("Return")
        walk.wait_closed(alert, 30)
        opened = DocumentWindow(walk, walk.wait_window("^Plan", 60))
        walk.settle(1.0)
        check(not [w for w in walk.windows(untitled=True) if w.id != opened.window.id and w.title not in
                   ("Tools", "Working plane", "Coordinates")], f"{name}: no second alert")
        walk.check_alive(f"after refusing {name}")
        walk.key("ctrl+q")
        check(walk.wait_exit() == 0, f"{name}: the new document quits cleanly")


if __name__ == "__main__":
    sys.exit(run("launch_and_last_window", body))
