"""The result of a hidden-line run taken out of the view through the View menu, as a person does: a
room in a parallel view, View > New Document from the Result opens a second document whose drawing
holds the room's visible lines as elements of its own, ready for work (a click selects a line, a
double-click reports no failure, Select All selects them all); View > New Drawing
from the Result asks for the drawing's name and adds it to the document's named drawings, which the
Drawings page then lists."""

import sys

from kuvwalk import check, run
from kuvroom import is_selected, start_with_room
from kuvscreen import DocumentWindow, is_ink


def first_ink(shot, rect):
    """A pixel of a drawn line well inside rect (the cross-hair, at the pointer parked in a corner,
    left out), or None."""
    left, top, right, bottom = rect
    dx, dy = (right - left) // 8, (bottom - top) // 8
    for y in range(top + dy, bottom - dy, 2):
        for x in range(left + dx, right - dx):
            if is_ink(shot.pixel(x, y)):
                return (x, y)
    return None


def body(walk):
    doc, _, _ = start_with_room(walk)
    walk.activate(doc.window)
    doc.menu("View", "Parallel View")
    walk.settle(1.0)

    before = {w.id for w in walk.windows()}
    doc.menu("View", "New Document from the Result")
    result = DocumentWindow(walk, walk.wait_for(
        lambda: next((w for w in walk.windows() if w.id not in before and w.title.startswith("Plan")), None), 60,
        "a new document window holding the result"))
    away = result.view_point(0.02, 0.98)
    walk.move(*away)
    shot = walk.wait_screen("01-result-document", lambda s: s.count(result.view_rect, is_ink) > 1000, 60,
                            "the result's lines in the new document")
    walk.activate(result.window)
    # The new document is ready for work: a click on one of its lines selects that line, and a
    # double-click on it goes to the line, with no failure to report.
    line = first_ink(shot, result.view_rect)
    check(line is not None, "the result document shows a line to click")
    walk.click(*line)
    walk.move(*away)
    walk.wait_screen("01-line-clicked", lambda s: s.count(result.view_rect, is_selected) > 10, 30,
                     "a click on a line of the new document to select it")
    before = {w.id for w in walk.windows(untitled=True)}
    walk.dclick(*line)
    walk.settle(2.0)
    opened = [w for w in walk.windows(untitled=True) if w.id not in before]
    walk.shot("01-line-double-clicked")
    check(not [w for w in opened if w.title in ("", "KuV")],
          f"a double-click on a line of the new document reports no failure ({opened})")
    for window in opened:
        walk.activate(window)
        walk.key("Escape")
        walk.wait_closed(window, 30)
    walk.activate(result.window)
    result.menu("Edit", "Select All")
    walk.move(*away)
    shot = walk.wait_screen("02-result-selected", lambda s: s.count(result.view_rect, is_selected) > 1000, 30,
                            "the result's lines to be selected")
    check(shot.count(result.view_rect, is_selected) > 1000,
          "the new document's lines are elements that Select All selects")
    walk.check_alive("after the new document from the result")

    def drawings_listed(name):
        """The Drawings page of the document lists: how much text its list shows."""
        known = {w.id for w in walk.windows()}
        walk.activate(doc.window)
        doc.menu("Settings", "Drawings...")
        page = walk.wait_for(lambda: next((w for w in walk.windows() if w.id not in known
                                           and w.title == "Document lists"), None), 30, "the Drawings page")
        walk.settle(1.0)
        shot = walk.shot(name)
        listed = shot.count((page.x + 230, page.y + 22, 355, 350), is_ink)
        walk.close_window(page)
        return listed

    check(drawings_listed("03-no-drawing") == 0, "a new document has no named drawing")
    known = {w.id for w in walk.windows()}
    walk.activate(doc.window)
    doc.menu("View", "New Drawing from the Result")
    dialog = walk.wait_for(lambda: next((w for w in walk.windows() if w.id not in known and w.title == "Drawing"),
                                        None), 60, "the new drawing's name to be asked")
    walk.shot("04-drawing-name")
    walk.activate(dialog)
    walk.key("Return")
    walk.wait_closed(dialog, 30)
    check(drawings_listed("05-drawing-listed") > 50, "the Drawings page lists the drawing made from the result")
    walk.check_alive("at the end")


if __name__ == "__main__":
    sys.exit(run("result_to_new_document", body))
