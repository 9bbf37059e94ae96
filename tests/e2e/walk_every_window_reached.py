"""Every window can be reached and the program can always be quit.

On a room of four walls: with two documents open, the first minimised comes back when its name is
chosen in the second's Window menu. Five palettes opened by a double-click on their tools' buttons
each open in a place of their own on the screen, clear of each other and of the document window.
With the tool palette against the screen's left edge, the pop-up copy of a group held down and the
palette torn off from it and dropped against that edge lie wholly on the screen. Ctrl+N opens a new
document and Ctrl+O the open dialog whichever window is in front: the tool palette after a click on
its title bar, the settings window, the document lists and the shortcut sheet; once the open dialog
over the plan and each of those windows has closed, the plan shows the room again at once. With
every document minimised the program leaves the screen, palettes and all; one document brought back
by the window manager brings its palettes back, its Window menu brings the other back, and File >
Quit asks about the changed document. Last, Ctrl+Q typed with a palette in front after a click on
its title bar ends the program."""

import sys
import time

from kuvwalk import SCREEN, check, run
from kuvroom import start_with_room
from kuvscreen import TOOL_BUTTONS, DocumentWindow

# The Window menu's own items (the rows a person can choose): the windows' names follow them.
WINDOW_MENU = 2
WINDOW_MENU_ITEMS = 10


# The tools whose palettes a double-click on their button opens, with the palettes' titles.
PALETTES = [("wall", "Wall blocks"), ("text", "Texts"), ("accessory", "3-D accessories"),
             ("frame", "Door and window frames"), ("outline", "Outlines and rooms")]
# The Discard button of the question asked on quitting, from the left and the bottom of its inside.
DISCARD = (243, 23)
# The window manager's title bar above a window's inside.
TITLE_BAR = 22


def framed(window):
    """A window's rectangle on the screen with its title bar."""
    return (window.x, window.y - TITLE_BAR, window.x + window.width, window.y + window.height)


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def new_windows(walk, before):
    return [w for w in walk.windows() if w.id not in before]


def on_screen(rect):
    return 0 <= rect[0] and 0 <= rect[1] and rect[2] <= SCREEN[0] and rect[3] <= SCREEN[1]


def group_popup_on_screen(walk, tools):
    """The tool palette against the screen's left edge: held down, its Outlines button shows the
    group's pop-up copy wholly on the screen, and the copy torn off and dropped against the left
    edge stays wholly on it, title bar and all. Answers the tool palette where it now is."""
    walk._xdotool("windowmove", "--relative", tools.id, str(-tools.x), "0")
    tools = walk.wait_for(lambda: (lambda w: w if w and w.x <= 1 else None)(walk.find_window_by_id(tools.id)), 20,
                          "the tool palette moved against the left edge")
    x, y = TOOL_BUTTONS["outline"]
    button = (tools.x + x + 16, tools.y + y + 16)
    known = {w.id for w in walk.windows(untitled=True)} | {p[0] for p in walk.popups()}
    walk.note("press on the Outlines button")
    walk._xdotool("mousemove", "--sync", *map(str, button))
    walk._xdotool("mousedown", "1")
    # The copy shows at the first move of the pointer held down.
    walk._xdotool("mousemove", "--sync", str(button[0] + 1), str(button[1] + 1))

    def copy():
        for w in walk.windows(untitled=True):
            if w.id not in known and w.width > 100:
                return (w.x, w.y, w.x + w.width, w.y + w.height)
        for wid, left, top, width, height in walk.popups():
            if wid not in known and width > 100:
                return (left, top, left + width, top + height)
        return None

    shown = walk.wait_for(copy, 20, "the Outlines group's pop-up copy while its button is held")
    walk.settle(0.5)
    walk.shot("03-group-popup")
    walk.note(f"pop-up copy at {shown}")
    check(on_screen(shown), f"the group's pop-up copy lies wholly on the screen: {shown} (see 03-group-popup.png)")
    # Dragged away from the copy and dropped against the left edge: the real palette is torn off.
    for point in ((300, 500), (150, 600), (40, 650), (2, 660), (1, 661)):
        walk._xdotool("mousemove", "--sync", *map(str, point))
        time.sleep(0.15)
    walk._xdotool("mouseup", "1")
    walk.move(800, 990)
    torn = walk.wait_window("^Outlines and rooms$")
    torn = walk.wait_for(lambda: (lambda w: w if w and w.y > 500 else None)(walk.find_window("^Outlines and rooms$")), 20,
                         "the torn-off palette where it was dropped")
    walk.settle(1.0)
    walk.shot("04-torn-off")
    rect = framed(walk.find_window("^Outlines and rooms$"))
    walk.note(f"torn-off palette at {rect}")
    check(on_screen(rect) and rect[0] <= 4, f"the torn-off palette lies wholly on the screen against its left edge: {rect} "
          "(see 04-torn-off.png)")
    return tools


def second_document(walk, doc):
    """File > New in doc: answers the new document's window."""
    doc.menu("File", "New")
    second = walk.wait_for(lambda: next((w for w in walk.windows() if w.title.startswith("Plan") and w.id != doc.window.id),
                                        None), 30, "File > New to open a second document")
    return DocumentWindow(walk, second)


