"""Undo across two windows of one document takes back the changes newest first, whichever window
they were made in, and never what the file held when it was opened. A room with a window and a door
in its north wall is saved and opened again; Viewpoints > New View Window sets a second window
beside the first. Texts are placed through the second window, walls drawn in the first, one after
the other, and everything is selected through the second window; Ctrl+Z pressed many times in the
second window, then in the first, takes back the last four changes, newest first, whichever window
they were made in: the first text and the first wall are left, the room, its window and its door stay
as the file held them, in both windows, and the second window shows the same selection as the first."""

import sys

from kuvwalk import check, run
from kuvroom import THICKNESS, parked, room_walls, save_and_reopen, second_view_aside, walls_seen
from kuvscreen import (TOOL_BUTTONS, DocumentWindow, open_tool_palette, place_with_tool, start_plan,
                       type_palette_text)
import kuvroom as room

FOLLOW = 30


def is_element(rgb):
    """Any element's pixel on the white view: a wall's green, a text's black, a selection's red."""
    return min(rgb) < 180


def is_selected(rgb):
    r, g, b = rgb
    return r > 140 and g < 60 and b < 60


def elements(shot, doc):
    """The element pixels of a view, placed from its top left corner; a cross-hair that stayed in a
    window the pointer left (lines across the whole view) is no element."""
    left, top, right, bottom = doc.view_rect
    found = {(x - left, y - top) for x, y, rgb in shot.region(doc.view_rect) if is_element(rgb)}
    columns, rows = {}, {}
    for x, y in found:
        columns[x] = columns.get(x, 0) + 1
        rows[y] = rows.get(y, 0) + 1
    across = {x for x, n in columns.items() if n > 0.8 * (bottom - top)}
    down = {y for y, n in rows.items() if n > 0.8 * (right - left)}
    return {(x, y) for x, y in found if x not in across and y not in down}


def same(a, b):
    return len(a ^ b) <= 0.03 * max(len(a), len(b), 1)


def body(walk):
    doc, tools = start_plan(walk)
    walls = room.draw_room(walk, doc, tools)
    walk.key("Escape")
    north = walls[0]
    left, top = north[0]
    right = north[1][0]
    y = top + THICKNESS // 2
    open_tool_palette(walk, tools, "opening", "Openings")
    for fx in (0.3, 0.7):
        point = (left + int((right - left) * fx), y)
        walk.move(*point)
        walk.click(*point)
    walk.key("Escape")
    doc = save_and_reopen(walk, doc, "room.kf01")
    tools = walk.wait_window("^Tools$")
    second = DocumentWindow(walk, second_view_aside(walk, doc, FOLLOW))
    parked(walk)
    opened = walk.wait_screen("01-opened-two-views", lambda s: all(walls_seen(s, room_walls(doc)))
                              and same(elements(s, doc), elements(s, second)), FOLLOW, "the room in both windows")
    file_first = elements(opened, doc)
    file_second = elements(opened, second)

    texts = open_tool_palette(walk, tools, "text", "Texts", place=(1000, 60))
    type_palette_text(walk, texts, "Hall")
    after_two = None
    for i in range(3):
        walk.activate(second.window)
        place_with_tool(walk, tools, "text", second.view_point(0.35, 0.35 + 0.1 * i))
        walk.activate(doc.window)
        x, yy = TOOL_BUTTONS["wall"]
        walk.click(tools.x + x + 16, tools.y + yy + 16)
        fy = 0.4 + 0.1 * i
        for corner in ((0.5, fy), (0.65, fy), (0.65, fy + 0.03), (0.5, fy + 0.03)):
            walk.click(*doc.view_point(*corner))
        walk.key("Escape")
        if i == 0:
            parked(walk)
            after_two = walk.wait_screen("02-first-text-and-wall", lambda s: len(elements(s, doc)) > len(file_first)
                                         and same(elements(s, doc), elements(s, second)), FOLLOW,
                                         "the first text and wall in both windows")
    parked(walk)
    changed = walk.wait_screen("03-texts-and-walls", lambda s: len(elements(s, doc)) > len(file_first) * 1.1
                               and same(elements(s, doc), elements(s, second)), FOLLOW,
                               "the texts and walls in both windows")

    # Everything selected through the second window, then Ctrl+Z there and in the first.
    walk.activate(second.window)
    walk.move(*second.view_point(0.9, 0.9))
    walk.key("ctrl+a")
    for _ in range(8):
        walk.key("ctrl+z")
    walk.activate(doc.window)
    walk.move(*doc.view_point(0.9, 0.9))
    for _ in range(8):
        walk.key("ctrl+z")
    parked(walk)
    shot = walk.wait_screen("04-undone", lambda s: same(elements(s, doc), elements(s, second))
                            and s.count_differing(changed, doc.view_rect) > 50, FOLLOW,
                            "both windows to show the undone model")
    first_now = elements(shot, doc)
    walk.note(f"file {len(file_first)} px, changed {len(elements(changed, doc))} px, undone {len(first_now)} px")
    check(len(file_first - first_now) <= 0.03 * len(file_first),
          f"undo took away what the file held: {len(file_first - first_now)} of its pixels are gone in the first window")
    check(len(file_second - elements(shot, second)) <= 0.03 * len(file_second),
          "undo took away what the file held in the second window")
    check(same(first_now, elements(after_two, doc)),
          "the four undo steps took back the last four changes, newest first across both windows: the first "
          "text and the first wall are left")
    check(abs(shot.count(second.view_rect, is_selected) - shot.count(doc.view_rect, is_selected)) < 30,
          "the second window shows the same selection as the first after the undos, none left over")
    walk.check_alive("after the undos")


if __name__ == "__main__":
    sys.exit(run("undo_across_views", body))
