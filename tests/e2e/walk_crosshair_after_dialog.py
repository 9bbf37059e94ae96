"""The cross-hair after a modal dialog that opened over the plan: with the wall tool chosen, the
pointer in the view, a dialog opens; the person moves the pointer while it is up and closes it with
the keyboard. At once the cross-hair is where the pointer is when it is over the view, and nowhere
when it is on the desktop; none is left where the pointer was when the dialog opened.
- the typed-point dialog of a Control+click on the wall's second corner, the pointer moved to
  another place of the view while it is up, then Escape;
- File > Save As... from its keys, the pointer moved out to the desktop while the file dialog is up,
  then Escape;
- the typed-point dialog again, the pointer moved out to the desktop, then Escape."""

import sys

from kuvwalk import run
from kuvscreen import DocumentWindow, TOOL_BUTTONS
from walk_pointer_feedback import cross_at, cross_gone

DESKTOP = (1590, 990)


def point_dialog(walk, doc, where):
    """A Control+click at where opens the typed-point dialog of the wall's next corner."""
    walk.move(*where)
    walk._xdotool("keydown", "super")
    walk.click(*where)
    walk._xdotool("keyup", "super")
    return walk.wait_window("^Point$")


def body(walk):
    walk.start()
    doc = DocumentWindow(walk, walk.wait_window("^Plan"))
    tools = walk.wait_window("^Tools$")
    view = doc.view_rect
    x, y = TOOL_BUTTONS["wall"]
    walk.click(tools.x + x + 16, tools.y + y + 16)
    walk.settle(1.0)

    # The wall's first corner; the typed-point dialog then opens for its second.
    first = doc.view_point(0.2, 0.3)
    walk.click(*first)
    opened_at = doc.view_point(0.8, 0.3)
    walk.move(*opened_at)
    walk.wait_screen("01-cross-before-dialog", lambda s: cross_at(s, view, opened_at),
                     what="the cross-hair at the pointer before the dialog")
    point_dialog(walk, doc, opened_at)
    walk.shot("02-point-dialog")
    # Below the dialog, which opens over the middle of the window.
    elsewhere = doc.view_point(0.55, 0.88)
    walk.move(*elsewhere)
    walk.key("Escape")
    walk.wait_no_window("^Point$")
    walk.wait_screen("03-after-point-dialog",
                     lambda s: cross_at(s, view, elsewhere) and cross_gone(s, view, opened_at),
                     what="the cross-hair at the pointer's new place once the dialog closed, none at the old one")
    walk.check_alive("after the typed-point dialog")

    # The file dialog of Save As, from its keys with the pointer in the view.
    walk.key("Escape")
    walk.settle(0.5)
    walk.click(tools.x + x + 16, tools.y + y + 16)
    walk.settle(0.5)
    opened_at = doc.view_point(0.35, 0.6)
    walk.move(*opened_at)
    walk.wait_screen("04-cross-before-save-as", lambda s: cross_at(s, view, opened_at),
                     what="the cross-hair at the pointer before Save As")
    walk.key("ctrl+shift+s")
    walk.wait_window("^Save")
    walk.move(*DESKTOP)
    walk.shot("05-save-dialog")
    walk.key("Escape")
    walk.wait_no_window("^Save")
    walk.wait_screen("06-after-save-dialog", lambda s: cross_gone(s, view, opened_at),
                     what="no cross-hair left on the plan once the file dialog closed over the desktop")
    walk.check_alive("after the file dialog")

    # The typed-point dialog, closed with the pointer on the desktop.
    first = doc.view_point(0.2, 0.7)
    walk.click(*first)
    opened_at = doc.view_point(0.75, 0.7)
    walk.move(*opened_at)
    walk.wait_screen("07-cross-before-dialog", lambda s: cross_at(s, view, opened_at),
                     what="the cross-hair at the pointer before the second dialog")
    point_dialog(walk, doc, opened_at)
    walk.move(*DESKTOP)
    walk.key("Escape")
    walk.wait_no_window("^Point$")
    walk.wait_screen("08-after-dialog-over-desktop", lambda s: cross_gone(s, view, opened_at),
                     what="no cross-hair left on the plan once the dialog closed over the desktop")
    walk.check_alive("after the dialogs")


if __name__ == "__main__":
    sys.exit(run("crosshair_after_dialog", body))
