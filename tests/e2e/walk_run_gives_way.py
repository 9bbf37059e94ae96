"""A long hidden-line run never holds the window, and the picture and the status line agree.
- On the room of four walls, View > Hidden Lines runs to its end; the zoom key then redraws every
  line at the zoomed scale, and the status line stops saying that hidden lines were computed.
- Everything copied along the move vector until the model holds some four thousand walls: the zoom
  key and an arrow key (which scrolls), each pressed during a run, stop the run at once and are done;
  the picture is the one the same key gives without a run, and the status line says the run
  stopped, as after Escape. A wheel turn during a run zooms at once, every line drawn.
- Ctrl+W during a run stops it and asks at once whether to save the changes."""

import sys
import time

from kuvwalk import check, run
from kuvroom import busy, double_the_model, start_with_room
from kuvscreen import extent, is_wall

# Each copy of everything along the move vector doubles the model: 4 walls become 4 × 2^10 = 4 096.
DOUBLINGS = 10
# How long a key typed during a run may wait for its effect: the stop and the redraw that follows
# take some seconds on the sanitizer build of a loaded machine, the whole run there over a minute.
GIVES_WAY_WITHIN = 20.0


def is_coloured(rgb):
    """A pixel of a wall, green in the plan or in the hidden-line colour: not the black cross-hair."""
    return max(rgb) - min(rgb) > 60


def body(walk):
    doc, _, _ = start_with_room(walk)
    view = doc.view_rect
    status = doc.status_rect
    away = doc.view_point(0.02, 0.98)

    def look(name):
        walk.move(*away)
        return walk.shot(name)

    def idle(what, timeout=120):
        walk.settle(0.5)
        walk.wait_for(lambda: not busy(walk), timeout, what)

    def start_run(name):
        """View > Hidden Lines on the copies, answered once the run shows its progress on the status
        line: the run is under way."""
        before = look(name + "-before")
        doc.menu("View", "Hidden Lines")
        walk.move(*away)
        walk.wait_screen(name, lambda s: s.count_differing(before, status) > 0, 30,
                         "the hidden-line run to show its progress")
        walk.note(f"run under way, busy: {busy(walk)}")

    def centre_of(shot):
        box = extent(shot, view, is_coloured)
        check(box is not None, "the walls are on screen")
        return ((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)

    # A run that ends on a small model, then a zoom: every line at the new scale, and the status
    # line no longer the run's.
    start = look("00-room")
    centre = centre_of(start)
    doc.menu("View", "Hidden Lines")
    idle("the run on four walls")
    computed = look("01-hidden-lines-computed")
    check(computed.count_differing(start, view) > 100, "View > Hidden Lines draws the room otherwise")
    walk.move(*centre)
    walk.type(">")
    zoomed = walk.wait_screen("02-zoomed-after-run", lambda s: s.count_differing(computed, view) > 2000,
                              30, "the zoom key to redraw the view")
    idle("the zoom")
    zoomed = look("02-zoomed-after-run")
    check(zoomed.count(view, is_wall) > 500, "after the zoom the view shows every line, in the walls' green")
    check(zoomed.count_differing(computed, status) > 0,
          "after the zoom the status line no longer says the hidden lines were computed")
    doc.menu("View", "Previous Zoom")
    walk.move(*away)
    idle("Previous Zoom")

    double_the_model(walk, doc, DOUBLINGS)
    walk.check_alive("after the copies")
    copies = look("03-copies")
    centre = centre_of(copies)

    # What each key gives without a run, and what the status line says after a run Escape stopped.
    def without_run(name, press, undo):
        press()
        shot = walk.wait_screen(name, lambda s: s.count_differing(copies, view) > 2000, 60,
                                f"{name} to change the picture")
        idle(name)
        shot = look(name)
        undo()
        walk.move(*away)
        walk.wait_screen(name + "-back", lambda s: s.count_differing(copies, view) < 40, 60,
                         f"the first picture back after {name}")
        idle(name + " undone")
        return shot

    def zoom_key():
        walk.move(*centre)
        walk.type(">")

    def previous_zoom():
        doc.menu("View", "Previous Zoom")

    keys = {
        "zoom key": (zoom_key, previous_zoom),
        "arrow key": (lambda: (walk.move(*centre), walk.key("Right")), lambda: walk.key("Left")),
    }
    expected = {name: without_run(f"04-{name.replace(' ', '-')}-without-run", *keys[name]) for name in keys}

    start_run("05-run")
    walk.key("Escape")
    idle("Escape to stop the run")
    stopped = look("05-stopped-by-escape")
    check(stopped.count_differing(copies, status) > 0, "the status line tells the run was stopped")
    check(not busy(walk) and stopped.count(view, is_wall) > 500,
          "Escape stopped the run: the view keeps every line, in the walls' green")

    for step, name in enumerate(keys, start=6):
        press, undo = keys[name]
        start_run(f"{step:02d}-run")
        pressed = time.monotonic()
        press()
        walk.move(*away)
        walk.wait_screen(f"{step:02d}-{name.replace(' ', '-')}-during-run",
                         lambda s: s.count_differing(expected[name], view) < 40, GIVES_WAY_WITHIN,
                         f"the {name} typed during the run to be done at once")
        walk.note(f"the {name} was done {time.monotonic() - pressed:.2f} s after it was pressed")
        idle(f"the {name} after the run")
        shot = look(f"{step:02d}-{name.replace(' ', '-')}-done")
        check(shot.count_differing(expected[name], view) < 40, f"the {name} leaves the picture it gives without a run")
        check(shot.count_differing(stopped, status) == 0,
              f"after the {name} the status line says the run stopped, as after Escape")
        undo()
        walk.move(*away)
        walk.wait_screen(f"{step:02d}-back", lambda s: s.count_differing(copies, view) < 40, 60,
                         f"the first picture back after the {name}")
        idle(f"the {name} undone")

    # A wheel turn during a run: the run gives way and the view zooms, every line drawn.
    before = look("08-before-wheel")
    start_run("08-run")
    pressed = time.monotonic()
    walk.click(*centre, button=4)
    walk.move(*away)
    walk.wait_screen("08-wheel-during-run", lambda s: s.count_differing(before, view) > 2000, GIVES_WAY_WITHIN,
                     "the wheel turned during the run to zoom at once")
    walk.note(f"the wheel turn was done {time.monotonic() - pressed:.2f} s after it was turned")
    idle("the wheel turn after the run")
    shot = look("08-wheel-done")
    check(shot.count(view, is_wall) > 500, "after the wheel turn the view shows every line, in the walls' green")
    check(shot.count_differing(stopped, status) == 0, "after the wheel turn the status line says the run stopped")

    # Ctrl+W during a run: the run gives way and the close asks about the changes at once.
    start_run("09-run")
    before = {w.id for w in walk.windows(untitled=True)}
    pressed = time.monotonic()
    walk.key("ctrl+w")
    question = walk.wait_for(lambda: next((w for w in walk.windows(untitled=True)
                                           if w.id not in before and w.width < 600), None), GIVES_WAY_WITHIN,
                             "Ctrl+W during the run to ask at once whether to save the changes")
    walk.note(f"the question came {time.monotonic() - pressed:.2f} s after Ctrl+W")
    walk.shot("09-question")
    check(not busy(walk), "nothing computes behind the question")
    walk.activate(question)
    walk.key("Escape")
    walk.wait_closed(question, 30)
    walk.check_alive("after cancelling the close")
    check(walk.find_window_by_id(doc.window.id) is not None, "cancelling the close keeps the document window")


if __name__ == "__main__":
    sys.exit(run("run_gives_way", body))
