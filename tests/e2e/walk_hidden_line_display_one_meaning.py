"""The hidden-line display has one meaning wherever a person switches it: the perspective dialog's
"Show hidden lines removed" box, the h key and the View menu's three items give the same display,
the same ticks in the View menu and the same bottom-bar button. On a room of four walls seen in
perspective from the camera tool: the three menu items first, as the reference of each display;
then the box ticked and unticked in the camera's dialog, and the h key stepping through the three."""

import sys

from kuvwalk import check, run
from kuvroom import busy, parked, start_with_room
from kuvscreen import TOOL_BUTTONS, menu_place

DISPLAYS = ("Show Hidden Lines Removed", "Show Section", "Show All Lines")
# The dialog's check box "Show hidden lines removed" (the middle of its label, and the inside of its
# square) and its OK button, inside the dialog.
BOX = (166, 201)
SQUARE = (20, 197, 28, 205)
OK = (360, 226)


def body(walk):
    doc, tools, _ = start_with_room(walk)
    def idle(what):
        walk.settle(0.5)
        walk.wait_for(lambda: not busy(walk), 120, what)
        walk.check_alive(what)

    def state(name):
        """What a person sees of the display: the bottom-bar buttons and the View menu's ticks
        beside the three display items."""
        parked(walk)
        shot = walk.shot(name)
        menu_index = menu_place("View", DISPLAYS[0])[0]
        rows = doc.open_menu(menu_index)
        menu = walk.shot(name + "-menu")
        walk.key("Escape")
        ticks = []
        for label in DISPLAYS:
            row = rows[menu_place("View", label)[1]]
            ticks.append((row.left - 20, row.top - 2, row.left, row.bottom + 2))
        return {"shot": shot, "menu": menu, "ticks": ticks}

    # Each placing of the camera sees the room from elsewhere (its clicks fall in the view of the
    # moment), so the display is compared by what names it: the button and the ticks.
    def same(a, b, what):
        check(a["shot"].count_differing(b["shot"], doc.switches_rect) == 0,
              f"{what}: the bottom-bar button shows another display")
        for label, rect in zip(DISPLAYS, a["ticks"]):
            check(a["menu"].count_differing(b["menu"], rect) == 0,
                  f"{what}: the View menu's tick beside {label} differs")

    def camera_dialog(tick):
        """The camera placed with the tool; its dialog's box set to tick, then OK."""
        walk.activate(tools)
        x, y = TOOL_BUTTONS["camera"]
        walk.click_held(tools.x + x + 16, tools.y + y + 16)
        walk.settle(1.0)
        walk.click(*doc.view_point(0.5, 0.35))
        walk.click(*doc.view_point(0.5, 0.7))
        dialog = walk.wait_window("^Perspective$", 30)
        before = walk.shot(f"dialog-{'tick' if tick else 'untick'}")
        square = (dialog.x + SQUARE[0], dialog.y + SQUARE[1], dialog.x + SQUARE[2], dialog.y + SQUARE[3])
        ticked = before.count_dark(square, 90) > 4
        if ticked != tick:
            walk.click(dialog.x + BOX[0], dialog.y + BOX[1])
        walk.click(dialog.x + OK[0], dialog.y + OK[1])
        walk.wait_closed(dialog, 30)
        idle("the camera's dialog to be answered")

    # The camera first, the box left unticked: the view in perspective, every line.
    camera_dialog(False)
    reference = {}
    for label in DISPLAYS:
        doc.menu("View", label)
        idle(f"View > {label}")
        reference[label] = state("menu-" + label.lower().replace(" ", "-"))
    check(reference["Show Hidden Lines Removed"]["shot"].count_differing(
        reference["Show Section"]["shot"], doc.switches_rect) > 0,
        "the bottom-bar button tells hidden lines removed from the section")

    camera_dialog(True)
    same(state("dialog-ticked"), reference["Show Hidden Lines Removed"],
         "the box ticked against View > Show Hidden Lines Removed")
    # Unticked, the camera computes its hidden lines once, as it always does with the display off.
    camera_dialog(False)
    same(state("dialog-unticked"), reference["Show All Lines"], "the box unticked against View > Show All Lines")

    doc.menu("View", "Show All Lines")
    idle("View > Show All Lines")
    walk.activate(doc.window)
    walk.move(*doc.view_point(0.9, 0.9))
    for label in DISPLAYS:
        walk.key("h")
        idle(f"the h key towards {label}")
        same(state("h-" + label.lower().replace(" ", "-")), reference[label], f"the h key against View > {label}")


if __name__ == "__main__":
    sys.exit(run("hidden_line_display_one_meaning", body))
