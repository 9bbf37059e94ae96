"""A plan window maximised by a double click on its title bar keeps its menu bar in sight: the
palettes along the top of the screen (tools, working plane, coordinates) stay where they are and the
window zooms to the screen below them, so a click on a menu title opens that menu and its command is
carried out (Settings > Perspective... opens the document settings). File > New then opens the new
document where the first one opened, and its palettes find room along the top, above the zoomed
window. A second double click
on the zoomed window's title bar puts it back where it was. With the palettes closed, maximising
fills the whole screen, as the window manager does for any window."""

import sys

from kuvwalk import check, run
from kuvscreen import DocumentWindow, start_plan

# The height of the window manager's title bar above a window (openbox, its default theme).
TITLE = 19


def bottom(window):
    return window.y + window.height


def frame(window):
    return (window.x, window.y, window.width, window.height)


def settled(walk, wid, wide, what):
    """The window once it is as wide as the screen (wide) or narrower, and has settled there."""
    walk.wait_for(lambda: (lambda w: w if w and (w.width >= 1500) == wide else None)(walk.find_window_by_id(wid)),
                  20, what)
    walk.settle(1)
    return walk.find_window_by_id(wid)


def body(walk):
    doc, tools = start_plan(walk)
    palettes = [tools, walk.wait_window("^Working plane$"), walk.wait_window("^Coordinates$")]
    walk.settle(1)
    palettes = [walk.find_window_by_id(p.id) for p in palettes]
    before = walk.find_window_by_id(doc.window.id)

    walk.dclick(before.x + before.width // 2, before.y - TITLE // 2)
    big = settled(walk, doc.window.id, True, "the plan window zoomed")
    walk.move(800, 990)
    walk.shot("01-maximised")
    lowest = max(bottom(p) for p in palettes)
    check(big.y - TITLE >= lowest,
          f"the zoomed window's title bar starts at {big.y - TITLE}, under the palettes that reach down to "
          f"{lowest} (see 01-maximised.png)")
    check(big.y - TITLE - lowest <= 12, f"the zoomed window starts at {big.y - TITLE}, well below the palettes' "
          f"bottom {lowest}: room is lost (see 01-maximised.png)")
    check(bottom(big) >= 990, f"the zoomed window reaches down to {bottom(big)} only (see 01-maximised.png)")
    check([frame(walk.find_window_by_id(p.id)) for p in palettes] == [frame(p) for p in palettes],
          "the palettes moved when the window was zoomed")

    # The menus are where a person looks for them, and they work.
    zoomed = DocumentWindow(walk, big)
    zoomed.menu("Settings", "Perspective...")
    settings = walk.wait_window("^Document settings$", 30)
    walk.shot("02-settings-from-the-menu")
    walk.close_window(settings)

    # A new document opens where the first one opened; its palettes go along the top, above the
    # zoomed window.
    known = {w.id for w in walk.windows()}
    zoomed.menu("File", "New")
    new = walk.wait_for(lambda: next((w for w in walk.windows() if w.id not in known and w.title.startswith("Plan")),
                                     None), 30, "the new document's window")
    walk.settle(2)
    new = walk.find_window_by_id(new.id)
    walk.move(800, 990)
    walk.shot("03-new-document")
    check(frame(new) == frame(before),
          f"the new document's window stands at {frame(new)}, not where the first one opened: {frame(before)} "
          f"(see 03-new-document.png)")
    shown = [w for w in walk.windows() if w.title in ("Tools", "Working plane", "Coordinates")]
    over = [w.title for w in shown if bottom(w) > lowest]
    check(not over, f"the new document's palettes {over} lie over the zoomed window (see 03-new-document.png)")
    # Nor over the new window's title bar and menu bar.
    bars = (new.x, new.y - TITLE, new.x + new.width, new.y + 20)
    over = [w.title for w in shown if w.x < bars[2] and w.x + w.width > bars[0] and w.y - TITLE < bars[3] and bottom(w) > bars[1]]
    check(not over, f"the new document's palettes {over} cover its menu bar (see 03-new-document.png)")
    walk.close_window(new)
    walk.settle(2)
    palettes = [walk.find_window("^" + p.title + "$") for p in palettes]

    # The second double click puts the window back where it was.
    big = walk.find_window_by_id(doc.window.id)
    walk.dclick(big.x + big.width // 2, big.y - TITLE // 2)
    back = settled(walk, doc.window.id, False, "the plan window restored")
    walk.shot("04-restored")
    check(frame(back) == frame(before), f"the restored window stands at {back}, not where it was: {before}")

    # Nothing of the program above it: the window manager fills the screen.
    for palette in palettes:
        walk.close_window(walk.find_window_by_id(palette.id))
    walk.settle(1)
    walk.dclick(back.x + back.width // 2, back.y - TITLE // 2)
    full = settled(walk, doc.window.id, True, "the plan window maximised")
    walk.move(800, 990)
    walk.shot("05-maximised-without-palettes")
    check(full.y - TITLE <= 2, f"without palettes the maximised window starts at {full.y - TITLE}, not at the top")
    walk.check_alive("at the end")


if __name__ == "__main__":
    sys.exit(run("maximised_window_menus", body))
