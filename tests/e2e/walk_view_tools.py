"""The view tools chosen through the menu bar on a room of four walls, each used with clicks in the
view as a person uses it: the parallel-view camera's three clicks give a view from the side; the
perspective camera's two clicks and its dialog give a perspective and leave the walk tool; the
section tool chosen straight after keeps its prompt through two quick clicks (the release of the
click that opened the camera's dialog never ends on the tool chosen after it); the walk tool, picked
again from the Tools palette, steps the eye towards the room with a click; from the plan, the
section and cut views take two quick clicks across the room, keep their prompt and show the room
cut along the line."""

import sys

from kuvwalk import check, run
from kuvroom import start_with_room, walls_seen
from kuvscreen import TOOL_BUTTONS, extent, is_drawn, is_wall

# The status line's first words, "Section view:" and "Cut view:", in pixels from its left edge: the
# same for every step of the tool, another text for another tool.
PROMPT_HEADS = {"Section View": 80, "Cut View": 52}
# The working-plane palette's button that swaps back to the previous plane: (left, top) inside the
# palette, 32 pixels square.
PREVIOUS_PLANE_BUTTON = (164, 4)


def quick_clicks(walk, *points):
    """Clicks one after the other with no pause between them, as a hand makes them."""
    walk.note("quick clicks " + " ".join(f"{x},{y}" for x, y in points))
    args = []
    for x, y in points:
        args += ["mousemove", str(x), str(y), "click", "1"]
    walk._xdotool(*args)
    walk.settle()


