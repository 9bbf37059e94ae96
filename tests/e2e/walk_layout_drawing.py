"""A layout shows a saved model's plan, as a person sets it up: a room drawn, a named drawing "Plan"
made of it and the model saved; File > New Layout and the layout saved beside it; the layout tools'
drawing-reference button opens the 2-D symbol palette, whose Symbol pop-up's New... item adds the
model (a saved layout is not told to save first); the drawing-reference tool places the plan by a
click and its walls show on the sheet where the room was drawn in the model; the layout is saved and
reopened with the drawing in place and the model still its library."""

import os
import re
import sys

from kuvwalk import check, run
from kuvroom import THICKNESS, band, draw_room, is_selected, room_walls, wall_middle, walls_seen
from kuvscreen import TOOL_BUTTONS, DocumentWindow, drawn_in, extent, is_ink, is_wall

# The 2-D symbol palette's Symbol pop-up, its first item (New...) and the placing tool's button, in
# the palette's client area.
SYMBOL_POPUP = (170, 81)
NEW_ITEM = (115, 81)
PLACE_BUTTON = (20, 20)
ADD_CLIP_BUTTON = (84, 20)
MOVE_CLIP_BUTTON = (116, 20)
# The layout tools' drawing-reference button.
REFERENCE_BUTTON = (20, 52)
# The drawings page's New button, in the list window's client area.
NEW_DRAWING = (243, 403)


def name_plan_drawing(walk, model):
    """Settings > Drawings..., New, named "Plan": the model's drawing that the layout shows."""
    model.menu("Settings", "Drawings...")
    page = walk.wait_window("^Document lists", 30)
    walk.click(page.x + NEW_DRAWING[0], page.y + NEW_DRAWING[1])
    dialog = walk.wait_window("^Drawing$", 30)
    walk.key("ctrl+a")
    walk.type("Plan")
    walk.key("Return")
    walk.wait_closed(dialog, 30)
    walk.close_window(page, 30)


def wall_box(shot, layout):
    return extent(shot, layout.view_rect, is_wall)


def palette_tool(walk, palette, button, document):
    """Picks a tool from the 2-D symbol palette, then puts the palette away (it covers the sheet's
    left side) and comes back to the layout."""
    walk.click(palette.x + button[0], palette.y + button[1])
    walk.settle(1.0)
    walk.close_window(palette, 30)
    walk.activate(document.window)


def open_symbol_palette(walk, layout_tools):
    """With a library loaded the layout tools' reference button only picks the tool; a double
    click opens its palette."""
    walk.dclick(layout_tools.x + REFERENCE_BUTTON[0], layout_tools.y + REFERENCE_BUTTON[1])
    palette = walk.wait_window("^2-D symbols$", 30)
    walk.settle(1.0)
    return palette


def save_as(walk, doc, path):
    """File > Save As... of doc into path; waits for the window titled with the file's name."""
    doc.menu("File", "Save As...")
    walk.wait_window("^Save", 30)
    walk.type(path)
    walk.key("Return")
    walk.wait_window("^" + re.escape(os.path.splitext(os.path.basename(path))[0]), 30)


def new_layout(walk, model):
    """File > New Layout from the model's window: the layout's window, once it has moved to the place
    it takes beside the model's."""
    before = {w.id for w in walk.windows()}
    model.menu("File", "New Layout")
    layout = walk.wait_for(
        lambda: next((w for w in walk.windows() if w.id not in before and w.title.startswith("Plan")), None), 30,
        "File > New Layout to open a layout window")
    return DocumentWindow(walk, walk.wait_at_rest(layout.id, "the layout window at its place"))


