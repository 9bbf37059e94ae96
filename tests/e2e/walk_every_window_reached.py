"""Every window can be reached and the program can always be quit.

With two documents open, the first minimised comes back when its name is chosen in the second's
Window menu. Ctrl+N opens a new document and Ctrl+O the open dialog whichever window is in front:
the tool palette after a click on its title bar, the settings window, the document lists and the
shortcut sheet. Last, Ctrl+Q typed with a palette in front after a click on its title bar ends the
program."""

import sys

from kuvwalk import check, run
from kuvscreen import DocumentWindow, start_plan

# The Window menu's own items (the rows a person can choose): the windows' names follow them.
WINDOW_MENU = 2
WINDOW_MENU_ITEMS = 10


def new_windows(walk, before):
    return [w for w in walk.windows() if w.id not in before]


def body(walk):
    doc, tools = start_plan(walk)
    doc.menu("File", "New")
    second = walk.wait_for(lambda: next((w for w in walk.windows() if w.title.startswith("Plan") and w.id != doc.window.id),
                                        None), 30, "File > New to open a second document")
    other = DocumentWindow(walk, second)

    # A minimised document comes back through the Window menu.
    walk._xdotool("windowminimize", doc.window.id)
    walk.wait_for(lambda: walk.find_window_by_id(doc.window.id) is None, 20, "the first document minimised")
    walk.activate(second)
    rows = other.open_menu(WINDOW_MENU)
    walk.key("Escape")
    check(len(rows) >= WINDOW_MENU_ITEMS + 2, f"the Window menu names both documents ({len(rows)} rows, see menu-open.png)")
    for index in range(WINDOW_MENU_ITEMS, len(rows)):
        rows = other.open_menu(WINDOW_MENU)
        walk.click(rows[index].left + 12, rows[index].middle)
        walk.settle(1.0)
        if walk.find_window_by_id(doc.window.id) is not None:
            break
    walk.wait_for(lambda: walk.find_window_by_id(doc.window.id), 20,
                  "the minimised document back on the screen once its name was chosen in the Window menu")
    walk.shot("01-document-back")
    walk.close_window(second)

    def command_keys_answer(front, name):
        """Ctrl+N opens a new document and Ctrl+O the open dialog while front is the window in front."""
        walk.note(f"command keys in front of {name}")
        before = {w.id for w in walk.windows()}
        walk.key("ctrl+n")
        new = walk.wait_for(lambda: next((w for w in new_windows(walk, before) if w.title.startswith("Plan")), None),
                            30, f"Ctrl+N typed with {name} in front to open a new document")
        walk.close_window(new)
        walk.wait_closed(new)
        walk.activate(front)
        before = {w.id for w in walk.windows(untitled=True)}
        walk.key("ctrl+o")
        dialog = walk.wait_for(lambda: next((w for w in walk.windows(untitled=True) if w.id not in before), None), 30,
                               f"Ctrl+O typed with {name} in front to open the open dialog")
        walk.shot(f"02-open-dialog-over-{name}")
        walk.key("Escape")
        walk.wait_closed(dialog)

    # The tool palette, clicked on its title bar.
    walk.click(tools.x + tools.width // 2, tools.y - 8)
    walk.wait_for(lambda: walk.active_id() == tools.id or None, 10, "the tool palette in front")
    command_keys_answer(tools, "tool-palette")

    for menu, label, name in (("Settings", "Grid...", "settings"), ("Settings", "Drawings...", "lists"),
                              ("Window", "Keyboard Shortcuts", "shortcut-sheet")):
        walk.activate(doc.window)
        before = {w.id for w in walk.windows()}
        doc.menu(menu, label)
        window = walk.wait_for(lambda: next(iter(new_windows(walk, before)), None), 30, f"{menu} > {label} to open")
        walk.activate(window)
        command_keys_answer(window, name)
        walk.close_window(window)

    walk.click(tools.x + tools.width // 2, tools.y - 8)
    walk.wait_for(lambda: walk.active_id() == tools.id or None, 10, "the tool palette in front")
    walk.key("ctrl+q")
    check(walk.wait_exit() == 0, "Ctrl+Q typed with the tool palette in front ends the program")


if __name__ == "__main__":
    sys.exit(run("every_window_reached", body))
