"""A layout reopened from its file, with no tool picked yet, copies and pastes its drawing reference
as a person does (Edit > Select All, Copy, Paste), then picks the selection tool from the layout tools
to delete what a click picks. The paste adds one copy on top of the plan and the tool's button pastes
nothing, so two deletes empty the sheet; Undo of the paste takes exactly that copy away, leaving the
one plan a single delete empties. The drawing's Symbol dialog, opened by a double click with its scale
field holding the keyboard, closes on Escape as on Cancel."""

import os
import sys

from kuvwalk import check, run
from kuvroom import draw_room, room_walls, wall_middle, walls_seen
from kuvscreen import DocumentWindow
from walk_layout_drawing import (NEW_ITEM, PLACE_BUTTON, REFERENCE_BUTTON, SYMBOL_POPUP, name_plan_drawing,
                                 new_layout, palette_tool, save_as)


def make_layout(walk):
    """A saved model with a room and its drawing "Plan", and a saved layout that shows the plan where
    the room was drawn; answers the layout's file and the walls as they show on the sheet."""
    walk.start()
    model = DocumentWindow(walk, walk.wait_window("^Plan"))
    draw_room(walk, model, walk.wait_window("^Tools$"))
    walk.key("Escape")
    name_plan_drawing(walk, model)
    model_file = walk.file("model.kf01")
    walk.activate(model.window)
    save_as(walk, model, model_file)

    layout = new_layout(walk, model)
    layout_file = walk.file("sheet.kfly")
    save_as(walk, layout, layout_file)

    layout_tools = walk.wait_window("^Layout tools$")
    walk.click(layout_tools.x + REFERENCE_BUTTON[0], layout_tools.y + REFERENCE_BUTTON[1])
    palette = walk.wait_window("^2-D symbols$")
    walk.click(palette.x + SYMBOL_POPUP[0], palette.y + SYMBOL_POPUP[1])
    walk.settle(1.0)
    walk.click(palette.x + NEW_ITEM[0], palette.y + NEW_ITEM[1])
    chooser = walk.wait_window("^Open", 30)
    walk.type(model_file)
    walk.key("Return")
    walk.wait_closed(chooser, 30)
    walk.settle(1.0)
    palette_tool(walk, palette, PLACE_BUTTON, layout)
    walls = room_walls(layout)
    walk.click(*layout.view_point(0.5, 0.5))
    walk.key("Escape")
    walk.wait_screen("01-placed", lambda s: all(walls_seen(s, walls)), what="the plan's four walls on the sheet")
    walk.activate(layout.window)
    walk.key("ctrl+s")
    walk.wait_for(lambda: os.path.exists(layout_file) and os.path.getsize(layout_file) > 0, 30, "the layout saved")
    walk.key("ctrl+q")
    walk.wait_exit()
    return layout_file, walls


def main_test(walk):
    layout_file, _ = make_layout(walk)

    walk.start(layout_file)
    layout = DocumentWindow(walk, walk.wait_window("^sheet", 60))
    layout_tools = walk.wait_window("^Layout tools$")
    # The walls where the sheet shows them in this window, alone now, not staggered from the model's.
    walls = room_walls(layout)
    walk.move(*layout.view_point(0.97, 0.97))
    walk.wait_screen("02-reopened", lambda s: all(walls_seen(s, walls)), 60, "the reopened layout's plan")
    walk.activate(layout.window)
    north = wall_middle(walls[0])

    def plan_seen(s):
        return any(walls_seen(s, walls))

    def delete_picked(name, left):
        """Picks the selection tool from the layout tools (which must paste nothing), deselects, picks
        what lies under the north wall's middle and deletes it; then waits for the sheet to show a plan
        (left) or none."""
        walk.click(layout_tools.x + 20, layout_tools.y + 20)
        walk.settle(1.0)
        walk.activate(layout.window)
        layout.menu("Edit", "Deselect All")
        walk.settle(1.0)
        walk.click(*north)
        walk.settle(1.0)
        layout.menu("Edit", "Delete")
        walk.move(*layout.view_point(0.97, 0.97))
        what = "a plan left on the sheet" if left else "the sheet empty"
        return walk.wait_screen(name, lambda s: plan_seen(s) == left, 30, what)

    for label in ("Select All", "Copy", "Paste"):
        layout.menu("Edit", label)
        walk.settle(1.0)
    walk.shot("03-pasted")
    delete_picked("04-one-deleted", True)
    shot = delete_picked("05-two-deleted", False)
    check(not plan_seen(shot), "one paste adds one copy: two deletes empty the sheet")

    # The two deletes undone bring the plan and its copy back; undoing the paste takes only the copy.
    for n in range(2):
        layout.menu("Edit", "Undo")
        walk.settle(1.0)
    walk.move(*layout.view_point(0.97, 0.97))
    walk.wait_screen("06-deletes-undone", plan_seen, 30, "the plans back after the deletes are undone")
    layout.menu("Edit", "Undo")
    walk.settle(1.0)
    walk.shot("07-paste-undone")
    shot = delete_picked("08-undone-then-deleted", False)
    check(not plan_seen(shot), "Undo of the paste leaves the one plan, which one delete takes away")

    layout.menu("Edit", "Undo")
    walk.move(*layout.view_point(0.97, 0.97))
    walk.wait_screen("09-plan-back", lambda s: all(walls_seen(s, walls)), 30, "the plan back on the sheet")
    layout.menu("Edit", "Deselect All")
    walk.settle(1.0)
    walk.dclick(*north)
    dialog = walk.wait_window("^Symbol$", 30)
    walk.settle(1.0)
    walk.shot("10-symbol-dialog")
    walk.key("Escape")
    walk.wait_closed(dialog, 30)
    walk.shot("11-escaped")
    # The menus answer again once the dialog is gone.
    layout.menu("Edit", "Select All")
    walk.check_alive("after the Symbol dialog closed on Escape")


if __name__ == "__main__":
    sys.exit(run("layout_paste_once", main_test))
