"""A palette's title bar offers only its close box, and nothing done to a palette takes the plan
window off the screen. The window manager iconifies a palette together with the plan window it
stands above, and nothing on the screen would give them back: a click where a minimise button sits
in a palette's title bar, and the iconify request the window manager's keys or a task bar send,
leave the plan and the palette shown. The plan window keeps its minimise, maximise and close
buttons; a palette's close box closes it and the Window menu brings it back where it was."""

import sys

from kuvwalk import check, run
from kuvscreen import open_tool_palette, runs, start_plan

# The window manager's title bar (openbox, its default theme): its buttons are 12 pixels square,
# 16 apart, in the order minimise, maximise, close from the right edge of the window, in a bar
# about 20 pixels high above the window's inside.
CLOSE_BOX = 10
MINIMISE_BUTTON = 42
TITLE_MIDDLE = 11
BUTTON_BAND = 58


def title_bar_buttons(shot, window):
    """The buttons at the right end of window's title bar, from its pixels: spans of columns whose
    pixels stand out from the bar's own colour, which changes down the bar but not along it."""
    right = window.x + window.width
    reference = right - BUTTON_BAND - 4
    rows = range(window.y - TITLE_MIDDLE - 5, window.y - TITLE_MIDDLE + 6)
    columns = []
    for x in range(right - BUTTON_BAND, right):
        columns.append(any(max(abs(a - b) for a, b in zip(shot.pixel(x, y), shot.pixel(reference, y))) > 40
                           for y in rows))
    return [(a, b) for a, b in runs(columns, gap=2, offset=right - BUTTON_BAND) if b - a >= 8]


def paper_shown(shot, doc):
    """Whether the middle of the plan's drawing view shows its white paper, not the bare screen
    that an iconified plan window leaves."""
    left, top = doc.view_point(0.3, 0.3)
    right, bottom = doc.view_point(0.7, 0.7)
    area = (right - left) * (bottom - top)
    return shot.count((left, top, right, bottom), lambda rgb: min(rgb) > 230) > 0.9 * area


def check_still_shown(walk, doc, palettes, what, name):
    # What is checked is that nothing goes: the window manager acts at once on the request, and a
    # moment more lets a minimised family's windows leave the screen.
    walk.settle(1.5)
    walk.move(1590, 990)
    shot = walk.shot(name)
    check(walk.find_window_by_id(doc.window.id) is not None, f"{what}: the plan window has gone (see {name}.png)")
    check(paper_shown(shot, doc), f"{what}: the plan's drawing is no longer shown (see {name}.png)")
    gone = [p.title for p in palettes if walk.find_window_by_id(p.id) is None]
    check(not gone, f"{what}: the palettes {gone} have gone (see {name}.png)")
    walk.check_alive(what)


def body(walk):
    doc, tools = start_plan(walk)
    palettes = [tools, walk.wait_window("^Working plane$"), walk.wait_window("^Coordinates$")]
    palettes.append(open_tool_palette(walk, tools, "text", "Texts"))
    walk.move(1590, 990)
    shot = walk.wait_screen("start", lambda s: paper_shown(s, doc), what="the plan's white paper")

    plan = walk.find_window_by_id(doc.window.id)
    check(len(title_bar_buttons(shot, plan)) == 3,
          f"the plan window's title bar shows minimise, maximise and close: {title_bar_buttons(shot, plan)} "
          f"(see start.png)")
    for palette in palettes:
        buttons = title_bar_buttons(shot, palette)
        check(len(buttons) == 1, f"the {palette.title} palette's title bar shows its close box only, not "
                                 f"{len(buttons)} buttons (see start.png)")

    for palette in palettes:
        name = "minimise-click-" + palette.title.lower().replace(" ", "-")
        walk.click(palette.x + palette.width - MINIMISE_BUTTON, palette.y - TITLE_MIDDLE)
        check_still_shown(walk, doc, palettes, f"a click where a minimise button sits on {palette.title}", name)

    for palette in palettes:
        name = "iconify-request-" + palette.title.lower().replace(" ", "-")
        walk.note(f"iconify request to {palette.title}")
        walk._xdotool("windowminimize", palette.id)
        check_still_shown(walk, doc, palettes, f"an iconify request to {palette.title}", name)

    # Closed by its close box and brought back from the Window menu, again and again, the palette
    # comes back at the very place it left, not a border's width further each time.
    coordinates = palettes[2]
    for round in range(1, 6):
        walk.click(coordinates.x + coordinates.width - CLOSE_BOX, coordinates.y - TITLE_MIDDLE)
        walk.wait_closed(coordinates, 30)
        check(walk.find_window_by_id(doc.window.id) is not None, "closing a palette by its close box keeps the plan")
        doc.menu("Window", "Coordinates")
        back = walk.wait_window("^Coordinates$", 30)
        walk.settle(0.5)
        back = walk.find_window_by_id(back.id)
        walk.shot(f"coordinates-back-{round}")
        check(back is not None and (back.x, back.y) == (palettes[2].x, palettes[2].y),
              f"reopened {round} times, the Coordinates palette comes back where it was, at "
              f"{palettes[2].x},{palettes[2].y}, not {back.x if back else '?'},{back.y if back else '?'} "
              f"(see coordinates-back-{round}.png)")
        coordinates = back
    walk.check_alive("at the end")


if __name__ == "__main__":
    sys.exit(run("palettes_keep_the_plan_shown", body))