def back_through_window_menu(walk, other, minimised, shot):
    """Chooses the minimised document's name in other's Window menu and waits for it to come back."""
    walk.activate(other.window)
    rows = other.open_menu(WINDOW_MENU)
    walk.key("Escape")
    check(len(rows) >= WINDOW_MENU_ITEMS + 2, f"the Window menu names both documents ({len(rows)} rows, see menu-open.png)")
    for index in range(WINDOW_MENU_ITEMS, len(rows)):
        rows = other.open_menu(WINDOW_MENU)
        walk.click(rows[index].left + 12, rows[index].middle)
        walk.settle(1.0)
        if walk.find_window_by_id(minimised.id) is not None:
            break
    walk.wait_for(lambda: walk.find_window_by_id(minimised.id), 20,
                  "the minimised document back on the screen once its name was chosen in the Window menu")
    walk.shot(shot)


def body(walk):
    doc, tools, _ = start_with_room(walk)
    other = second_document(walk, doc)

    # A minimised document comes back through the Window menu.
    walk._xdotool("windowminimize", doc.window.id)
    walk.wait_for(lambda: walk.find_window_by_id(doc.window.id) is None, 20, "the first document minimised")
    back_through_window_menu(walk, other, doc.window, "01-document-back")
    walk.close_window(other.window)

    # Palettes opened by a double-click on their tool's button each open in a free place.
    for tool, title in PALETTES:
        x, y = TOOL_BUTTONS[tool]
        # The palette opened last has just taken the focus: the tool palette is given it back first,
        # or the window manager's activation could split the double-click.
        walk.activate(tools)
        walk.dclick(tools.x + x + 16, tools.y + y + 16)
        walk.wait_window(f"^{title}$")
    walk.settle(1.0)
    walk.shot("02-palettes-opened")
    placed = [(title, framed(walk.find_window(f"^{title}$"))) for _, title in PALETTES]
    document = framed(walk.find_window_by_id(doc.window.id))
    for i, (title, rect) in enumerate(placed):
        walk.note(f"{title} at {rect}")
        check(0 <= rect[0] and 0 <= rect[1] and rect[2] <= SCREEN[0] and rect[3] <= SCREEN[1],
              f"the {title} palette lies on the screen: {rect} (see 02-palettes-opened.png)")
        check(not overlap(rect, document), f"the {title} palette leaves the document window free (see 02-palettes-opened.png)")
        for other, other_rect in placed[:i]:
            check(not overlap(rect, other_rect),
                  f"the {title} palette opened over the {other} palette (see 02-palettes-opened.png)")

    tools = group_popup_on_screen(walk, tools)

    # The plan as it shows the room, the pointer away from it: every window that covers it and closes
    # leaves this picture at once, without View > Redraw.
    park = (1590, 990)
    walk.move(*park)
    plan = walk.shot("05-plan")
    view = doc.view_rect

    def plan_repainted(name):
        walk.move(*park)
        walk.wait_screen(f"06-plan-after-{name}", lambda s: s.count_differing(plan, view) < 40, 5,
                         what=f"the plan repainted where the {name} covered it")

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
        if front is tools:
            plan_repainted("open-dialog")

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
        plan_repainted(name)

    # Every document minimised takes the program off the screen, palettes and all. One document
    # brought back as a task bar brings a window back: its palettes come back, its menus answer (the
    # other document returns through its Window menu), and File > Quit asks about the changed document.
    other = second_document(walk, doc)
    for window in (doc.window, other.window):
        walk._xdotool("windowminimize", window.id)
    walk.wait_for(lambda: not walk.windows(), 20, "every window of the program gone with the documents minimised")
    walk.shot("07-all-minimised")
    check(walk.activate(other.window), "the second document brought back by the window manager")
    walk.wait_window("^Tools$")
    back_through_window_menu(walk, other, doc.window, "08-documents-back")
    walk.activate(other.window)
    other.menu("File", "Quit")
    # The question bears the changed document's name.
    question = walk.wait_for(lambda: next((w for w in walk.windows() if w.title == doc.window.title and w.id != doc.window.id),
                                          None), 30, "File > Quit to ask about the changed document")
    walk.shot("09-quit-asks")
    walk.key("Escape")
    walk.wait_closed(question)
    walk.check_alive("Cancel in the question File > Quit asked")
    walk.close_window(other.window)
    walk.wait_closed(other.window)

    walk.click(tools.x + tools.width // 2, tools.y - 8)
    walk.wait_for(lambda: walk.active_id() == tools.id or None, 10, "the tool palette in front")
    before = {w.id for w in walk.windows()}
    walk.key("ctrl+q")
    # The settings windows left the document changed: quitting asks first, and Discard ends it.
    question = walk.wait_for(lambda: next(iter(new_windows(walk, before)), None), 30,
                             "Ctrl+Q typed with the tool palette in front to ask about the changed document")
    walk.shot("03-quit-asks")
    walk.click(question.x + DISCARD[0], question.y + question.height - DISCARD[1])
    check(walk.wait_exit() == 0, "Ctrl+Q typed with the tool palette in front ends the program")


if __name__ == "__main__":
    sys.exit(run("every_window_reached", body))
