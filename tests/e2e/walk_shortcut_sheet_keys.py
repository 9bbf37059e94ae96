"""The keyboard-shortcut sheet tells the truth about the clicks it lists: each "MODIFIER+click" line
of the sheet's source is followed as written, during a wall's second corner, and must do what the
sheet says (typing the coordinates of the click opens the point dialog)."""

import os
import sys

from kuvwalk import WalkFailure, check, run
from kuvscreen import TOOL_BUTTONS, start_plan

SHEET = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "shortcuts", "sheet.txt")
# The modifier names of the sheet as the X keyboard names them.
KEYS = {"Ctrl": "ctrl", "Alt": "alt", "Shift": "shift", "Super": "super"}
# What each listed click does that a walk can see: the window it opens.
OPENS = {"Type the coordinates of a click": "^Point$"}


def sheet_clicks():
    """(modifiers, action) of every line of the sheet whose key is a modified click."""
    clicks = []
    with open(SHEET, encoding="utf-8") as f:
        for line in f:
            if line.startswith(("#", "=")) or "\t" not in line:
                continue
            key, action = line.rstrip("\n").split("\t", 1)
            parts = key.split("+")
            if parts[-1] == "click":
                clicks.append((parts[:-1], action))
    return clicks


def body(walk):
    clicks = sheet_clicks()
    check(any(action in OPENS for _, action in clicks), "the sheet lists how to type the coordinates of a click")
    doc, tools = start_plan(walk)
    for modifiers, action in clicks:
        check(all(m in KEYS for m in modifiers), f"the sheet names a key the keyboard has: {'+'.join(modifiers)}")
        if action not in OPENS:
            continue
        x, y = TOOL_BUTTONS["wall"]
        walk.activate(tools)
        walk.click(tools.x + x + 16, tools.y + y + 16)
        walk.click(*doc.view_point(0.2, 0.3))
        keys = [KEYS[m] for m in modifiers]
        for key in keys:
            walk._xdotool("keydown", key)
        walk.click(*doc.view_point(0.8, 0.3))
        for key in reversed(keys):
            walk._xdotool("keyup", key)
        try:
            dialog = walk.wait_window(OPENS[action], 20)
        except WalkFailure:
            walk.shot("no-dialog")
            raise WalkFailure(f"{'+'.join(modifiers)}+click, as the sheet says, does not {action.lower()}")
        walk.shot("dialog")
        walk.activate(dialog)
        walk.key("Escape")
        walk.wait_closed(dialog, 20)
        walk.key("Escape")
    walk.check_alive("after the sheet's clicks")


if __name__ == "__main__":
    sys.exit(run("shortcut_sheet_keys", body))
