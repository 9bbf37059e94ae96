"""Keys typed in the drawing view: "z" switches the Z snap (its button in the coordinate palette
changes) and "z" again switches it back; Ctrl+Z (nothing to undo), Alt+Z and Ctrl+Shift+Z (nothing
to redo) are menu keys and leave the snap buttons as they are."""

import sys

from kuvwalk import check, run
from kuvscreen import DocumentWindow


def body(walk):
    walk.start()
    doc = DocumentWindow(walk, walk.wait_window("^Plan"))
    walk.wait_window("^Tools$")
    # The palettes stand above the document window; the view's cross-hair stays out of them.
    palettes = (0, 0, 1600, max(doc.window.y - 30, 40))
    inside = doc.view_point(0.5, 0.5)
    walk.click(*inside)
    before = walk.shot("01-before")

    walk.key("z")
    switched = walk.wait_screen("02-z", lambda s: s.count_differing(before, palettes) > 20,
                                what="z to switch the Z snap button")
    walk.key("z")
    walk.wait_screen("03-z-again", lambda s: s.count_differing(before, palettes) <= 20,
                     what="z again to switch the Z snap back")

    for keys in (["ctrl+z"], ["alt+z"], ["ctrl+shift+z"]):
        walk.key(*keys)
        shot = walk.shot("04-" + keys[0].replace("+", "-"))
        check(shot.count_differing(before, palettes) <= 20,
              f"{keys[0]} must not switch a snap button (see 04-{keys[0].replace('+', '-')}.png)")
        walk.check_alive(f"after {keys[0]}")
    check(switched.count_differing(before, palettes) > 20, "the Z snap button showed its change")


if __name__ == "__main__":
    sys.exit(run("keys_follow_modifiers", body))
