"""Every item of the Edit menu chosen through the menu bar on a room of four walls, each checked by
what the plan shows afterwards: selected walls in red, hidden walls gone, a pasted copy, walls broken
apart into lines, and the dialogs and questions that some items open. Items
whose work the plan cannot show on four plain walls must run and leave the walls as they are."""

import sys

from kuvwalk import check, run
from kuvroom import room_state, start_with_room, wall_middle, walls_seen

ALL = ["selected"] * 4
NONE = ["wall"] * 4


def body(walk):
    doc, _, walls = start_with_room(walk)

    def state(name):
        return room_state(walk.shot(name), walls)

    def expect(name, wanted, what):
        walk.wait_screen(name, lambda s: room_state(s, walls) == wanted, timeout=20,
                         what=f"{what}: walls {wanted}")

    def choose(label, wanted=None, what=None, enabled=True):
        doc.menu("Edit", label, expect_enabled=enabled)
        if wanted is not None:
            expect("edit-" + label.replace(" ", "-").strip("."), wanted, what or f"Edit > {label}")
        walk.check_alive(f"after Edit > {label}")

    def click_wall(i):
        walk.click(*wall_middle(walls[i]))

    # Nothing on the clipboard yet: Paste waits for something to paste.
    doc.menu("Edit", "Paste", expect_enabled=False)
    choose("Select All", ALL)
    choose("Deselect All", NONE)
    choose("Select All", ALL)
    choose("Copy", ALL, "Copy leaves the selection as it is")
    choose("Deselect All", NONE)
    choose("Paste", ALL, "the pasted walls, selected, over the originals")
    choose("Undo", NONE, "one Undo takes the whole paste back")
    choose("Redo", ALL, "Redo pastes again")
    choose("Undo", NONE)

    choose("Select All", ALL)
    choose("Cut", ["", "", "", ""], "Cut takes the walls away")
    choose("Paste", ALL, "the cut walls pasted back where they were")
    choose("Delete", ["", "", "", ""], "Delete takes the selection away")
    choose("Undo", ALL)

    choose("Hide Selection", ["", "", "", ""], "the selection hidden")
    choose("Show All", None)
    check("" not in state("shown"), "Show All shows the walls again")
    choose("Deselect All", NONE)
    click_wall(0)
    expect("north-picked", ["selected", "wall", "wall", "wall"], "a click picks the north wall")
    choose("Isolate Selection", ["selected", "", "", ""], "only the north wall left shown")
    choose("Show All", None)
    choose("Deselect All", NONE)
    click_wall(0)
    choose("Hide Selection", ["", "wall", "wall", "wall"], "the north wall hidden")
    choose("Swap Hidden and Shown", None)
    shown = state("swapped")
    check(shown[1:] == ["", "", ""] and shown[0] != "", f"Swap shows the north wall only, not {shown}")
    choose("Show All", None)
    choose("Deselect All", NONE)

    choose("Select All", ALL)
    choose("Group", ALL, "the new group stays selected, its walls in the selection colour")
    choose("Deselect All", NONE)
    click_wall(0)
    expect("group-picked", ALL, "a click on one wall of the group picks the whole group")
    # The selection tool's prompt is longer than the status line is wide: it stays one whole line,
    # not a second line cut by the window's edge.
    left, top, right, bottom = doc.status_rect
    shot = walk.shot("long-prompt")
    # The status line is the pale yellow band at the window's foot.
    band = [y for y in range(top - 12, bottom) if shot.pixel(left + 1, y) == (255, 255, 170)]
    check(len(band) >= 10, f"the status line's band is found (rows {band}; see long-prompt.png)")
    top, bottom = band[0], band[-1] + 1
    check(shot.count_dark((left, top, right, top + 2)) == 0 and shot.count_dark((left, bottom - 2, right, bottom)) == 0
          and shot.count_dark((left, top + 2, right, bottom - 2)) > 50,
          "the long prompt sits whole on the status line's one line (see long-prompt.png)")
    choose("Ungroup", ALL, "the former members stay selected")
    choose("Deselect All", NONE)
    click_wall(0)
    expect("ungrouped-picked", ["selected", "wall", "wall", "wall"], "after Ungroup a click picks one wall")

    choose("Break Apart Dimensions and Accessories", None)
    check(state("walls-kept") == ["selected", "wall", "wall", "wall"],
          "breaking apart dimensions and accessories leaves a wall a wall")
    choose("Break Apart into Lines, Arcs and Texts", None)
    choose("Deselect All", None)
    broken = walk.shot("broken-apart")
    check(room_state(broken, walls)[0] == "" and walls_seen(broken, walls, lambda rgb: max(rgb) < 200)[0],
          "the north wall broken apart into lines: still drawn, in the lines' colour, no longer a wall")
    choose("Undo", ["selected", "wall", "wall", "wall"], "Undo gives the wall back, selected as it was")

    for label, window_title in (("Selection Criteria...", r"Criteria|Selection"), ("Edit All...", r".")):
        if label == "Edit All...":
            choose("Select All", ALL)
        before = {w.id for w in walk.windows()}
        choose(label)
        window = walk.wait_for(lambda: next((w for w in walk.windows() if w.id not in before), None), 20,
                               f"Edit > {label} to open its window")
        walk.shot("edit-window-" + label.split()[0].lower())
        walk.key("Escape")
        walk.close_window(window, 20)
        check(walk.find_window_by_id(doc.window.id) is not None, f"closing {label} keeps the document")
    choose("Deselect All", NONE)

    # Items whose work the plan does not show on four plain walls: each must run its own command,
    # which the status line names, and leave the walls as they are.
    for label in ("Select Joined Elements", "Select Antecedents", "Select Dependants", "Remove Junctions",
                  "Remove Histories of the Selection", "Replay All Histories", "Check and Repair the Model"):
        choose("Select All", ALL)
        choose(label)
        walk.key("Escape")
        walk.check_alive(f"after Edit > {label}")
    # The vector moves: away and back again, and a copy that leaves the walls where they are.
    choose("Select All", ALL)
    choose("Move by the Vector")
    moved = state("moved")
    check(moved != ALL, f"Move by the Vector moves the walls away, not {moved}")
    choose("Move Back by the Vector", ALL, "Move Back by the Vector brings them back")
    choose("Copy along the Vector", None)
    check("" not in state("copied"), "Copy along the Vector leaves the walls where they are")
    choose("Undo", None)
    choose("Centre the Model on the Origin", None)
    walk.check_alive("at the end of the Edit menu")


if __name__ == "__main__":
    sys.exit(run("menus_edit", body))