def body(walk):
    doc, tools, walls = start_with_room(walk)
    plane = walk.wait_window("^Working plane$")
    away = doc.view_point(0.02, 0.98)
    view = doc.view_rect
    # The view without the cross-hair's two lines through the pointer resting at `away`.
    inner = (away[0] + 3, view[1], view[2], away[1] - 3)

    def rest():
        """The pointer to its resting place; by way of a pixel beside it, since a move to where the
        pointer already is would wait for a motion that never comes."""
        walk.move(away[0] + 1, away[1])
        walk.move(*away)

    def look(name, predicate=is_drawn):
        rest()
        shot = walk.shot(name)
        return shot, extent(shot, inner, predicate)

    def wait_picture(name, differs_from, what):
        """Waits for a picture unlike each of the earlier ones: a thin line moved is enough, so the
        pictures are compared pixel by pixel."""
        rest()
        shot = walk.wait_screen(name, lambda s: all(s.count_differing(f, inner) > 150 for f in differs_from),
                                what=what)
        return shot, extent(shot, inner, is_drawn)

    def answer_dialogs(before):
        """The camera tools ask for the camera's settings once placed; they are taken as offered."""
        for dialog in [w for w in walk.windows() if w.id not in before]:
            walk.shot(f"dialog-{dialog.id}")
            walk.key("Return")
            walk.wait_closed(dialog, 30)

    def plan_again(name):
        walk.key("Escape")
        doc.menu("View", "Plan")
        rest()
        # The plan draws the walls standing on the working plane in green.
        walk.wait_screen(name, lambda s: all(walls_seen(s, walls, is_wall)),
                         what="View > Plan to give back the plan")

    plan, room = look("00-plan", is_drawn)
    check(room is not None, "the room is on screen")
    centre = ((room[0] + room[2]) // 2, (room[1] + room[3]) // 2)

    # The parallel-view camera: the target in the room, the observer off its south-west corner, a
    # point above the observer for the height.
    doc.menu("View", "Parallel View Camera")
    observer = doc.view_point(0.1, 0.9)
    before = {w.id for w in walk.windows()}
    for point in (centre, observer, (observer[0], observer[1] - 60)):
        walk.click(*point)
    walk.settle(1.0)
    answer_dialogs(before)
    parallel, box = wait_picture("01-parallel-camera", [plan], "the parallel-view camera to change the view")
    check(box is not None, "the parallel view draws the room")
    plan_again("02-plan")

    def choose_cut_tool(label, name):
        """Chooses a cut tool from the Viewpoints menu; answers its prompt as the status line shows
        it, and the part of the status line that names the tool."""
        status = doc.status_rect
        head = (status[0], status[1], status[0] + PROMPT_HEADS[label], status[3])
        rest()
        earlier = walk.shot(f"{name}-before", keep=False)
        doc.menu("Viewpoints", label)
        chosen = walk.wait_screen(name, lambda s: s.count_differing(earlier, head) > 20,
                                  what=f"Viewpoints > {label} to show its prompt")
        return chosen, head

    def previous_plane():
        """Escape leaves the cut tool for the tool before it; the cut tools leave the working plane
        upright along their line, and the working-plane palette's button for the previous plane
        brings the ground back."""
        walk.key("Escape")
        walk.click(plane.x + PREVIOUS_PLANE_BUTTON[0] + 16, plane.y + PREVIOUS_PLANE_BUTTON[1] + 16)

    # The perspective camera: its second click opens the camera's dialog, and the walk tool is
    # active once the dialog is confirmed.
    doc.menu("View", "Perspective Camera")
    before = {w.id for w in walk.windows()}
    walk.click(*centre)
    walk.click(*doc.view_point(0.08, 0.92))
    walk.settle(1.0)
    answer_dialogs(before)
    hidden, _ = wait_picture("03-perspective-hidden-lines", [plan, parallel], "the camera's perspective")
    # The section tool chosen straight after: its two quick clicks are its own, whatever became of
    # the release of the click that opened the dialog. The status line keeps its prompt.
    chosen, head = choose_cut_tool("Section View", "04-section-after-camera")
    quick_clicks(walk, doc.view_point(0.2, 0.5), doc.view_point(0.8, 0.5))
    walk.settle(1.0)
    rest()
    shot = walk.shot("05-section-after-camera-clicked")
    check(shot.count_differing(chosen, head) <= 4, "the status line still shows the section tool's prompt after its "
          "clicks (see 05-section-after-camera-clicked.png)")
    previous_plane()
    # The walk tool again, from its button in the Tools palette: its click on the room steps the eye
    # towards it, and the room, drawn with all its lines, grows.
    x, y = TOOL_BUTTONS["projection"]
    walk.click(tools.x + x + 16, tools.y + y + 16)
    doc.menu("View", "Perspective")
    perspective, box = wait_picture("06-perspective", [plan, parallel, hidden], "View > Perspective")
    check(box is not None, "the perspective draws the room")
    walk.click((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)
    walked, stepped = wait_picture("07-walked", [perspective], "the walk tool's click to move the eye")
    check(stepped is not None and stepped[2] - stepped[0] > box[2] - box[0],
          f"a step of the walk towards the room shows it larger ({box} -> {stepped})")
    plan_again("08-plan")

    # The section and cut views from the plan: two quick clicks across the room. The status line
    # keeps the tool's own prompt and the view shows the room cut along the line.
    cuts = []
    for n, (label, first, second) in enumerate((("Section View", doc.view_point(0.2, 0.5), doc.view_point(0.8, 0.5)),
                                               ("Cut View", doc.view_point(0.5, 0.15), doc.view_point(0.5, 0.85)))):
        name = f"{9 + 3 * n:02d}-{label.lower().replace(' ', '-')}"
        chosen, head = choose_cut_tool(label, name + "-chosen")
        quick_clicks(walk, first, second)
        shot, box = wait_picture(name, [plan, perspective, walked] + cuts, f"{label}'s two clicks to show the room cut")
        check(shot.count_differing(chosen, head) <= 4,
              f"the status line still shows {label}'s prompt after its clicks (see {name}.png)")
        check(box is not None and shot.count(inner, is_wall) > 40, f"{label} shows the walls cut along the line")
        cuts.append(shot)
        if not cuts[1:]:
            previous_plane()
            plan_again(f"{10 + 3 * n:02d}-plan")
    walk.check_alive("after the view tools")


if __name__ == "__main__":
    sys.exit(run("view_tools", body))
