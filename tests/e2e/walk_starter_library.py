"""A new user furnishes a room with no library of their own: four walls drawn, an opening placed in
the north wall, a door frame from the starter library fitted into it with the frame tool, a second
opening left bare as a window, a table from the starter library chosen in the 3-D accessory palette
and placed in the room. The document is saved, the program quit and started again on it: the frame
and the table are back. A perspective camera placed inside the room, looking at the door, then
shows with hidden lines removed the walls, both openings and the table, the table's top hiding
a back leg."""

import math
import os
import sys

from kuvwalk import check, run
from kuvscreen import DocumentWindow, TOOL_BUTTONS, drawn_in, menu_rows, start_plan
import kuvroom as room

# The starter library's 3-D accessories in the order the palette lists them (after its "New..."
# item); the table is the one placed here.
STARTER_ACCESSORIES = ["Bed", "Cabinet", "Casement window", "Chair", "Double door", "Fixed window",
                       "Single door", "Sliding door", "Sliding window", "Stair flight", "Table"]


# The plan of a new document: 1 pixel is 5 cm, the model's origin in the middle of the view.
UNITS_PER_PIXEL = 5000
# Heights in model units (1 m = 100 000): the camera's eye and target, the walls, the bare
# opening's sill and head as the opening tool places them, the table's top and its legs.
EYE_HEIGHT = 168000
WALL_HEIGHT = 250000
SILL, HEAD = 80000, 200000
TABLE_TOP = 75000
# The opening's half width in plan pixels (1.40 m), the table's size (1.60 m by 0.80 m) and where
# its legs stand in from its corner, in plan pixels.
OPENING_HALF = 14
TABLE_SIZE = (32, 16)
LEG_INSET = 1.4


def click_tool(walk, tools, name):
    x, y = TOOL_BUTTONS[name]
    walk.click(tools.x + x + 16, tools.y + y + 16)


def around(point, half):
    x, y = point
    return (x - half, y - half, x + half, y + half)


def differing(a, b, rect):
    return a.count_differing(b, rect)


