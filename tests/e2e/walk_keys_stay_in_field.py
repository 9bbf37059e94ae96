"""Keys go to the field that shows the text cursor, on a room of four walls saved to a file.

In the document lists' Layers page the person types 2 into the Filter field, presses Return, then
types l, Ctrl+A and BackSpace: the field takes them all (it ends empty), the L snap of the
coordinate palette stays as it was, and no wall is selected or deleted. In the Grid settings -5
typed into Step X is refused once Tab leaves the field; after the alert, a click back into Step X
and the digit 0 edit the field, and the window stays on its Grid page. In the Openings palette a
width typed into the Width field and Return give the keyboard back to the drawing: the field shows
its focus frame no more, and Ctrl+A then selects the walls, not the field's text. Saved again, the
file holds as many elements as before."""

import os
import struct
import sys

from kuvwalk import check, run
from kuvroom import room_state, start_with_room
from kuvscreen import fingerprint, fingerprints_differ, open_tool_palette

# Places inside the settings windows, from the top left of their inside.
LAYERS_PAGE = (107, 59)
FILTER_FIELD = (358, 460, 462, 476)
STEP_X_FIELD = (358, 160, 462, 176)
PAGE_NAME = (8, 4, 200, 24)
# The Openings palette's Width field, from the top left of the palette's inside.
WIDTH_FIELD = (100, 44, 186, 68)


def element_count(path):
    """The number of element records in a saved document: the count after the element chunk's tag
    and length, the chunks before it skipped from the 32-byte header on."""
    with open(path, "rb") as f:
        data = f.read()
    at = 32
    while at + 12 <= len(data):
        if data[at:at + 4] == b"ATAD":
            return struct.unpack_from("<I", data, at + 8)[0]
        at += 8 + struct.unpack_from("<I", data, at + 4)[0]
    return None


def inside(window, rect):
    left, top, right, bottom = rect
    return (window.x + left, window.y + top, window.x + right, window.y + bottom)


def text_span(shot, rect):
    """The width of the dark letters in a field's inside rect, in pixels (0 for an empty field)."""
    left, top, right, bottom = rect
    columns = [x for x in range(left + 3, right - 3) if shot.count((x, top + 3, x + 1, bottom - 3), lambda p: max(p) < 110) > 0]
    return columns[-1] - columns[0] + 1 if columns else 0


def is_focus_frame(rgb):
    """The blue the toolkit draws round the field that has the keyboard."""
    r, g, b = rgb
    return b > 150 and b > r + 60 and g > r + 30


def focus_frame(shot, rect):
    return shot.count(rect, is_focus_frame)


def new_window(walk, before, what):
    return walk.wait_for(lambda: next((w for w in walk.windows() if w.id not in before), None), 30, what)


