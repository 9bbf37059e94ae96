"""The opening tools that pick an existing opening, used in a plan with real clicks. A room is drawn,
a window (1.6 m wide, its sill at 90 cm, 1.2 m high) and a door (90 cm wide, 2.1 m high, no sill)
are placed in its north wall from the Openings palette. Opening properties opens the "Opening"
dialog of the window, then of the door, each telling its own size; the take-over of an opening's
settings brings the window's and then the door's width, sill and height back into the palette's
fields; the erase takes the window out and the north wall is drawn unbroken there again, and Undo
brings the window back. A click of each tool on the wall between the openings opens, takes and
erases nothing, and says on the status line that no opening lies under the pointer.

The take-over is the property button's Option (Alt) variant. The window manager's own binding of
Alt with the left button (move a window) is taken out for this walk, as on a desktop that leaves
Alt-clicks to the programs: otherwise it would keep the click from the program."""

import os
import re
import subprocess
import sys

from kuvwalk import check, run
from kuvscreen import open_tool_palette
import kuvroom as room

# Places in the Openings palette (x, y from its top left corner): the property button, whose
# Option-click picks the settings take-over, the erase button, and the size fields.
PROPERTIES = (180, 20)
ERASE = (212, 20)
WIDTH = (143, 57)
SILL = (143, 87)
HEIGHT = (143, 117)
# The sill, height and lintel fields (the lintel follows from the two others), which keep no
# selection once typed in; and the inside of the width field, which the last Tab selects.
FIELDS = (98, 76, 188, 158)
WIDTH_INSIDE = (100, 49, 186, 65)


def leave_alt_clicks_to_programs(walk):
    """Reconfigures the walk's window manager without its Alt + left button bindings."""
    with open("/etc/xdg/openbox/rc.xml") as f:
        config = f.read()
    config = re.sub(r'<mousebind button="A-Left" action="\w+">.*?</mousebind>', "", config, flags=re.S)
    folder = os.path.join(walk.env["XDG_CONFIG_HOME"], "openbox")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "rc.xml"), "w") as f:
        f.write(config)
    subprocess.run(["openbox", "--reconfigure"], env=walk.env, check=True, timeout=30)
    walk.settle(1.0)


def option_click(walk, point):
    """A click with Option (Alt) held, the buttons given time to show their Option pictures."""
    walk._xdotool("keydown", "alt")
    walk.settle(0.5)
    walk.click(*point)
    walk._xdotool("keyup", "alt")
    walk.settle(0.5)


def at(palette, place):
    return (palette.x + place[0], palette.y + place[1])


def inside(palette, rect):
    left, top, right, bottom = rect
    return (palette.x + left, palette.y + top, palette.x + right, palette.y + bottom)


def text_span(shot, rect):
    """The width in pixels of a field's text: its dark letters, or the selection behind them."""
    left, top, right, bottom = rect
    columns = [x for x in range(left, right) if shot.count((x, top, x + 1, bottom), lambda p: min(p) < 200) > 0]
    return columns[-1] - columns[0] + 1 if columns else 0


def same_sizes(shot, typed, palette):
    """Whether the palette shows the sizes it showed when they were typed: the same sill, height and
    lintel fields, and a width of the same length (the selection the typing left behind the width's
    text reaches a pixel or two past it on each side)."""
    return (shot.count_differing(typed, inside(palette, FIELDS)) == 0
            and abs(text_span(shot, inside(palette, WIDTH_INSIDE)) - text_span(typed, inside(palette, WIDTH_INSIDE))) <= 3)


def type_in(walk, palette, place, text):
    walk.click(*at(palette, place))
    walk.key("ctrl+a")
    walk.type(text)
    walk.key("Tab")


def type_sizes(walk, palette, width, sill, height):
    type_in(walk, palette, WIDTH, width)
    type_in(walk, palette, SILL, sill)
    type_in(walk, palette, HEIGHT, height)


def around(point, half):
    x, y = point
    return (x - half, y - half, x + half, y + half)


