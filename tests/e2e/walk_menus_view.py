"""Every item of the View and Viewpoints menus chosen through the menu bar on a room of four walls,
each checked by what the view shows afterwards: zooms (by the menu, by a dragged window, by a drag
zoom's two clicks) make the room larger or smaller, Previous Zoom and Default Scale give back an
earlier picture, the snap and history switches show their state on their buttons and back, Fit
All fills the view, the camera tools, the
parallel and perspective views and the hidden-line run each draw the room their own way, the
elevations and the four corner views differ from the plan, Centre on the Pointer re-centres, and the
plan's hidden-line and section runs and the working-plane view each change the picture."""

import sys

from kuvwalk import check, run
from kuvroom import busy, start_with_room
from kuvscreen import (extent, fingerprint, fingerprints_differ, is_drawn, is_wall,
                       menu_bar)


def body(walk):
    doc, _, _ = start_with_room(walk)
    away = doc.view_point(0.02, 0.98)
    view = doc.view_rect

    def look(name, predicate=is_wall):
        walk.move(*away)
        shot = walk.shot(name)
        return shot, extent(shot, view, predicate), fingerprint(shot, view)

    def width(box):
        return 0 if box is None else box[2] - box[0]

    def choose(menu, label, name=None, at=None):
        if at is not None:
            # The zooms centre on the last place the pointer was in the view, as keys typed there do.
            walk.move(*at)
        doc.menu(menu, label)
        # The picture is read once the program has drawn it and gone idle: on a busy machine a
        # redraw can take longer than any fixed pause.
        walk.settle(0.5)
        walk.wait_for(lambda: not busy(walk), 60, f"the program to finish {menu} > {label}")
        walk.check_alive(f"after {menu} > {label}")
        return look(name or label.lower().replace(" ", "-"))

    _, start, _ = look("00-start")
    check(start is not None, "the room is on screen")
    centre = ((start[0] + start[2]) // 2, (start[1] + start[3]) // 2)

    shot, box, _ = choose("View", "Zoom In", at=centre)
    check(width(box) > 1.3 * width(start), f"Zoom In makes the room larger ({width(start)} -> {width(box)})")
    # The zoom's animation frames are gone once it has zoomed: what is dark is the cross-hair alone.
    left, top, right, bottom = view
    dark = shot.count_dark(view, 80)
    check(dark < 1.5 * ((right - left) + (bottom - top)), f"Zoom In leaves its frames on the view ({dark} dark pixels)")
    _, box, _ = choose("View", "Previous Zoom")
    check(abs(width(box) - width(start)) <= 2, "Previous Zoom gives back the scale before the zoom")
    _, box, _ = choose("View", "Zoom Out", at=centre)
    check(width(box) < 0.8 * width(start), f"Zoom Out makes the room smaller ({width(start)} -> {width(box)})")
    _, box, _ = choose("View", "Default Scale")
    check(abs(width(box) - width(start)) <= 2, "Default Scale gives back the scale a new document opens at")
    # Zoom Window: a rectangle dragged over a part of the room fills the view with that part.
    doc.menu("View", "Zoom Window")
    walk.drag(start[0] + 5, start[1] + 5, centre[0], centre[1])
    walk.settle(1.0)
    _, box, _ = look("zoom-window")
    check(width(box) > 1.5 * width(start), f"Zoom Window enlarges the dragged part ({width(start)} -> {width(box)})")
    _, box, _ = choose("View", "Previous Zoom", "zoom-window-back")
    check(abs(width(box) - width(start)) <= 2, "Previous Zoom gives back the scale before Zoom Window")
    # Drag Zoom: a click, the pointer moved up, a second click: the room grows about the first click.
    doc.menu("View", "Drag Zoom")
    walk.click(*centre)
    walk.move(centre[0], centre[1] - 120)
    walk.click(centre[0], centre[1] - 120)
    walk.settle(1.0)
    _, box, _ = look("drag-zoom")
    check(width(box) > 1.3 * width(start), f"Drag Zoom upwards enlarges the room ({width(start)} -> {width(box)})")
    choose("View", "Default Scale", "drag-zoom-back")

    # The switches: each item shows its new state on its button below the drawing, and a second
    # choice puts the button back.
    switches = doc.switches_rect
    for label in ("Snap to Grid", "Snap to Elements", "Record History"):
        name = label.lower().replace(" ", "-")
        walk.move(*away)
        before = walk.shot(name + "-before", keep=False)
        doc.menu("View", label)
        walk.wait_screen(name, lambda s: s.count_differing(before, switches) > 20,
                         what=f"View > {label} to show its new state on its switch")
        doc.menu("View", label)
        walk.wait_screen(name + "-again", lambda s: s.count_differing(before, switches) <= 4,
                         what=f"View > {label} chosen again to put its switch back")

    _, box, _ = choose("View", "Fit All")
    left, top, right, bottom = view
    check(width(box) > 0.6 * (right - left) or (box[3] - box[1]) > 0.6 * (bottom - top),
          f"Fit All fills the view with the room ({box} in {view})")
    fitted = box
    _, box, _ = choose("View", "Redraw")
    check(box == fitted, "Redraw draws the same picture again")

    # Views: the parallel view and a perspective from a camera placed with its tool each draw the
    # room differently from the plan and from each other.
    pictures = {"Plan": choose("View", "Plan", "plan")[2]}
    pictures["Parallel View"] = choose("View", "Parallel View", "parallel")[2]
    choose("View", "Plan")
    doc.menu("View", "Perspective Camera")
    # The eye inside the room, near its south wall, looking north: the hidden-line picture then has
    # the three other walls to show (from outside, the near wall would hide the whole room).
    target = doc.view_point(0.5, 0.35)
    eye = doc.view_point(0.5, 0.7)
    before = {w.id for w in walk.windows()}
    walk.click(*target)
    walk.click(*eye)
    walk.settle(1.5)
    # The camera tool asks for the camera's settings once placed; they are taken as offered.
    for dialog in [w for w in walk.windows() if w.id not in before]:
        walk.shot("camera-dialog")
        walk.key("Return")
        walk.wait_closed(dialog, 30)
    pictures["Perspective"] = choose("View", "Perspective", "perspective")[2]
    shot, box, _ = look("perspective-drawn", is_drawn)
    check(box is not None, "the perspective draws the room")
    pictures["Hidden Lines"] = choose("View", "Compute Perspective", "hidden-lines")[2]
    _, hidden_box, _ = look("hidden-lines-drawn", is_drawn)
    left, top, right, bottom = view
    check(hidden_box is not None and width(hidden_box) > 0.4 * (right - left),
          f"the hidden-line perspective shows the walls across the view ({hidden_box} in {view})")
    names = list(pictures)
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            check(fingerprints_differ(pictures[a], pictures[b]), f"View > {a} and {b} draw the same picture")
    for label in ("Show All Lines", "Show Hidden Lines Removed", "Show Section"):
        choose("View", label)

    # Elevations: each side differs from the plan; the room's long side (south) from its short one
    # (east). Opposite sides of this symmetric room look alike.
    plan = choose("View", "Plan")[2]
    sides = {}
    for label in ("From the South", "From the East", "From the North", "From the West", "From the South-East",
                  "From the North-East", "From the North-West", "From the South-West"):
        sides[label] = choose("Viewpoints", label)[2]
        check(fingerprints_differ(sides[label], plan), f"Viewpoints > {label} draws something else than the plan")
    check(fingerprints_differ(sides["From the South"], sides["From the East"]),
          "Viewpoints > From the South and From the East draw the same picture")
    choose("View", "Plan")

    # Centre on the Pointer: the point the pointer was at in the view becomes the view's centre.
    choose("View", "Show All Lines")
    choose("View", "Default Scale")
    _, before, _ = look("centre-before")
    _, box, _ = choose("View", "Centre on the Pointer", "centre-on-pointer", at=doc.view_point(0.8, 0.8))
    left, top, right, bottom = view
    dx = (box[0] + box[2]) // 2 - (before[0] + before[2]) // 2
    dy = (box[1] + box[3]) // 2 - (before[1] + before[3]) // 2
    check(dx < -0.2 * (right - left) and dy < -0.2 * (bottom - top),
          f"Centre on the Pointer brings the pointer's place to the middle (the room moved by {dx}, {dy})")
    choose("View", "Default Scale", "centre-back")

    # The hidden-line and section runs of the plan, and the plan seen square to the working plane.
    plan_shot, _, plan = look("plan-again")
    plan_dark = plan_shot.count_dark(view, 80)
    shot, _, hidden = choose("View", "Hidden Lines", "plan-hidden-lines")
    check(fingerprints_differ(hidden, plan), "View > Hidden Lines draws the plan otherwise")
    choose("View", "Plan")
    shot, _, section = choose("View", "Section", "plan-section")
    check(fingerprints_differ(section, plan) and shot.count_dark(view, 80) > 2 * plan_dark,
          "View > Section draws the cut walls hatched")
    choose("View", "Plan")
    _, _, square = choose("Viewpoints", "Look at the Working Plane", "working-plane")
    check(fingerprints_differ(square, plan), "Viewpoints > Look at the Working Plane changes the view")
    choose("View", "Plan")
    choose("View", "Default Scale")

    # The other views of the Viewpoints menu open or change what they name.
    before = {w.id for w in walk.windows()}
    doc.menu("Viewpoints", "New View Window")
    second = walk.wait_for(lambda: next((w for w in walk.windows() if w.id not in before), None), 20,
                           "a second view window")
    walk.close_window(second, 20)
    check(walk.find_window_by_id(doc.window.id) is not None, "closing the second view keeps the document")
    listed = {label for title, items in menu_bar() if title in ("View", "Viewpoints") for _, label in items}
    check({"Zoom In", "Zoom Out", "Fit All", "Plan", "Perspective", "Compute Perspective", "Hidden Lines",
           "Section"} <= listed, "the View menu holds the views and zooms a person needs")
    walk.check_alive("at the end of the View menus")


if __name__ == "__main__":
    sys.exit(run("menus_view", body))
