"""A person opens an older two-dimensional drawing that places chair symbols. File > Open asks for
the symbol library and then for a folder to keep the converted symbols in. Two placements cannot be
translated (a symbol without a name, one the library lacks): one message, not one per symbol
converted, says so and names the import log, which lists them. After View > Fit All the placed
symbols are drawn in the plan, and in the parallel view too. The document is saved in the program's
own format, the program quit and started again on it: the symbols are drawn again, now from the
converted files alone."""

import os
import shutil
import sys

from kuvwalk import check, run
from kuvscreen import DocumentWindow, drawn_in, extent, is_drawn

LEGACY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "legacy")
PALETTES = ("Tools", "Coordinates", "Working plane")


def answer(walk, title, text):
    """Answers the dialog titled title by typing text and pressing Return."""
    dialog = walk.wait_window(title, 120)
    walk.settle(0.5)
    walk.type(text)
    walk.key("Return")
    walk.wait_closed(dialog, 30)


def is_message(window):
    """Messages come untitled or under the program's name."""
    return window.title in ("", "KuV")


def answer_messages(walk, before, until):
    """Answers each message that comes up until a window titled until opens; their screenshots."""
    shots, seen = [], set()
    while walk.find_window(until) is None:
        message = walk.wait_for(lambda: next((w for w in walk.windows(untitled=True) if w.id not in before
                                               and w.id not in seen and is_message(w)), None)
                                or walk.find_window(until), 120, f"a message or the window {until}")
        if not is_message(message):
            break
        seen.add(message.id)
        walk.settle(1.0)
        shots.append((walk.shot(f"{len(seen):02d}-message"), message))
        walk.activate(message)
        walk.key("Return")
        walk.wait_closed(message, 30)
    return shots


def pointer_aside(walk, doc):
    """Moves the pointer out of the view so that its cross-hair draws nothing there."""
    w = doc.window
    walk.move(w.x + w.width + 60, w.y + 40)


def view_inside(doc):
    """The view without a few pixels along its edges, where the window's frame may show."""
    left, top, right, bottom = doc.view_rect
    return (left + 4, top + 4, right - 4, bottom - 4)


def fit_and_check(walk, doc, name):
    doc.menu("View", "Fit All")
    pointer_aside(walk, doc)
    rect = view_inside(doc)
    shot = walk.wait_screen(name, lambda s: drawn_in(s, rect, least=200), 120,
                            "the placed symbols drawn after Fit All")
    walk.settle(2.0)
    shot = walk.shot(name)
    box = extent(shot, rect, is_drawn)
    check(box is not None, "the view shows the placed symbols")
    left, top, right, bottom = rect
    # Fit All fills the view with the drawing: the symbols reach across most of it.
    check(box[2] - box[0] > 0.5 * (right - left) or box[3] - box[1] > 0.5 * (bottom - top),
          f"the symbols fill the view after Fit All, not only {box} of {rect}")
    check(shot.count(rect, is_drawn) > 400, "the chairs are drawn with their lines, not a dot")
    return shot, box


def body(walk):
    for name in ("placements", "symbols", "._symbols"):
        shutil.copy(os.path.join(LEGACY, name), walk.file(name))
    os.makedirs(walk.file("converted"), exist_ok=True)

    walk.start()
    plan = DocumentWindow(walk, walk.wait_window("^Plan"))
    before = {w.id for w in walk.windows()}
    plan.menu("File", "Open...")
    dialog = walk.wait_for(lambda: next((w for w in walk.windows() if w.id not in before), None), 30,
                           "File > Open to open its dialog")
    walk.type(walk.file("placements"))
    walk.key("Return")
    walk.wait_closed(dialog, 30)
    answer(walk, "^Choose the symbol library", walk.file("symbols"))
    answer(walk, "^Choose the accessory folder", walk.file("converted"))
    told = answer_messages(walk, before, "^placements$")
    check(len(told) == 1, f"one message for the records left out, not {len(told)}")
    shot, message = told[0]
    text = extent(shot, (message.x + 8, message.y + 8, message.x + message.width - 8,
                         message.y + message.height - 48), lambda rgb: max(rgb) < 100)
    check(text is not None and text[3] - text[1] >= 20, f"the message tells in words (text box {text})")
    log = os.path.join(walk.home, "data", "KuV", "KuvImport.txt")
    check(os.path.exists(log), "the import log the message names is written")
    entry = open(log, encoding="mac_roman").read().split("\nFile : placements\n")
    check(len(entry) == 2 and "Not translated :\t2\n" in entry[1],
          "the log's entry for the drawing counts the two records left out")
    doc = DocumentWindow(walk, walk.wait_window("^placements$", 120))
    check(os.path.exists(walk.file("converted/Chair-big.krcd")), "the chair symbol was converted into the folder")
    plan_shot, _ = fit_and_check(walk, doc, "01-imported-fit-all")
    doc.menu("View", "Parallel View")
    walk.wait_screen("02-parallel-view", lambda s: s.count_differing(plan_shot, view_inside(doc)) > 100, 120,
                     "the parallel view to replace the plan")
    fit_and_check(walk, doc, "03-parallel-fit-all")
    doc.menu("View", "Plan")

    saved = walk.file("placements.kf01")
    doc.file_dialog("Save As...", saved)
    walk.wait_window("^placements\\.kf01$", 60)
    check(os.path.exists(saved), "the document is saved")
    walk.key("ctrl+q")
    check(walk.wait_exit() == 0, "the program quits")

    walk.start(saved)
    again = DocumentWindow(walk, walk.wait_window("^placements\\.kf01$", 120))
    walk.settle(2.0)
    extra = [w for w in walk.windows(untitled=True) if w.title not in PALETTES and w.id != again.window.id]
    check(not extra, f"no question about missing libraries: {extra}")
    fit_and_check(walk, again, "04-reopened-fit-all")
    walk.check_alive("after reopening")
    walk.key("ctrl+q")
    check(walk.wait_exit() == 0, "the program quits")


if __name__ == "__main__":
    sys.exit(run("imported_symbols_drawn", body))
