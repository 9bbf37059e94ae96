"""A file whose elements cannot be read is never saved over. A room is saved; in a copy the tag in
front of its elements is damaged ('DATA' read as 'DATB'). Opened, the program says plainly that no
element could be read, and the plan is empty. After one edit, File > Save asks for a new name
instead of writing the edit over the file, and cancelled the file is as it was. Saved under a new
name, the damaged chunk goes into the new file byte for byte, walls and all."""

import struct
import sys

from kuvwalk import check, run
from kuvroom import room_state, room_walls, start_with_room
from kuvscreen import TOOL_BUTTONS, DocumentWindow, extent, is_wall

PALETTES = ("Tools", "Coordinates", "Working plane")


def chunks(data):
    """The chunks after the 32-byte header: (tag as written on disk, offset, whole length)."""
    found, at = [], 32
    while at + 8 <= len(data):
        length = struct.unpack_from("<I", data, at + 4)[0]
        found.append((bytes(data[at:at + 4]), at, 8 + length))
        at += 8 + length
    return found


def chunk(data, tag):
    """The whole chunk of that tag (as written on disk, reversed), or None."""
    return next((bytes(data[at:at + n]) for t, at, n in chunks(data) if t == tag), None)


def is_alert(window):
    """Messages come untitled or under the program's name."""
    return window.title in ("", "KuV")


def is_text(rgb):
    return max(rgb) < 100


def answer_alerts(walk, before, what):
    """Answers every message that comes up, one by one; answers their screenshots."""
    seen, shots = [], []
    alert = walk.wait_for(lambda: next((w for w in walk.windows(untitled=True)
                                        if w.id not in before and is_alert(w)), None), 90, what)
    while alert is not None:
        seen.append(alert.id)
        walk.settle(1.0)
        shots.append((walk.shot(f"{len(seen):02d}-message"), alert))
        # Its OK button, bottom right.
        walk.click(alert.x + alert.width - 60, alert.y + alert.height - 27)
        walk.wait_closed(alert, 30)
        walk.settle(1.5)
        alert = next((w for w in walk.windows(untitled=True)
                      if w.id not in before and w.id not in seen and is_alert(w)), None)
    return shots


def body(walk):
    doc, _, _ = start_with_room(walk)
    path = walk.file("room.kf01")
    doc.file_dialog("Save As...", path)
    walk.wait_window("^room")
    walk.key("ctrl+q")
    check(walk.wait_exit() == 0, "the program quits after the save")

    saved = open(path, "rb").read()
    elements = chunk(saved, b"ATAD")
    check(elements is not None and len(elements) > 100, "the saved room has its element chunk")
    damaged = bytearray(saved)
    at = next(at for t, at, _ in chunks(saved) if t == b"ATAD")
    damaged[at:at + 4] = b"BTAD"
    damaged = bytes(damaged)
    damaged_path = walk.file("damaged.kf01")
    with open(damaged_path, "wb") as out:
        out.write(damaged)

    # Opened: a plain message, then the plan without a wall.
    walk.start(damaged_path)
    told = answer_alerts(walk, set(), "a message that the elements could not be read")
    check(told, "the open says something")
    first, alert = told[0]
    # The message above the OK button: a sentence of several lines, not a code.
    text = extent(first, (alert.x + 8, alert.y + 8, alert.x + alert.width - 8, alert.y + alert.height - 48), is_text)
    check(text is not None and text[3] - text[1] >= 30,
          f"the first message tells in words what was lost (text box {text})")
    window = DocumentWindow(walk, walk.wait_window("^damaged"))
    tools = walk.wait_window("^Tools$")
    walk.wait_screen("03-opened-empty", lambda s: s.count(window.view_rect, is_wall) == 0, 30,
                     "the plan without the walls that could not be read")

    # One edit: a north wall drawn in this window.
    walls = room_walls(window)
    x, y = TOOL_BUTTONS["wall"]
    walk.click(tools.x + x + 16, tools.y + y + 16)
    for corner in walls[0]:
        walk.click(*corner)
    walk.wait_screen("04-one-wall", lambda s: room_state(s, walls) == ["wall", "", "", ""], 30,
                     "the one wall drawn")
    walk.key("Escape")

    # Save asks for a name; cancelled, nothing is written.
    window.file_dialog("Save", None, shot="05-save-asks-for-a-name")
    walk.settle(1.0)
    check(open(damaged_path, "rb").read() == damaged, "Save wrote nothing over the damaged file")
    check(walk.find_window("^damaged") is not None, "the document stays open")
    walk.check_alive("after the cancelled save")

    # Saved under a new name: the damaged chunk goes along, byte for byte.
    recovered = walk.file("recovered.kf01")
    window.file_dialog("Save As...", recovered)
    walk.wait_window("^recovered")
    written = open(recovered, "rb").read()
    check(chunk(written, b"BTAD") == bytes(damaged[at:at + len(elements)]),
          "the damaged chunk, with the room's walls in it, is in the new file as it was")
    new_elements = chunk(written, b"ATAD")
    check(new_elements is not None and struct.unpack_from("<I", new_elements, 8)[0] >= 1,
          "the new file holds the wall drawn since")
    check(open(damaged_path, "rb").read() == damaged, "the damaged file is still as it was")
    walk.shot("06-saved-as")
    walk.key("ctrl+q")
    check(walk.wait_exit() == 0, "the program quits: everything was saved")


if __name__ == "__main__":
    sys.exit(run("damaged_file_kept", body))
