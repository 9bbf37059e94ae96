"""Opening and saving tell a person the truth. A file a window already shows, opened again with
File > Open or named twice on the command line, brings that window to the front and opens no second
copy that would save over the first. Save As into a folder that is not there shows one alert in
words, naming the file, and the document stays on its file with its drawing. A document whose
settings chunk is damaged shows one alert, that it cannot be opened, and nothing about skipped
settings."""

import os
import re
import struct
import sys

from kuvwalk import check, run
from kuvroom import room_state, start_with_room
from kuvscreen import DocumentWindow

PALETTES = ("Tools", "Coordinates", "Working plane")


def titled(walk, pattern):
    return [w for w in walk.windows() if re.search(pattern, w.title)]


def new_windows(walk, before):
    """Windows that were not there before, titled or not (alerts carry no title), palettes aside."""
    return [w for w in walk.windows(untitled=True) if w.id not in before and w.title not in PALETTES]


def is_alert_red(rgb):
    """A pixel of the round red sign of an error alert."""
    r, g, b = rgb
    return r > 180 and g < 90 and b < 90


def text_lines(shot, rect):
    """The number of lines of dark text in rect: runs of rows holding dark pixels."""
    left, top, right, bottom = rect
    lines, inside = 0, False
    for y in range(top, bottom):
        dark = shot.count_dark((left, y, right, y + 1)) > 0
        if dark and not inside:
            lines += 1
        inside = dark
    return lines


def damaged_settings(data):
    """The document with the length of its settings chunk ('PRM8', stored reversed) set to 0."""
    data = bytearray(data)
    at = 32
    while at + 8 <= len(data):
        tag = bytes(data[at:at + 4])
        length = struct.unpack_from("<I", data, at + 4)[0]
        if tag == b"8MRP":
            struct.pack_into("<I", data, at + 4, 0)
            return bytes(data)
        at += 8 + length
    raise AssertionError("the saved document has no settings chunk")


def open_twice(walk, room, walls, path):
    room.menu("File", "New")
    plan = walk.wait_for(lambda: next((w for w in titled(walk, "^Plan")), None), 60, "a new document window")
    walk.wait_for(lambda: walk.active_id() == plan.id, 30, "the new document in front")
    before = {w.id for w in walk.windows(untitled=True)}
    DocumentWindow(walk, plan).file_dialog("Open...", path)
    walk.wait_for(lambda: walk.active_id() == room.window.id, 60, "the room's window to come to the front")
    shot = walk.wait_screen("01-open-again-brings-it-forward", lambda s: room_state(s, walls) == ["wall"] * 4,
                            30, "the room's walls in front")
    walk.settle(2.0)
    check(len(titled(walk, "^room")) == 1, f"one window on room.kf01, not {titled(walk, '^room')}")
    check(not new_windows(walk, before), f"no second copy and no alert: {new_windows(walk, before)}")
    return shot


def save_into_missing_folder(walk, room, walls, path):
    saved = open(path, "rb").read()
    walk.activate(room.window)
    before = {w.id for w in walk.windows(untitled=True)}
    room.menu("File", "Save As...")
    dialog = walk.wait_for(lambda: next(iter(new_windows(walk, before)), None), 30, "the Save As dialog")
    walk.type(walk.file("missing/dir/elsewhere.kf01"))
    walk.key("Return")
    walk.wait_closed(dialog, 30)
    alert = walk.wait_for(lambda: next(iter(new_windows(walk, before)), None), 60, "an alert about the save")
    walk.settle(1.5)
    shot = walk.shot("02-save-into-missing-folder")
    others = new_windows(walk, before)
    check(len(others) == 1, f"one alert and nothing else: {others}")
    check(shot.count(alert.rect, is_alert_red) > 40, "the alert is an error alert")
    # Its words name the file and the reason in two sentences that wrap to two lines; the
    # numbers-only alert it replaces took one line.
    lines = text_lines(shot, (alert.x + 70, alert.y + 8, alert.x + alert.width - 8, alert.y + alert.height - 48))
    check(lines >= 2, f"the alert tells the file and the reason in words ({lines} line(s) of text)")
    walk.key("Return")
    walk.wait_closed(alert, 30)
    walk.settle(1.0)
    check(not new_windows(walk, before), f"no second alert: {new_windows(walk, before)}")
    check(titled(walk, "^room\\.kf01$"), "the document keeps its file's name")
    check(open(path, "rb").read() == saved, "the document's file is as it was")
    check(not os.path.exists(walk.file("missing")), "no folder was made")
    walk.activate(room.window)
    walk.wait_screen("03-document-still-there", lambda s: room_state(s, walls) == ["wall"] * 4, 30,
                     "the room still drawn")
    walk.check_alive("after the failed save")


def damaged_file_one_alert(walk, path):
    damaged = walk.file("prefs-zero.kf01")
    with open(damaged, "wb") as f:
        f.write(damaged_settings(open(path, "rb").read()))
    walk.start(damaged)
    alert = walk.wait_for(lambda: next((w for w in walk.windows(untitled=True) if w.title not in PALETTES), None),
                          90, "an alert about the damaged file")
    walk.settle(3.0)
    shot = walk.shot("04-damaged-file")
    alerts = [w for w in walk.windows(untitled=True) if w.title not in PALETTES]
    check(len(alerts) == 1, f"exactly one alert, not {alerts}")
    check(shot.count(alert.rect, is_alert_red) > 40, "the one alert is the error that the file cannot be opened")
    walk.key("Return")
    walk.wait_closed(alert, 30)
    plan = walk.wait_window("^Plan", 60)
    walk.settle(2.0)
    walk.shot("05-after-the-alert")
    extra = [w for w in walk.windows(untitled=True) if w.title not in PALETTES and w.id != plan.id]
    check(not extra, f"no other alert follows: {extra}")
    walk.check_alive("after the damaged file")
    walk.key("ctrl+q")
    check(walk.wait_exit() == 0, "the program quits")


def body(walk):
    doc, tools, walls = start_with_room(walk)
    path = walk.file("room.kf01")
    doc.file_dialog("Save As...", path)
    room = DocumentWindow(walk, walk.wait_window("^room"))

    open_twice(walk, room, walls, path)
    save_into_missing_folder(walk, room, walls, path)
    walk.key("ctrl+q")
    check(walk.wait_exit() == 0, "the program quits without a question: nothing was changed")

    walk.start(path, path)
    walk.wait_window("^room", 90)
    walk.settle(3.0)
    walk.shot("06-named-twice")
    check(len(titled(walk, "^room")) == 1, f"a file named twice opens once: {titled(walk, '^room')}")
    walk.key("ctrl+q")
    check(walk.wait_exit() == 0, "the program quits")

    damaged_file_one_alert(walk, path)


if __name__ == "__main__":
    sys.exit(run("open_save_tell_the_truth", body))
