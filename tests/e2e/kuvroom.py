"""The room most walks start from: four walls drawn with the wall tool in the middle of the view,
and the questions walks ask about it on screen."""

import os

from kuvscreen import DocumentWindow, TOOL_BUTTONS, drawn_in, extent, is_ink, is_wall, open_tool_palette, start_plan
from kuvwalk import check

THICKNESS = 12


def room_walls(doc):
    """The four walls of a room in the middle of the view, each as the four corners of its
    outline in screen pixels: north, east, south, west."""
    left, top = doc.view_point(0.3, 0.25)
    right, bottom = doc.view_point(0.7, 0.75)
    t = THICKNESS
    return [
        [(left, top), (right, top), (right, top + t), (left, top + t)],
        [(right - t, top + t), (right, top + t), (right, bottom - t), (right - t, bottom - t)],
        [(left, bottom - t), (right, bottom - t), (right, bottom), (left, bottom)],
        [(left, top + t), (left + t, top + t), (left + t, bottom - t), (left, bottom - t)],
    ]


def band(corners):
    """The middle third of a wall's outline along its length: the other walls' lines stay out."""
    xs = [x for x, _ in corners]
    ys = [y for _, y in corners]
    left, top, right, bottom = min(xs), min(ys), max(xs) + 1, max(ys) + 1
    if right - left > bottom - top:
        third = (right - left) // 3
        return (left + third, top, right - third, bottom)
    third = (bottom - top) // 3
    return (left, top + third, right, bottom - third)


def walls_seen(shot, walls, predicate=is_wall):
    return [drawn_in(shot, band(w), predicate=predicate) for w in walls]


def draw_room(walk, doc, tools):
    """Picks the wall tool from the tool palette and draws the room's four walls by their corners;
    answers the walls once all four are on screen."""
    walls = room_walls(doc)
    x, y = TOOL_BUTTONS["wall"]
    walk.click(tools.x + x + 16, tools.y + y + 16)
    for wall in walls:
        for corner in wall:
            walk.click(*corner)
    walk.wait_screen("room-drawn", lambda s: all(walls_seen(s, walls)), what="four walls drawn")
    return walls


def start_with_room(walk):
    """Starts the program, draws the room in its first document and leaves the wall tool with
    Escape; answers the document window, the tool palette and the walls."""
    doc, tools = start_plan(walk)
    walls = draw_room(walk, doc, tools)
    walk.key("Escape")
    return doc, tools, walls


def is_selected(rgb):
    """A pixel of a selected element: the selection's red."""
    r, g, b = rgb
    return r > 140 and g < 60 and b < 60


def room_state(shot, walls):
    """Each wall as the plan shows it: 'wall' (green), 'selected' (red), or '' (not drawn)."""
    states = []
    for green, red in zip(walls_seen(shot, walls), walls_seen(shot, walls, is_selected)):
        states.append("selected" if red else "wall" if green else "")
    return states


