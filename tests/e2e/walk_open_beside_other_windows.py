"""File > Open while a document shows two view windows and the settings window is open: the program
reads the file and stays alive, the opened document shows its walls in a window of its own, the
windows that were open before are still there, and the settings window comes back with its document. A room is saved as room.kf01 and then as copy.kf01,
so that the document in front is on the copy and room.kf01 is free to be opened beside it."""

import os
import sys

from kuvwalk import check, run
from kuvroom import parked, second_view_aside, start_with_room
from kuvscreen import DocumentWindow, is_wall

# Fewer wall pixels than one wall of the room leaves on screen at the scale it was saved at.
WALL_PIXELS = 150


def saved_as(walk, doc, name):
    path = walk.file(name)
    walk.activate(doc.window)
    doc.file_dialog("Save As...", path)
    walk.wait_for(lambda: os.path.exists(path) and os.path.getsize(path) > 0, 30, f"{name} saved")
    return path


def body(walk):
    doc, _, _ = start_with_room(walk)
    room_file = saved_as(walk, doc, "room.kf01")
    saved_as(walk, doc, "copy.kf01")
    walk.wait_window("^copy", 30)
    second = second_view_aside(walk, doc)

    before = {w.id for w in walk.windows()}
    walk.activate(doc.window)
    doc.menu("Settings", "Grid...")
    settings = walk.wait_for(lambda: next((w for w in walk.windows() if w.id not in before), None), 30,
                             "Settings > Grid... to open the settings window")
    # The settings window stays above the documents: moved below the first window's menu bar, as a
    # person would drag it, so that File > Open can be reached.
    walk._xdotool("windowmove", settings.id, "300", "400")
    walk.wait_for(lambda: (lambda w: w if w and w.y >= 390 else None)(walk.find_window_by_id(settings.id)), 20,
                  "the settings window moved down")
    walk.shot("01-two-views-and-settings")

    walk.activate(doc.window)
    doc.file_dialog("Open...", room_file)
    opened = DocumentWindow(walk, walk.wait_window("^room", 60))
    walk.check_alive("after File > Open")
    parked(walk)
    walk.wait_screen("02-room-opened", lambda s: s.count(opened.view_rect, is_wall) > 4 * WALL_PIXELS,
                     60, "the opened room's walls in its window")
    titles = {w.id for w in walk.windows()}
    for window, what in ((doc.window, "the copy's first view"), (second, "the copy's second view")):
        check(window.id in titles, f"{what} is still open after File > Open")
    # The settings window belongs to the copy: it stands aside while another document is in front
    # and comes back with its document.
    walk.activate(doc.window)
    walk.wait_for(lambda: walk.find_window_by_id(settings.id), 30,
                  "the copy's settings window back when the copy comes to the front")
    walk.shot("03-copy-in-front-again")
    walk.check_no_sanitizer_report("after File > Open beside two views and the settings window")
    walk.check_alive("at the end")


if __name__ == "__main__":
    sys.exit(run("open_beside_other_windows", body))