def body(walk):
    doc, tools = start_plan(walk)
    walls = room.room_walls(doc)

    click_tool(walk, tools, "wall")
    for wall in walls:
        for corner in wall:
            walk.click(*corner)
    walk.wait_screen("01-room", lambda s: all(room.walls_seen(s, walls)), what="four walls drawn")

    north = walls[0]
    door = ((north[0][0] + north[1][0]) // 2, north[0][1] + room.THICKNESS // 2)
    window = (north[0][0] + (north[1][0] - north[0][0]) // 5, door[1])
    bare = walk.shot("03-before-opening")
    click_tool(walk, tools, "opening")
    walk.click(*window)
    walk.wait_screen("04-window", lambda s: differing(s, bare, around(window, 20)) > 20,
                     what="a bare window opening in the north wall")
    walk.click(*door)
    opened = walk.wait_screen("04-opening", lambda s: differing(s, bare, around(door, 20)) > 20,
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

    look_inside(walk, doc, walls, door, window, centre)
    walk.check_alive("at the end")


def look_inside(walk, doc, walls, door, window, table):
    """A camera placed inside the room by its two clicks, the target in front of the door and the
    eye near the south wall; the hidden-line picture it gives is checked where the projection puts
    the walls, the openings and the table."""
    north_face = walls[0][2][1]
    south_face = walls[2][0][1]
    east_face, west_face = walls[1][0][0], walls[3][1][0]
    target = (door[0], north_face + 10)
    eye = (door[0], south_face - 20)
    left, top, right, bottom = doc.view_rect
    centre = ((left + right) / 2, (top + bottom) / 2)

    def seen(point):
        return perspective(centre, target, eye, point)

    doc.menu("View", "Perspective Camera")
    before = {w.id for w in walk.windows()}
    walk.click(*target)
    walk.move(eye[0] + 3, eye[1] + 3)
    walk.click(*eye)
    dialog = walk.wait_for(lambda: next((w for w in walk.windows() if w.id not in before), None), 30,
                           "the camera's dialog")
    walk.shot("11-camera-dialog")
    # OK takes the camera as placed and computes the picture with hidden lines removed.
    walk.key("Return")
    walk.wait_closed(dialog, 30)
    away = (right + 200, bottom + 100)
    walk.move(*away)

    width, depth = TABLE_SIZE
    # The back leg on the side away from the top's edge as the camera sees it.
    back_leg = [seen((table[0] + LEG_INSET, table[1] + LEG_INSET, TABLE_TOP - 12000))]
    wall_top = [seen((x, north_face, WALL_HEIGHT)) for x in spread(west_face, east_face)]
    wall_foot = [seen((x, north_face, 0)) for x in spread(west_face, east_face)]
    corners = [seen((x, north_face, z)) for x in (west_face, east_face) for z in (WALL_HEIGHT // 3, WALL_HEIGHT // 2)]
    hidden = walk.wait_screen("12-hidden-lines",
                              lambda s: inked_at(s, wall_top) == len(wall_top) and not inked_at(s, back_leg, reach=1),
                              timeout=90, what="the perspective with hidden lines removed, the table's top "
                                               "hiding the top of its back leg")
    for what, points in (("the north wall's top edge", wall_top), ("the north wall's foot", wall_foot),
                         ("the room's far corners", corners)):
        check(inked_at(hidden, points) == len(points),
              f"{what} drawn where the camera sees it ({inked_at(hidden, points)} of {len(points)} points, "
              f"see 12-hidden-lines.png)")
    for name, middle in (("door", door[0]), ("window", window[0])):
        outline = [seen((x, north_face, z)) for x in (middle - OPENING_HALF, middle + OPENING_HALF)
                   for z in (SILL + 30000, HEAD - 30000)]
        outline += [seen((middle + dx, north_face, z)) for dx in (-5, 0, 5) for z in (SILL, HEAD)]
        check(inked_at(hidden, outline) >= len(outline) - 1,
              f"the {name} opening's outline drawn in the north wall "
              f"({inked_at(hidden, outline)} of {len(outline)} points, see 12-hidden-lines.png)")
    top_front = [seen((table[0] + f * width, table[1] + depth, TABLE_TOP)) for f in (0.25, 0.5, 0.75)]
    top_back = [seen((table[0] + f * width, table[1], TABLE_TOP)) for f in (0.25, 0.5, 0.75)]
    front_legs = [seen((table[0] + x, table[1] + depth - LEG_INSET, z)) for x in (LEG_INSET, width - LEG_INSET)
                  for z in (20000, 40000)]
    for what, points in (("the table top's front edge", top_front), ("the table top's back edge", top_back),
                         ("the table's front legs", front_legs)):
        check(inked_at(hidden, points) == len(points),
              f"{what} drawn ({inked_at(hidden, points)} of {len(points)} points, see 12-hidden-lines.png)")

    # With all lines shown, the back leg comes through the top: it was hidden, not lost.
    doc.menu("View", "Show All Lines")
    walk.move(*away)
    walk.wait_screen("13-all-lines", lambda s: inked_at(s, back_leg, reach=1) == len(back_leg),
                     what="the table's back leg drawn through its top with all lines shown")


def spread(start, end, count=7):
    """Points along the middle third of the span from start to end."""
    third = (end - start) / 3
    return [start + third + third * k / (count - 1) for k in range(count)]


def perspective(centre, target, eye, point):
    """Where the camera placed by its two plan clicks (target and eye, at eye height) shows the
    model point (plan x, plan y in screen pixels, height in model units): the picture plane passes
    through the target, at the plan's scale, with the target in the middle of the view."""
    cx, cy = centre

    def model(p):
        return ((p[0] - cx) * UNITS_PER_PIXEL, (cy - p[1]) * UNITS_PER_PIXEL)

    tx, ty = model(target)
    ex, ey = model(eye)
    distance = math.hypot(tx - ex, ty - ey)
    nx, ny = (tx - ex) / distance, (ty - ey) / distance
    px, py = model(point)
    ratio = distance / ((px - ex) * nx + (py - ey) * ny)
    across = ((px - ex) * ratio + ex - tx) * ny - ((py - ey) * ratio + ey - ty) * nx
    up = (point[2] - EYE_HEIGHT) * ratio
    return (cx + across / UNITS_PER_PIXEL, cy - up / UNITS_PER_PIXEL)


def inked_at(shot, points, reach=3):
    """How many of the points have a dark pixel within reach of them."""
    found = 0
    for x, y in points:
        x, y = int(round(x)), int(round(y))
        if shot.count_dark((x - reach, y - reach, x + reach + 1, y + reach + 1), 120) > 0:
            found += 1
    return found


def find_library_popup(palette):
    """The library pop-up of the accessory palette, below its picture buttons and settings."""
    return (palette.x + 90, palette.y + 198)


if __name__ == "__main__":
    sys.exit(run("starter_library", body))