def wall_middle(wall):
    xs = [x for x, _ in wall]
    ys = [y for _, y in wall]
    return ((min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2)


# The chained wall tool's button in the Wall blocks palette (its top left corner).
CHAIN_BUTTON = (292, 4)
# Inside the Width field, right of its label in the palette's first row below the buttons.
WIDTH_FIELD = (144, 57)


def is_wall_line(rgb):
    """A pixel of a wall's outline in the plan: the walls' green."""
    r, g, b = rgb
    return g > 120 and r < 100 and b < 100


def start_with_chained_room(walk):
    """Starts the program and draws a room as one chain of 60 cm walls, as a person does: the chained
    wall tool from the Wall blocks palette, the four corners clicked in turn and the first clicked
    again, then Escape. Answers the document window, the four axis corners (top left, then
    clockwise), a point of the view away from the drawing, the plan's screenshot and half a wall's
    width on screen."""
    doc, tools = start_plan(walk)
    palette = open_tool_palette(walk, tools, "wall", "Wall blocks", place=(1100, 400))
    # Walls wide enough to see their corners at the plan's scale: 60 cm, some 12 pixels.
    walk.click(palette.x + WIDTH_FIELD[0], palette.y + WIDTH_FIELD[1])
    walk.key("ctrl+a")
    walk.type("60")
    walk.click(palette.x + CHAIN_BUTTON[0] + 16, palette.y + CHAIN_BUTTON[1] + 16)
    walk.settle(0.5)

    left, top = doc.view_point(0.3, 0.25)
    right, bottom = doc.view_point(0.7, 0.75)
    corners = [(left, top), (right, top), (right, bottom), (left, bottom)]
    for corner in corners + [corners[0]]:
        walk.move(*corner)
        walk.settle(0.3)
        walk.click(*corner)
    away = doc.view_point(0.02, 0.98)
    walk.move(*away)
    walk.key("Escape")
    plan = walk.wait_screen("01-room-chained", lambda s: s.count((left + 40, top - 20, right - 40, bottom + 20), is_wall_line) > 100,
                            what="the chained room drawn")

    # The walls' half width on screen: the top wall's two long lines, across its middle.
    middle = (left + right) // 2
    rows = [y for y in range(top - 20, top + 21) if is_wall_line(plan.pixel(middle, y))]
    check(len(rows) >= 2, "the top wall shows both its faces (see 01-room-chained.png)")
    half = (max(rows) - min(rows)) // 2
    walk.note(f"half a wall's width: {half} px")
    return doc, corners, away, plan, half


def busy(walk):
    """The program keeps a processor busy over half a second: a long computation is under way. An
    idle program takes a few hundredths of that; a third of it is asked for, since on a machine busy
    with other work a long computation gets only part of a processor."""
    before = walk.cpu_seconds()
    walk.settle(0.5)
    return walk.cpu_seconds() - before > 0.17


def double_the_model(walk, doc, doublings):
    """Everything copied along the move vector `doublings` times, each copy doubling the model (the room's
    4 walls become 4 × 2^doublings), then deselected; answers once the copies are made."""
    walk.activate(doc.window)
    for _ in range(doublings):
        walk.key("ctrl+a")
        doc.menu("Edit", "Copy along the Vector")
    walk.key("ctrl+shift+a")
    walk.wait_for(lambda: not busy(walk), 120, "the copies to be made")


def status_end(shot, doc):
    """Where the status line's text ends: a longer message reaches further right."""
    box = extent(shot, doc.status_rect, is_ink)
    return 0 if box is None else box[2]


def second_view_aside(walk, doc, timeout=30):
    """Viewpoints > New View Window on doc's document, the new window moved to the right of the
    first so that both show whole: the new window."""
    before = {w.id for w in walk.windows()}
    doc.menu("Viewpoints", "New View Window")
    second = walk.wait_for(lambda: next((w for w in walk.windows() if w.id not in before), None), timeout,
                           "the second view")
    walk._xdotool("windowmove", second.id, "800", "300")
    return walk.wait_for(lambda: (lambda w: w if w and w.x >= 790 else None)(walk.find_window_by_id(second.id)),
                         20, "the second view moved aside")


def parked(walk):
    """The pointer on the desktop, away from the windows: no cross-hair in any view."""
    walk.move(5, 990)


def is_dark(rgb):
    return max(rgb) < 90


def second_window_in_perspective(walk, doc, timeout):
    """A second window on doc's document, moved aside and set to Perspective with every line drawn in
    the walls' green, the pointer parked: the new window, its DocumentWindow and that screenshot."""
    second = second_view_aside(walk, doc, timeout)
    other = DocumentWindow(walk, second)
    parked(walk)
    plain = walk.wait_screen("00-two-plans", lambda s: s.count(other.view_rect, is_wall) > 100, timeout,
                             "the second window to show the plan")
    other.menu("View", "Perspective")
    parked(walk)
    every_line = walk.wait_screen("01-second-in-perspective",
                                  lambda s: s.count_differing(plain, other.view_rect) > 500
                                  and s.count(other.view_rect, is_wall) > 100, timeout,
                                  "the second window in perspective, every line in the walls' green")
    return second, other, every_line


def save_and_reopen(walk, doc, name):
    """Saves doc's document as name in the walk's folder, quits, and starts the program again on
    that file: the reopened document's window."""
    saved = walk.file(name)
    walk.activate(doc.window)
    doc.file_dialog("Save As...", saved)
    walk.wait_for(lambda: os.path.exists(saved) and os.path.getsize(saved) > 0, 30, f"{name} saved")
    walk.key("ctrl+q")
    walk.wait_exit()
    walk.start(saved)
    return DocumentWindow(walk, walk.wait_window("^" + os.path.splitext(name)[0], 60))
