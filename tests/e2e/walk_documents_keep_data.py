"""A person's document is never lost or hidden by what happens to its file.

A room saved in one folder is opened again through a symbolic link kept in another folder, changed
and saved: the link stays a link, and the file it names takes the change and keeps its
permissions. The file is then cut short behind the program's back; the first window, with a wall
just deleted, is reverted: the program asks first, then says why it cannot, and the window keeps
the three walls it showed, unsaved change included. Last, a copy of the room whose first two records are of a kind
this version does not know opens with one message, and saving it writes those records back byte
for byte."""

import os
import stat
import struct
import sys

from kuvwalk import check, run
from kuvroom import room_state, start_with_room, wall_middle
from kuvscreen import TOOL_BUTTONS, DocumentWindow

WALLS = ["wall"] * 4


def word(data, at):
    return struct.unpack_from("<I", data, at)[0]


def first_record(data):
    """Where the first element record starts: after the 32-byte header, the chunks before the
    element chunk, and that chunk's tag, length and count."""
    at = 32
    while at + 8 <= len(data):
        if data[at:at + 4] == b"ATAD":
            return at + 12
        at += 8 + word(data, at + 4)
    return 0


def is_alert(window):
    """Messages and questions come untitled or under the program's name."""
    return window.title in ("", "KuV")


def body(walk):
    doc, tools, walls = start_with_room(walk)

    def new_windows(before):
        return [w for w in walk.windows(untitled=True) if w.id not in before]

    def alerts_after(action, what):
        """Runs action and answers every untitled window it brings up; returns how many came."""
        before = {w.id for w in walk.windows(untitled=True)}
        action()
        seen = []
        alert = walk.wait_for(lambda: next((w for w in new_windows(before) if is_alert(w)), None), 30, what)
        while alert is not None:
            seen.append(alert.id)
            walk.shot(f"{what.replace(' ', '-')}-{len(seen)}")
            walk.activate(alert)
            walk.key("Return")
            walk.wait_closed(alert, 30)
            walk.settle(1.5)
            alert = next((w for w in new_windows(before) if is_alert(w) and w.id not in seen), None)
        return len(seen)

    # The room, saved in a folder of its own.
    real = walk.file("drawings/room.kf01")
    os.makedirs(os.path.dirname(real), exist_ok=True)
    doc.file_dialog("Save As...", real)
    walk.wait_for(lambda: os.path.exists(real), 30, "the saved room")
    walk.wait_window("^room")
    os.chmod(real, 0o640)
    saved = open(real, "rb").read()
    # The first window moves on to a working copy: the room's own file, opened through the link
    # below, would otherwise only bring this window forward.
    work = walk.file("drawings/room-work.kf01")
    doc.file_dialog("Save As...", work)
    walk.wait_window("^room-work")

    # Opened again through a link in another folder, emptied and saved.
    link = walk.file("shortcuts/room-link.kf01")
    os.makedirs(os.path.dirname(link), exist_ok=True)
    os.symlink(os.path.relpath(real, os.path.dirname(link)), link)
    doc.file_dialog("Open...", link)
    linked = DocumentWindow(walk, walk.wait_window("^room-link"))
    linked.menu("Edit", "Select All")
    linked.menu("Edit", "Delete")
    linked.menu("File", "Save")
    walk.wait_for(lambda: os.path.getsize(real) < len(saved), 30, "the save through the link to reach the room's file")
    check(os.path.islink(link), "the link is still a link after the save")
    check(os.path.samefile(link, real), "the link still names the room's file")
    check(stat.S_IMODE(os.stat(real).st_mode) == 0o640, "the room's file keeps its permissions")
    check(not [f for f in os.listdir(os.path.dirname(link)) if f != "room-link.kf01"],
          "the save leaves nothing beside the link")
    linked.menu("File", "Close")
    walk.wait_closed(linked.window, 30)

    # The file cut short behind the program's back; a wall of the first window deleted; Revert.
    cut = saved[: len(saved) // 2]
    with open(work, "wb") as out:
        out.write(cut)
    walk.activate(doc.window)
    x, y = TOOL_BUTTONS["select"]
    walk.click(tools.x + x + 16, tools.y + y + 16)
    walk.click(*wall_middle(walls[0]))
    walk.key("Delete")
    changed = ["", "wall", "wall", "wall"]
    walk.wait_screen("wall-deleted", lambda s: room_state(s, walls) == changed, timeout=20,
                     what="the north wall deleted")
    told = alerts_after(lambda: doc.menu("File", "Revert"), "revert refused")
    check(told == 2, f"Revert asks before it throws the changes away, then says once why it cannot of a file "
                     f"cut short: two windows, not {told}")
    walk.wait_screen("after-revert", lambda s: room_state(s, walls) == changed, timeout=20,
                     what="the window keeping its three walls after the refused revert")
    check(open(work, "rb").read() == cut, "the refused revert writes nothing to the file")
    walk.check_alive("after the refused revert")

    # Records of a kind this version does not know: one message, and saved back as they were.
    data = bytearray(saved)
    first = first_record(data)
    check(first != 0, "the saved room has an element chunk")
    second = first + 8 + word(data, first + 4)
    end = second + 8 + word(data, second + 4)
    for at in (first, second):
        struct.pack_into("<I", data, at, 0x7E57)
    newer = walk.file("drawings/newer.kf01")
    with open(newer, "wb") as out:
        out.write(data)
    told = alerts_after(lambda: doc.file_dialog("Open...", newer), "unread records")
    check(told == 1, f"opening a file with two unreadable records tells once, not {told} times")
    opened = DocumentWindow(walk, walk.wait_window("^newer"))
    again = walk.file("drawings/newer-saved.kf01")
    opened.file_dialog("Save As...", again)
    walk.wait_for(lambda: os.path.exists(again), 30, "the copy of the file with unread records")
    written = open(again, "rb").read()
    check(bytes(data[first:end]) in written, "the unread records are written back byte for byte")
    walk.check_alive("after saving the unread records back")


if __name__ == "__main__":
    sys.exit(run("documents_keep_data", body))
