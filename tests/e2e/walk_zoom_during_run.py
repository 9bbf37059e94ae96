"""A zoom in the middle of a long hidden-line run, as a person meets it: everything copied along the
move vector until the model holds some four thousand walls, View > Hidden Lines started and stopped with Escape,
then View > Zoom In. The program lives; once stopped, the status line says the hidden-line picture
is incomplete (a longer line than a zoom's own message); after the zoom the picture is the room at
the zoomed scale, as a zoom without a run draws it, with no zoom frames left on it."""

import sys

from kuvwalk import check, run
from kuvroom import busy, double_the_model, start_with_room, status_end
from kuvscreen import extent

# Each copy of everything along the move vector doubles the model: 4 walls become 4 × 2^10 = 4 096.
DOUBLINGS = 10


def is_coloured(rgb):
    """A pixel of a wall, green in the plan or in the hidden-line colour: not the black cross-hair."""
    return max(rgb) - min(rgb) > 60


def body(walk):
    doc, _, _ = start_with_room(walk)
    view = doc.view_rect
    away = doc.view_point(0.02, 0.98)

    def look(name):
        walk.move(*away)
        shot = walk.shot(name)
        return shot, extent(shot, view, is_coloured)

    def width(box):
        return 0 if box is None else box[2] - box[0]

    def stop(hold=0.6):
        """Escape held down a moment, as a hand presses it: the run looks for it now and then."""
        walk.note(f"key Escape held {hold} s")
        walk._xdotool("keydown", "Escape")
        walk.settle(hold)
        walk._xdotool("keyup", "Escape")

    double_the_model(walk, doc, DOUBLINGS)
    walk.check_alive("after the copies")

    start_shot, start = look("00-copies")
    check(start is not None, "the copies are on screen")
    centre = ((start[0] + start[2]) // 2, (start[1] + start[3]) // 2)

    # A zoom with no run, for comparison: the picture at the zoomed scale and the zoom's own
    # message on the status line.
    walk.move(*centre)
    doc.menu("View", "Zoom In")
    walk.move(*away)
    walk.wait_screen("01-zooming", lambda s: s.count_differing(start_shot, view) > 2000,
                     what="Zoom In to change the picture")
    walk.settle(1.0)
    zoomed, _ = look("01-zoom-without-run")
    zoom_message_end = status_end(zoomed, doc)
    doc.menu("View", "Previous Zoom")
    walk.move(*away)
    walk.wait_screen("02-back", lambda s: s.count_differing(start_shot, view) < 40,
                     what="Previous Zoom to give back the first picture")

    doc.menu("View", "Hidden Lines")
    check(busy(walk) and busy(walk), "View > Hidden Lines on four thousand walls takes a while")
    stop()
    walk.wait_for(lambda: not busy(walk), 60, "Escape to stop the hidden-line run")
    shot, _ = look("03-first-run-stopped")
    check(status_end(shot, doc) > zoom_message_end + 100,
          "the status line says the stopped run's picture is incomplete")

    # A stopped run leaves the hidden-line display: the zoom redraws the view at once, every line
    # drawn at the new scale, as the zoom without a run drew it, and no zoom frame is left on it.
    walk.move(*centre)
    doc.menu("View", "Zoom In")
    walk.move(*away)
    walk.wait_screen("04-zoomed-after-stop", lambda s: s.count_differing(zoomed, view) < 40,
                     what="the picture of the zoomed scale, as the zoom without a run drew it")
    # The zoom key pressed while a run is under way, the pointer where the zoom should centre: the
    # run gives way to the key, and the picture ends at the zoomed scale; an Escape pressed on top,
    # as an impatient hand does, changes nothing of that.
    doc.menu("View", "Previous Zoom")
    walk.move(*away)
    walk.wait_screen("05-back-again", lambda s: s.count_differing(start_shot, view) < 40,
                     what="Previous Zoom to give back the first picture again")
    doc.menu("View", "Hidden Lines")
    check(busy(walk), "the second hidden-line run takes a while")
    walk.move(*centre)
    walk.type(">")
    # Held past the keyboard's repeat delay: the zoom's redraw starts while the hand still holds
    # the Escape that stopped the run, and that Escape, repeating or not, is not a stop of it.
    stop(1.5)
    walk.wait_for(lambda: not busy(walk), 60, "Escape to stop the second run")
    walk.move(*away)
    walk.wait_screen("06-zoomed-during-run", lambda s: s.count_differing(zoomed, view) < 40,
                     what="the zoom key typed during the run to give the zoomed picture once the run stopped")

    # Idle with four thousand walls costs what it costs with a few: nothing visits the model.
    walk.check_idle("idle with four thousand walls", limit=0.08)
    walk.check_alive("at the end")


if __name__ == "__main__":
    sys.exit(run("zoom_during_run", body))
