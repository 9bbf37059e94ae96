"""Windows closed with the window manager's close key in the middle of a long hidden-line run, as a
person does when a run takes too long: everything copied along the move vector until the model holds
some four thousand walls, a second view of the document opened beside the first.
- The second view, closed during its run, goes; the first view still shows the model.
- The only view, closed during its run, stops the run and asks whether to save the changes; the
  question answers the keyboard (Escape cancels it), the window and the model stay, and nothing is
  left computing behind it."""

import sys

from kuvwalk import check, run
from kuvroom import busy, double_the_model, second_view_aside, start_with_room, status_end
from kuvscreen import DocumentWindow

# Each copy of everything along the move vector doubles the model: 4 walls become 4 × 2^10 = 4 096.
DOUBLINGS = 10


def is_coloured(rgb):
    """A pixel of a wall, green in the plan or in the hidden-line colour: not the black cross-hair."""
    return max(rgb) - min(rgb) > 60


def body(walk):
    doc, _, _ = start_with_room(walk)
    away = doc.view_point(0.02, 0.98)

    def look(name):
        walk.move(*away)
        shot = walk.shot(name)
        return shot.count(doc.view_rect, is_coloured)

    double_the_model(walk, doc, DOUBLINGS)
    shown = look("00-copies")
    check(shown > 2000, "the copies are on screen")

    second = second_view_aside(walk, doc, 30)
    walk.settle(1.0)
    DocumentWindow(walk, second).menu("View", "Hidden Lines")
    check(busy(walk) and busy(walk), "View > Hidden Lines on four thousand walls takes a while")
    walk.close_window(second)
    walk.wait_for(lambda: not busy(walk), 120, "the run to end once its view is closed")
    walk.check_alive("after closing the second view during its run")
    check(look("01-second-closed") > 0.9 * shown, "the first view still shows the model")
    message_end = status_end(walk.shot("01-second-closed"), doc)

    walk.activate(doc.window)
    doc.menu("View", "Hidden Lines")
    check(busy(walk) and busy(walk), "the run in the only view takes a while")
    before = {w.id for w in walk.windows(untitled=True)}
    walk.key("alt+F4")
    question = walk.wait_for(lambda: next((w for w in walk.windows(untitled=True)
                                           if w.id not in before and w.width < 600), None), 60,
                             "the close to ask whether to save the changes")
    walk.shot("02-question")
    check(not busy(walk), "the close stopped the run: nothing computes behind the question")
    walk.activate(question)
    walk.key("Escape")
    walk.wait_closed(question, 30)
    walk.check_alive("after cancelling the close")
    check(walk.find_window_by_id(doc.window.id) is not None, "cancelling the close keeps the document window")
    check(look("03-cancelled") > 0.5 * shown, "the document window still shows the model")
    check(status_end(walk.shot("03-cancelled"), doc) > message_end + 100,
          "the status line says the run stopped and its picture is incomplete")


if __name__ == "__main__":
    sys.exit(run("close_during_run", body))