def body(walk):
    doc, tools, walls = start_with_room(walk)
    coordinates = walk.wait_window("^Coordinates$")
    snaps = (coordinates.x, coordinates.y + 4, coordinates.x + coordinates.width, coordinates.y + 20)
    saved = walk.file("room.kf01")
    doc.file_dialog("Save As...", saved)
    walk.wait_for(lambda: os.path.exists(saved) and element_count(saved), 30, "the room saved")
    elements = element_count(saved)
    walk.note(f"elements saved: {elements}")
    park = (1590, 990)
    walk.move(*park)
    room = walk.wait_screen("00-room", lambda s: room_state(s, walls) == ["wall"] * 4, what="the room's four walls")

    # The Filter field of the Layers page keeps every key after Return.
    before = {w.id for w in walk.windows()}
    doc.menu("Settings", "Drawings...")
    lists = new_window(walk, before, "Settings > Drawings... to open the document lists")
    walk.click(lists.x + LAYERS_PAGE[0], lists.y + LAYERS_PAGE[1])
    field = inside(lists, FILTER_FIELD)
    page = walk.wait_screen("01-layers-page", lambda s: s.count(field, lambda p: min(p) > 240) > 500,
                            what="the Layers page with its Filter field")
    # The snap buttons the lists window leaves in sight, the L snap's among them.
    snaps = (max(snaps[0], lists.x + lists.width + 4), snaps[1], snaps[2], snaps[3])
    walk.click((field[0] + field[2]) // 2, (field[1] + field[3]) // 2)
    walk.type("2")
    walk.key("Return")
    typed = walk.wait_screen("02-filter-2", lambda s: text_span(s, field) > 3, what="the 2 typed into the Filter field")
    walk.type("l")
    walk.wait_screen("03-filter-2l", lambda s: text_span(s, field) > text_span(typed, field) + 2,
                     what="the l typed after Return to join the 2 in the Filter field")
    walk.key("ctrl+a")
    walk.key("BackSpace")
    emptied = walk.wait_screen("04-filter-emptied", lambda s: text_span(s, field) == 0,
                               what="Ctrl+A and BackSpace to empty the Filter field")
    check(emptied.count_differing(page, snaps) == 0,
          "the l typed into the Filter field left the snaps alone (see 04-filter-emptied.png)")
    walk.close_window(lists)
    walk.move(*park)
    shot = walk.wait_screen("05-room-kept", lambda s: room_state(s, walls) != [""] * 4, 20,
                            what="the room shown again once the lists closed")
    check(room_state(shot, walls) == ["wall"] * 4,
          f"Ctrl+A and BackSpace typed in the Filter field left every wall, unselected: {room_state(shot, walls)} "
          "(see 05-room-kept.png)")

    # Step X of the Grid settings, after its refusal, takes the 0 typed into it.
    before = {w.id for w in walk.windows()}
    doc.menu("Settings", "Grid...")
    grid = new_window(walk, before, "Settings > Grid... to open the document settings")
    field = inside(grid, STEP_X_FIELD)
    page = inside(grid, PAGE_NAME)
    walk.settle(1.0)
    walk.click((field[0] + field[2]) // 2, (field[1] + field[3]) // 2)
    walk.key("ctrl+a")
    walk.key("minus")
    walk.type("5")
    alerts = {w.id for w in walk.windows(untitled=True)}
    walk.key("Tab")
    alert = walk.wait_for(lambda: next((w for w in walk.windows(untitled=True) if w.id not in alerts), None), 30,
                          "the alert that says why -5 was refused")
    walk.shot("06-refused")
    walk.key("Return")
    walk.wait_closed(alert, 30)
    restored = walk.wait_screen("07-restored", lambda s: text_span(s, field) > 12, what="Step X to show its value again")
    walk.click(field[2] - 8, (field[1] + field[3]) // 2)
    walk.type("0")
    shot = walk.wait_screen("08-step-x-typed", lambda s: text_span(s, field) > text_span(restored, field) + 3
                            or fingerprints_differ(fingerprint(s, page), fingerprint(restored, page)),
                            what="the 0 typed into Step X")
    check(not fingerprints_differ(fingerprint(shot, page), fingerprint(restored, page)),
          "the 0 typed into Step X left the settings window on its Grid page (see 08-step-x-typed.png)")
    check(text_span(shot, field) > text_span(restored, field) + 3, "the 0 went into Step X (see 08-step-x-typed.png)")
    walk.key("ctrl+a")
    walk.type("100")
    walk.key("Tab")
    walk.close_window(grid)

    # Return in a tool palette's field gives the keyboard to the drawing, and the field shows it.
    palette = open_tool_palette(walk, tools, "opening", "Openings", place=(1050, 600))
    field = inside(palette, WIDTH_FIELD)
    walk.click((field[0] + field[2]) // 2, (field[1] + field[3]) // 2)
    walk.key("ctrl+a")
    walk.type("90")
    walk.move(*park)
    editing = walk.wait_screen("09-width-typed", lambda s: 3 < text_span(s, field) < 20 and focus_frame(s, field) > 20,
                               what="90 typed into the Width field, its focus frame round it")
    walk.key("Return")
    walk.move(*park)
    back = walk.wait_screen("10-width-returned", lambda s: focus_frame(s, field) < 5, 20,
                            what="Return to take the focus frame off the Width field")
    check(text_span(back, field) >= text_span(editing, field),
          "the Width field keeps the 90 typed, as the value it stored (see 10-width-returned.png)")
    walk.key("ctrl+a")
    walk.move(*park)
    selected = walk.wait_screen("11-drawing-selected", lambda s: room_state(s, walls) == ["selected"] * 4,
                                what="Ctrl+A after Return to select the walls, where the keys now visibly go")
    check(text_span(selected, field) == text_span(back, field), "Ctrl+A left the Width field's text alone")
    walk.key("ctrl+shift+a")
    walk.wait_screen("12-deselected", lambda s: room_state(s, walls) == ["wall"] * 4, what="the walls deselected")

    again = walk.file("room-again.kf01")
    doc.file_dialog("Save As...", again)
    walk.wait_for(lambda: os.path.exists(again) and element_count(again), 30, "the room saved again")
    check(element_count(again) == elements,
          f"the file saved at the end holds {element_count(again)} elements, as many as at the start ({elements})")
    walk.check_alive("at the end")


if __name__ == "__main__":
    sys.exit(run("keys_stay_in_field", body))
