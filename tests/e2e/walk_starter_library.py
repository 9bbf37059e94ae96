"""A new user furnishes a room with no library of their own: four walls drawn, an opening placed in
the north wall, a door frame from the starter library fitted into it with the frame tool, a table
from the starter library chosen in the 3-D accessory palette and placed in the room. The document is
saved, the program quit and started again on it: the frame and the table are back."""

import os
import sys

from kuvwalk import check, run
from kuvscreen import DocumentWindow, TOOL_BUTTONS, drawn_in, menu_rows
import kuvroom as room

# The starter library's 3-D accessories in the order the palette lists them (after its "New..."
# item); the table is the one placed here.
STARTER_ACCESSORIES = ["Bed", "Cabinet", "Casement window", "Chair", "Double door", "Fixed window",
                       "Single door", "Sliding door", "Sliding window", "Stair flight", "Table"]


def click_tool(walk, tools, name):
    x, y = TOOL_BUTTONS[name]
    walk.click(tools.x + x + 16, tools.y + y + 16)


def around(point, half):
    x, y = point
    return (x - half, y - half, x + half, y + half)


def differing(a, b, rect):
    return a.count_differing(b, rect)


def body(walk):
    walk.start()
    doc = DocumentWindow(walk, walk.wait_window("^Plan"))
    tools = walk.wait_window("^Tools$")
    walls = room.room_walls(doc)

    click_tool(walk, tools, "wall")
    for wall in walls:
        for corner in wall:
            walk.click(*corner)
    walk.wait_screen("01-room", lambda s: all(room.walls_seen(s, walls)), what="four walls drawn")

    north = walls[0]
    door = ((north[0][0] + north[1][0]) // 2, north[0][1] + room.THICKNESS // 2)
    bare = walk.shot("03-before-opening")
    click_tool(walk, tools, "opening")
    walk.click(*door)
    opened = walk.wait_screen("04-opening", lambda s: differing(s, bare, around(door, 40)) > 20,
                              what="an opening in the north wall")

    # No frame library was ever chosen: the frame tool takes the starter library's door frame.
    click_tool(walk, tools, "frame")
    walk.move(door[0] + 3, door[1] + 3)
    walk.click(*door)
    walk.wait_screen("05-frame", lambda s: differing(s, opened, around(door, 40)) > 20,
                     what="the door frame fitted into the opening")
    check(walk.find_window("^Door and window frames$") is None,
          "the frame tool works without asking for a library first")

    # The accessory palette lists the starter library by name; the table is chosen from it.
    x, y = TOOL_BUTTONS["accessory"]
    walk.dclick(tools.x + x + 16, tools.y + y + 16)
    palette = walk.wait_window("^3-D accessories$")
    known = set(p[0] for p in walk.popups())
    walk.shot("06-palette")
    popup_button = find_library_popup(palette)
    walk.click(*popup_button)
    menu = walk.wait_for(lambda: next((p for p in walk.popups() if p[0] not in known and p[4] > 100), None),
                      20.0, "the library pop-up to open")
    rows = []
    for _ in range(10):
        walk.settle(0.3)
        rows = menu_rows(walk.shot("07-library-list"), menu[1:])
        if len(rows) >= len(STARTER_ACCESSORIES) + 1:
            break
    check(len(rows) == len(STARTER_ACCESSORIES) + 1,
          f"the library pop-up lists New... and the {len(STARTER_ACCESSORIES)} starter accessories, "
          f"not {len(rows)} rows (see 07-library-list.png)")
    table = rows[1 + STARTER_ACCESSORIES.index("Table")]
    walk.click(table.left + 12, table.middle)
    walk.settle(1)

    centre = doc.view_point(0.45, 0.55)
    empty = walk.shot("08-before-table")
    click_tool(walk, tools, "accessory")
    walk.click(*centre)
    walk.wait_screen("09-table", lambda s: differing(s, empty, around(centre, 60)) > 40,
                     what="the table placed in the room")

    # The palette opened over the document window's menu bar: it is closed by its close box.
    walk.click(palette.x + palette.width - 10, palette.y - 10)
    walk.wait_no_window("^3-D accessories$")
    doc.menu("File", "Save As...")
    dialog = walk.wait_window("^Save")
    saved = walk.file("furnished.kf01")
    walk.type(saved)
    walk.key("Return")
    walk.wait_no_window(f"^{dialog.title}$")
    walk.wait_for(lambda: os.path.exists(saved) and os.path.getsize(saved) > 0, 30, "the saved file")
    walk.key("ctrl+q")
    check(walk.wait_exit() == 0, "the program quits cleanly")

    walk.start(saved)
    doc = DocumentWindow(walk, walk.wait_window("furnished|^Plan"))
    tools = walk.wait_window("^Tools$")
    reopened = walk.wait_screen("10-reopened", lambda s: all(room.walls_seen(s, walls)),
                                what="the room back after reopening")
    # Compared with the plan before each was placed (the pointer's feedback is no longer there).
    check(differing(reopened, bare, around(door, 40)) > 20, "the opening and its door frame are back")
    check(differing(reopened, empty, around(centre, 60)) > 40, "the table is back in the room")
    check(drawn_in(reopened, around(centre, 40), least=40), "the table is drawn")

    walk.check_alive("at the end")


def find_library_popup(palette):
    """The library pop-up of the accessory palette, below its picture buttons and settings."""
    return (palette.x + 90, palette.y + 166)


if __name__ == "__main__":
    sys.exit(run("starter_library", body))
