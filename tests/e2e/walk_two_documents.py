"""Two documents open at once: a second one made with File > New opens down and to the right of the
first, not over it (its title bar and the first window's both in sight); the two windows set side by side,
then brought forward in turn by clicks and by the Window menu. The program settles (it does not
spend a processor passing the focus between them), the palettes stay on screen, and each window
answers: its cross-hair follows the pointer and its menus open."""

import sys

from kuvwalk import check, run
from kuvscreen import DocumentWindow, is_drawn


def cross_at(shot, doc, fx, fy):
    left, top, right, bottom = doc.view_rect
    x, y = doc.view_point(fx, fy)
    column = shot.count((x - 1, top + 2, x + 2, bottom - 2), is_drawn)
    return column > 0.8 * (bottom - top - 4)


def answers(walk, doc, name):
    """The window's cross-hair follows the pointer into its view."""
    for n, fx in enumerate((0.3, 0.7)):
        walk.move(*doc.view_point(fx, 0.5))
        walk.wait_screen(f"{name}-{n}", lambda s: cross_at(s, doc, fx, 0.5),
                         what=f"the cross-hair of {doc.window.title} to follow the pointer")


def body(walk):
    walk.start()
    first = DocumentWindow(walk, walk.wait_window("^Plan"))
    first.menu("File", "New")
    walk.wait_for(lambda: len([w for w in walk.windows() if w.title.startswith("Plan")]) >= 2, 60,
               "a second document window")
    second_window = next(w for w in walk.windows() if w.title.startswith("Plan") and w.id != first.window.id)
    walk.shot("00-second-document-opened")
    check(second_window.x > first.window.x and second_window.y > first.window.y,
          f"the second window opens down and to the right of the first, not over it: first at "
          f"{first.window.x},{first.window.y}, second at {second_window.x},{second_window.y} "
          f"(see 00-second-document-opened.png)")
    walk._xdotool("windowmove", second_window.id, "820", "360")
    second = DocumentWindow(walk, walk.wait_for(lambda: (lambda w: w if w and w.x >= 800 else None)(
        walk.find_window_by_id(second_window.id)), 20, "the second window moved aside"))
    first = DocumentWindow(walk, walk.find_window_by_id(first.window.id))
    walk.check_idle("with two documents open")

    for turn, doc in enumerate((first, second, first)):
        walk.click(*doc.view_point(0.5, 0.1))
        walk.check_idle(f"after a click in {doc.window.title}")
        answers(walk, doc, f"0{turn}-click")
    check(walk.find_window("^Tools$") is not None, "the tool palette stays on screen")

    # The Window menu lists the document windows after its own items: the last row is a document.
    rows = first.open_menu(2)
    walk.click(rows[-1].left + 12, rows[-1].middle)
    walk.check_idle("after the Window menu")
    walk.click(*second.view_point(0.5, 0.1))
    walk.check_idle("after a click back in the second window")
    answers(walk, second, "04-after-window-menu")
    second.open_menu(0)
    walk.key("Escape")
    walk.check_alive("with two documents")


if __name__ == "__main__":
    sys.exit(run("two_documents", body))