def body(walk):
    walk.start()
    model = DocumentWindow(walk, walk.wait_window("^Plan"))
    tools = walk.wait_window("^Tools$")
    draw_room(walk, model, tools)
    walk.key("Escape")
    name_plan_drawing(walk, model)
    model_file = walk.file("model.kf01")
    walk.activate(model.window)
    save_as(walk, model, model_file)
    check(os.path.exists(model_file), "the model is saved")

    layout = new_layout(walk, model)
    layout_file = walk.file("sheet.kfly")
    save_as(walk, layout, layout_file)
    check(os.path.exists(layout_file), "the layout is saved")

    layout_tools = walk.wait_window("^Layout tools$")
    walk.click(layout_tools.x + REFERENCE_BUTTON[0], layout_tools.y + REFERENCE_BUTTON[1])
    palette = walk.wait_window("^2-D symbols$")
    walk.shot("01-symbol-palette")
    walk.click(palette.x + SYMBOL_POPUP[0], palette.y + SYMBOL_POPUP[1])
    walk.settle(1.0)
    walk.click(palette.x + NEW_ITEM[0], palette.y + NEW_ITEM[1])
    chooser = walk.wait_for(lambda: walk.find_window("^Open") or walk.find_window("^KuV$"), 30,
                            "Symbol > New... to ask for the library file")
    check(chooser.title.startswith("Open"),
          "a saved layout is asked for the library file, not told to save first")
    walk.type(model_file)
    walk.key("Return")
    walk.wait_closed(chooser, 30)
    walk.settle(1.0)
    shot = walk.shot("02-model-is-the-library")
    check(shot.count((palette.x + 62, palette.y + 70, palette.x + 160, palette.y + 92), is_ink) > 20,
          "the Symbol pop-up names the model once it is added")
    check(shot.count((palette.x + 62, palette.y + 93, palette.x + 160, palette.y + 113), is_ink) > 20,
          "the Drawing pop-up names the model's drawing")

    # The model's origin is the middle of its view, as the layout's is: a click there puts the plan
    # where the room was drawn in the model.
    palette_tool(walk, palette, PLACE_BUTTON, layout)
    walls = room_walls(layout)
    check(not any(walls_seen(walk.shot("03-placing-tool"), walls)), "the sheet is empty before the click")
    walk.click(*layout.view_point(0.5, 0.5))
    walk.key("Escape")
    placed = walk.wait_screen("04-placed", lambda s: all(walls_seen(s, walls)),
                              what="the plan's four walls on the sheet")
    small = wall_box(placed, layout)
    # With the selection tool, a click on one of its walls picks the drawing: its box shows in the
    # selection colour around it.
    walk.click(layout_tools.x + 20, layout_tools.y + 20)
    walk.settle(1.0)
    walk.click(*wall_middle(walls[0]))
    walk.wait_screen("04b-picked", lambda s: drawn_in(s, band(walls[0]), predicate=is_selected),
                     what="the picked drawing's box in the selection colour along the north wall")
    # Its dialog, opened by a double click, takes a scale of 1/2 for the 1/1 it was placed at: the
    # plan is drawn half as large about the same place.
    walk.dclick(*wall_middle(walls[0]))
    dialog = walk.wait_window("^Symbol$", 30)
    walk.settle(1.0)
    walk.dclick(dialog.x + 160, dialog.y + 189)
    walk.key("ctrl+a")
    walk.type("2")
    # "Recompute with the libraries": the drawing follows its model when references are recomputed.
    walk.click(dialog.x + 24, dialog.y + 105)
    walk.shot("04c-scale-typed")
    walk.key("Return")
    walk.wait_closed(dialog, 30)
    half = (small[2] - small[0]) / 2
    rescaled = walk.wait_screen("04d-rescaled", lambda s: (lambda b: b is not None and abs((b[2] - b[0]) - half) < 6)(
        wall_box(s, layout)), what=f"the plan drawn half as wide ({half:.0f} pixels) at the scale 1/2")
    small = wall_box(rescaled, layout)
    layout.menu("Edit", "Deselect All")

    # The model changes: a partition across the room, saved. Once the layout's references are
    # recomputed, the drawing shows it across the middle of the plan.
    def partition_seen(shot):
        l, t, r, b = small
        y = (t + b) // 2
        return drawn_in(shot, (l + (r - l) // 3, y - 4, r - (r - l) // 3, y + 5), least=6, predicate=is_wall)

    check(not partition_seen(rescaled), "no partition in the drawing before the model changes")
    walk.activate(model.window)
    tools = walk.wait_window("^Tools$", 30)
    x, y = TOOL_BUTTONS["wall"]
    walk.click(tools.x + x + 16, tools.y + y + 16)
    (nl, nt), (nr, _), _, _ = room_walls(model)[0]
    t = THICKNESS
    middle = model.view_point(0.5, 0.5)[1]
    for corner in [(nl + t, middle), (nr - t, middle), (nr - t, middle + t), (nl + t, middle + t)]:
        walk.click(*corner)
    walk.key("Escape")
    walk.key("ctrl+s")
    walk.settle(2.0)
    walk.activate(layout.window)
    layout.menu("Settings", "Recompute Drawing References")
    walk.wait_screen("04e-recomputed", partition_seen,
                     what="the recomputed drawing to show the model's new partition across the plan")

    walk.activate(layout.window)
    walk.key("ctrl+s")
    walk.settle(2.0)
    walk.key("ctrl+q")
    walk.wait_exit()

    walk.start(layout_file)
    reopened = DocumentWindow(walk, walk.wait_window("^sheet"))
    shot = walk.wait_screen("05-reopened", lambda s: wall_box(s, reopened) is not None,
                            what="the reopened layout to show the drawing")
    # Compared within the view: the reopened window is alone, not staggered from the model's.
    def in_view(box, doc):
        left, top = doc.view_rect[0], doc.view_rect[1]
        return (box[0] - left, box[1] - top, box[2] - left, box[3] - top)
    box = wall_box(shot, reopened)
    now, was = in_view(box, reopened), in_view(small, layout)
    check(all(abs(a - b) < 8 for a, b in zip(now, was)),
          f"the reopened layout draws the plan where and as large as it was ({now} against {was} in the view)")
    tools_again = walk.wait_window("^Layout tools$")
    walk.activate(reopened.window)
    palette = open_symbol_palette(walk, tools_again)
    shot = walk.shot("06-reopened-library")
    check(shot.count((palette.x + 62, palette.y + 70, palette.x + 160, palette.y + 92), is_ink) > 20,
          "the reopened layout still names the model as its library")

    # The clip frame, with the palette's own tools: a frame added over the plan's north half shows
    # only that half; the frame moved down by a drag shows the south half instead.
    left, top, right, bottom = box
    middle = (left + right) // 2
    inset = (right - left) // 3

    def seen(shot, y):
        return drawn_in(shot, (left + inset, y - 2, right - inset, y + 3), least=6, predicate=is_wall)

    palette_tool(walk, palette, ADD_CLIP_BUTTON, reopened)
    walk.shot("07-clip-tool")
    walk.click(middle, top + 1)
    frame_top, frame_bottom = top - 20, (top + bottom) // 2
    walk.click(left - 20, frame_top)
    walk.click(right + 20, frame_bottom)
    walk.wait_screen("08-clipped", lambda s: seen(s, top + 1) and not seen(s, bottom - 2),
                     what="the plan's north wall inside the new clip frame and its south wall cut away")
    palette = open_symbol_palette(walk, tools_again)
    palette_tool(walk, palette, MOVE_CLIP_BUTTON, reopened)
    walk.shot("09-move-clip-tool")
    shift = frame_bottom - frame_top + 10
    walk.drag(middle, frame_top, middle, frame_top + shift)
    walk.wait_screen("10-clip-moved", lambda s: seen(s, bottom - 2) and not seen(s, top + 1),
                     what="the moved clip frame showing the south wall instead of the north one")
    walk.check_alive("after working the clip frame")


if __name__ == "__main__":
    sys.exit(run("layout_drawing", body))