def body(walk):
    doc, tools, walls = room.start_with_room(walk)
    leave_alt_clicks_to_programs(walk)
    north = walls[0]
    left, top = north[0]
    right = north[1][0]
    middle_y = top + room.THICKNESS // 2
    window = (left + (right - left) * 3 // 10, middle_y)
    door = (left + (right - left) * 7 // 10, middle_y)
    between = ((window[0] + door[0]) // 2, middle_y)
    # Where the pointer rests while the screen is looked at: its cross-hair crosses no opening.
    rest = doc.view_point(0.05, 0.95)
    wall_rect = (window[0] - 60, top - 8, door[0] + 60, top + room.THICKNESS + 8)

    def click_and_rest(point):
        walk.move(*point)
        walk.click(*point)
        walk.move(*rest)

    walk.move(*rest)
    bare = walk.wait_screen("01-room", lambda s: True)

    palette = open_tool_palette(walk, tools, "opening", "Openings")
    type_sizes(walk, palette, "160", "90", "120")
    window_fields = walk.shot("02-window-sizes")
    click_and_rest(window)
    walk.wait_screen("03-window", lambda s: s.count_differing(bare, around(window, 40)) > 20,
                     what="the window drawn in the north wall")
    type_sizes(walk, palette, "90", "0", "210")
    door_fields = walk.shot("04-door-sizes")
    check(door_fields.count_differing(window_fields, inside(palette, FIELDS)) > 20
          and text_span(window_fields, inside(palette, WIDTH_INSIDE))
          > text_span(door_fields, inside(palette, WIDTH_INSIDE)) + 5,
          "the palette's fields show the door's sizes, not the window's (see 02 and 04)")
    click_and_rest(door)
    walk.wait_screen("05-door", lambda s: s.count_differing(bare, around(door, 40)) > 20,
                     what="the door drawn in the north wall")
    walk.settle(1.0)
    both = walk.shot("05-both")
    check(both.count_differing(bare, around(between, 12)) == 0, "the wall between the openings is left whole")

    # Properties: each click opens the dialog of the opening under it.
    infos = []
    for name, place in (("window", window), ("door", door)):
        walk.click(*at(palette, PROPERTIES))
        click_and_rest(place)
        dialog = walk.wait_window("^Opening$", timeout=30)
        walk.settle(1.0)
        shot = walk.shot(f"06-properties-{name}")
        # The line that tells the opening's size, under the drawing flags' list.
        infos.append(shot.region((dialog.x + 16, dialog.y + 208, dialog.x + 316, dialog.y + 230)))
        walk.key("Escape")
        walk.wait_closed(dialog)
    check(infos[0] != infos[1], "the window's and the door's dialogs tell different sizes (see 06-properties-*)")

    # Take-over: a click on an opening brings its sizes into the palette's fields, as they were typed.
    for name, place, expected in (("window", window, window_fields), ("door", door, door_fields)):
        option_click(walk, at(palette, PROPERTIES))
        click_and_rest(place)
        walk.wait_screen(f"07-taken-{name}",
                         lambda s: same_sizes(s, expected, palette),
                         what=f"the palette's fields to show the {name}'s sizes")

    # Erase: the window goes and the wall is drawn whole there again; Undo brings it back.
    walk.click(*at(palette, ERASE))
    click_and_rest(window)
    erased = walk.wait_screen("08-erased", lambda s: s.count_differing(bare, around(window, 40)) == 0,
                              what="the north wall drawn unbroken where the window was")
    check(erased.count_differing(both, around(door, 40)) == 0, "the door stays")
    walk.activate(doc.window)
    walk.move(*rest)
    walk.key("ctrl+z")
    walk.wait_screen("09-undone", lambda s: s.count_differing(both, wall_rect) == 0,
                     what="Undo to bring the window back")

    # Beside the openings no tool finds one: no dialog, nothing taken, nothing erased, and each says
    # so on the status line, the take-over too, though it hands back to the properties tool as the
    # button is let go: the same line as the properties tool's.
    type_sizes(walk, palette, "100", "80", "130")
    other_fields = walk.shot("10-other-sizes")
    said = None
    for name, button, option in (("properties", PROPERTIES, False), ("take-over", PROPERTIES, True),
                                 ("erase", ERASE, False)):
        if option:
            option_click(walk, at(palette, button))
        else:
            walk.click(*at(palette, button))
        click_and_rest(between)
        walk.settle(1.5)
        shot = walk.shot(f"11-beside-{name}")
        check(walk.find_window("^Opening$") is None, f"{name} beside the openings opens no dialog")
        check(same_sizes(shot, other_fields, palette),
              f"{name} beside the openings leaves the palette's sizes")
        check(shot.count_differing(both, wall_rect) == 0, f"{name} beside the openings leaves both openings")
        if said is None:
            said = shot
        else:
            check(shot.count_differing(said, doc.status_rect) == 0,
                  f"{name} beside the openings says no opening is there, as properties did "
                  f"(status lines of 11-beside-properties and 11-beside-{name})")
    walk.check_alive("after the opening tools")


if __name__ == "__main__":
    sys.exit(run("opening_tools_in_plan", body))
