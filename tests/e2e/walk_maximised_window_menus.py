"""A plan window maximised by a double click on its title bar keeps its menu bar in sight: the
palettes along the top of the screen (tools, working plane, coordinates) stay where they are and the
window fills the screen below them, so a click on a menu title opens that menu and its command is
carried out (Settings > Perspective... opens the document settings). A palette dragged away from the top gives its room back: the maximised window grows up
to the palettes still there. Restored, the window comes back where it was."""

import sys

from kuvwalk import check, run
from kuvscreen import DocumentWindow, start_plan

# The height of the window manager's title bar above a window (openbox, its default theme).
TITLE = 19


def bottom(window):
    return window.y + window.height


def body(walk):
    doc, tools = start_plan(walk)
    palettes = [tools, walk.wait_window("^Working plane$"), walk.wait_window("^Coordinates$")]
    walk.settle(1)
    before = walk.find_window_by_id(doc.window.id)

    walk.dclick(before.x + before.width // 2, before.y - TITLE // 2)
    big = walk.wait_for(lambda: (lambda w: w if w and w.width >= 1500 else None)(walk.find_window_by_id(doc.window.id)),
                        20, "the plan window maximised")
    walk.settle(1)
    big = walk.find_window_by_id(doc.window.id)
    walk.move(800, 990)
    walk.shot("01-maximised")
    lowest = max(bottom(p) for p in palettes)
    check(big.y - TITLE >= lowest,
          f"the maximised window's title bar starts at {big.y - TITLE}, under the palettes that reach down to "
          f"{lowest} (see 01-maximised.png)")
    check(bottom(big) >= 990, f"the maximised window reaches down to {bottom(big)} only (see 01-maximised.png)")

    # The menus are where a person looks for them, and they work.
    maximised = DocumentWindow(walk, big)
    maximised.menu("Settings", "Perspective...")
    settings = walk.wait_window("^Document settings$", 30)
    walk.shot("02-settings-from-the-menu")
    walk.close_window(settings)

    # The coordinates palette, dragged by its title bar to the middle of the drawing, reserves
    # nothing along the top any more: the window grows up to the tools and working plane palettes.
    coordinates = palettes[2]
    walk.drag(coordinates.x + 60, coordinates.y - TITLE // 2, 900, 500)
    moved = walk.wait_for(lambda: (lambda w: w if w and w.y > 400 else None)(walk.find_window_by_id(coordinates.id)),
                          20, "the coordinates palette dragged down")
    taller = walk.wait_for(lambda: (lambda w: w if w and w.y < big.y - 40 else None)(walk.find_window_by_id(doc.window.id)),
                           20, "the maximised window to grow up to the palettes left along the top")
    walk.move(800, 990)
    walk.shot("03-coordinates-moved")
    check(taller.y - TITLE >= max(bottom(p) for p in palettes[:2]),
          f"the maximised window's title bar at {taller.y - TITLE} lies under the tools or working plane palette")
    check(walk.find_window_by_id(moved.id) is not None, "the dragged palette stays shown")

    # Restored, the window comes back to where it was before it was maximised.
    walk.dclick(taller.x + taller.width // 2, taller.y - TITLE // 2)
    back = walk.wait_for(lambda: (lambda w: w if w and w.width < 1500 else None)(walk.find_window_by_id(doc.window.id)),
                         20, "the plan window restored")
    walk.settle(1)
    back = walk.find_window_by_id(doc.window.id)
    walk.shot("04-restored")
    check((back.x, back.y, back.width, back.height) == (before.x, before.y, before.width, before.height),
          f"the restored window stands at {back}, not where it was: {before}")
    walk.check_alive("at the end")


if __name__ == "__main__":
    sys.exit(run("maximised_window_menus", body))
