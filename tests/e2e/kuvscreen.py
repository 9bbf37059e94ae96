"""Where things are on the program's screen: the document window's drawing view and palettes, the
menu bar and its menus, found from the window manager's geometry and the screenshot's pixels."""

import os
import re
import time

from kuvwalk import WalkFailure, check

# The document window's drawing view, from its view description: the view fills the window but for
# the scroll bars, the switch buttons and the status line along its right and bottom edges.
VIEW_RIGHT_MARGIN = 15
VIEW_BOTTOM_MARGIN = 55
# The tool palette's buttons: (left, top) inside the palette, 32 pixels square.
TOOL_BUTTONS = {
    "select": (4, 4), "move": (36, 4), "rotate": (68, 4), "wall": (100, 4), "wide": (132, 4),
    "opening": (164, 4), "junction": (196, 4), "accessory": (228, 4), "frame": (260, 4),
    "plane": (292, 4), "segment": (324, 4), "segment-junction": (4, 36), "arc": (36, 36),
    "text": (68, 36), "dimension": (100, 36), "outline": (132, 36), "point": (164, 36),
    "projection": (196, 36), "camera": (228, 36), "more": (260, 36), "criteria": (292, 36),
}


def is_ink(rgb, limit=150):
    return max(rgb) < limit


class DocumentWindow:
    """A document window on screen: its frame, its menu bar and its drawing view."""

    def __init__(self, walk, window):
        self.walk = walk
        self.window = window
        self.menubar_height = self._menubar_height()
        self.titles = None

    def _menubar_height(self):
        shot = self.walk.shot("menubar-probe")
        w = self.window
        # The menu bar is the band at the window's top whose pixels are those of the menu bar's
        # background; the drawing view below it starts where the colour changes along the left.
        background = shot.pixel(w.x + w.width - 3, w.y + 3)
        for dy in range(1, 60):
            rgb = shot.pixel(w.x + w.width - 3, w.y + dy)
            if max(abs(a - b) for a, b in zip(rgb, background)) > 24:
                return dy
        return 0

    @property
    def view_rect(self):
        w = self.walk.find_window_by_id(self.window.id) or self.window
        top = w.y + self.menubar_height
        return (w.x, top, w.x + w.width - VIEW_RIGHT_MARGIN, w.y + w.height - VIEW_BOTTOM_MARGIN)

    @property
    def status_rect(self):
        """The status line along the window's bottom edge."""
        w = self.walk.find_window_by_id(self.window.id) or self.window
        return (w.x, w.y + w.height - 18, w.x + w.width, w.y + w.height)

    @property
    def switches_rect(self):
        """The row of switch buttons (history, snap, grid ...) above the status line."""
        w = self.walk.find_window_by_id(self.window.id) or self.window
        return (w.x, w.y + w.height - 42, w.x + w.width // 2, w.y + w.height - 19)

    def view_point(self, fx, fy):
        """The screen point at fractions (fx, fy) of the drawing view's width and height."""
        left, top, right, bottom = self.view_rect
        return (int(left + fx * (right - left)), int(top + fy * (bottom - top)))

    # The menu bar --------------------------------------------------------------------------------

    def menu_titles(self, shot):
        """The (left, right) spans of the menu titles, left to right, from the ink of their text."""
        w = self.window
        top, bottom = w.y + 2, w.y + self.menubar_height - 2
        columns = []
        for x in range(w.x, w.x + w.width):
            columns.append(any(is_ink(shot.pixel(x, y)) for y in range(top, bottom)))
        return runs(columns, gap=7, offset=w.x)

    def open_menu(self, menu_index):
        """Opens the menu under title number menu_index (0 = the first) by a click on the title;
        answers the item rows of the menu that opened, as menu_rows gives them."""
        if not self.titles:
            # A window just opened on a busy machine may show its menu bar a while after it is mapped.
            shot = self.walk.wait_screen("menubar", lambda s: len(self.menu_titles(s)) > menu_index, 20,
                                         what=f"the menu bar to show at least {menu_index + 1} titles")
            self.titles = self.menu_titles(shot)
        titles = self.titles
        check(menu_index < len(titles), f"the menu bar shows {len(titles)} titles, not {menu_index + 1}")
        left, right = titles[menu_index]
        known = set(p[0] for p in self.walk.popups())
        self.walk.click((left + right) // 2, self.window.y + self.menubar_height // 2)
        popup = self.walk.wait_for(
            lambda: next((p for p in self.walk.popups()
                          if p[0] not in known and p[3] > 40 and p[4] > 20
                          and abs(p[2] - (self.window.y + self.menubar_height)) < 12), None),
            10.0, f"menu {menu_index + 1} to open")
        # The popup is mapped before it is painted: read it once two looks agree.
        rows = None
        time.sleep(0.3)
        for _ in range(20):
            time.sleep(0.15)
            shot = self.walk.shot("menu-open", keep=False)
            again = menu_rows(shot, popup[1:])
            if rows is not None and [(r.top, r.enabled) for r in rows] == [(r.top, r.enabled) for r in again]:
                break
            rows = again
        self.walk.keep(shot, "menu-open")
        return rows

    def menu(self, title, label, expect_enabled=True):
        """Chooses title > label through the menu bar, as a person does."""
        menu_index, item_index = menu_place(title, label)
        self.walk.note(f"menu {title} > {label}")
        rows = self.open_menu(menu_index)
        check(item_index < len(rows), f"menu {title} shows {len(rows)} items, fewer than its resource lists")
        row = rows[item_index]
        check(row.enabled == expect_enabled,
              f"{title} > {label} is {'enabled' if row.enabled else 'disabled'} (see menu-open.png)")
        if row.enabled:
            self.walk.click(row.left + 12, row.middle)
        else:
            self.walk.key("Escape")
        return row

    def file_dialog(self, label, answer=None, shot=None):
        """Chooses File > label, which opens a file dialog; types answer and presses Return, or
        cancels with Escape when there is none; waits until the dialog has closed."""
        before = {w.id for w in self.walk.windows()}
        self.menu("File", label)
        dialog = self.walk.wait_for(lambda: next((w for w in self.walk.windows() if w.id not in before), None), 30,
                                    f"File > {label} to open its dialog")
        if shot:
            self.walk.shot(shot)
        if answer is None:
            self.walk.key("Escape")
        else:
            self.walk.type(answer)
            self.walk.key("Return")
        self.walk.wait_closed(dialog, 30)


def start_plan(walk):
    """Starts the program and waits for its first document's plan window and the tool palette;
    answers the document window and the tool palette's window."""
    walk.start()
    doc = DocumentWindow(walk, walk.wait_window("^Plan"))
    return doc, walk.wait_window("^Tools$")


class MenuRow:
    def __init__(self, left, top, bottom, enabled):
        self.left, self.top, self.bottom, self.enabled = left, top, bottom, enabled

    @property
    def middle(self):
        return (self.top + self.bottom) // 2

    def __repr__(self):
        return f"MenuRow({self.left}, {self.top}-{self.bottom}, {'enabled' if self.enabled else 'disabled'})"


def runs(flags, gap, offset=0):
    """The (start, end) spans of set flags, spans closer than gap merged."""
    spans = []
    start = None
    last = None
    for i, flag in enumerate(flags):
        if not flag:
            continue
        if start is not None and i - last <= gap:
            last = i
            continue
        if start is not None:
            spans.append((start + offset, last + offset))
        start = last = i
    if start is not None:
        spans.append((start + offset, last + offset))
    return spans


def menu_rows(shot, rect):
    """The item rows of an open menu whose popup window covers rect = (left, top, width, height):
    each item's label is a band of text; separators are one-pixel lines and are left out. An item
    is enabled when its label is drawn in dark ink, disabled when only in grey."""
    left, top, width, height = rect
    text_left, text_right = left + 20, left + max(60, width - 80)
    darkest = []
    for y in range(top + 2, top + height - 2):
        darkest.append(min(min(shot.pixel(x, y)) for x in range(text_left, text_right)))
    rows = []
    for a, b in runs([d < 215 for d in darkest], gap=2, offset=top + 2):
        if b - a < 3:
            continue
        enabled = min(darkest[a - top - 2:b - top - 1]) < 120
        rows.append(MenuRow(text_left, a, b, enabled))
    return rows


MENU_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "menus",
                         "128.txt")


def menu_bar():
    """The menu bar as the program's menu resource describes it: [(title, [(command, label), ...])],
    separators left out, in the order they are shown."""
    menus = []
    with open(MENU_FILE, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("//") or line == "-":
                continue
            m = re.match(r'menu\s+(\d+)\s+"([^"]*)"', line)
            if m:
                menus.append((m.group(2), []))
                continue
            m = re.match(r'(\d+)\s+"([^"]*)"', line)
            if m and menus:
                menus[-1][1].append((int(m.group(1)), m.group(2)))
    return menus


def menu_place(title, label):
    """(menu index, item index) of the item labelled label in the menu titled title."""
    for i, (menu_title, items) in enumerate(menu_bar()):
        if menu_title != title:
            continue
        for j, (_, item_label) in enumerate(items):
            if item_label == label:
                return i, j
    raise WalkFailure(f"the menus have no item {title} > {label}")


def is_face(rgb):
    """A pixel of a wall's face in the OpenGL faces display: a grey, neither the paper's white nor a
    line."""
    return max(rgb) - min(rgb) < 16 and 120 < rgb[0] < 235


def is_drawn(rgb):
    """A pixel of a drawing on the view's white paper: dark, or clearly coloured."""
    return max(rgb) < 200 or max(rgb) - min(rgb) > 60


def is_wall(rgb):
    """A pixel of a wall as the plan draws it: in the walls' green, which neither the cross-hair nor
    the paper has."""
    r, g, b = rgb
    return g > r + 60 and g > b + 60


def drawn_in(shot, rect, least=12, predicate=is_drawn):
    """Whether rect (left, top, right, bottom) of the screen holds drawing, grown by two pixels
    so that a line drawn on its edge counts."""
    left, top, right, bottom = rect
    return shot.count((left - 2, top - 2, right + 2, bottom + 2), predicate) >= least


def cross_hair_at(shot, view, point):
    """Whether the cross-hair's two lines run through point across most of the view."""
    left, top, right, bottom = view
    x, y = point
    column = shot.count((x - 1, top + 2, x + 2, bottom - 2), is_drawn)
    row = shot.count((left + 2, y - 1, right - 2, y + 2), is_drawn)
    return column > 0.8 * (bottom - top - 4) and row > 0.8 * (right - left - 4)


def open_tool_palette(walk, tools, tool, title, place=(1000, 300)):
    """Opens a tool's palette by a double click on its button in the tool palette (which picks the
    tool too) and moves it to place on the screen, out of the plan's way; answers the palette."""
    x, y = TOOL_BUTTONS[tool]
    walk.dclick(tools.x + x + 16, tools.y + y + 16)
    palette = walk.wait_window(f"^{title}$")
    walk._xdotool("windowmove", palette.id, str(place[0]), str(place[1]))
    return walk.wait_for(lambda: (lambda w: w if w and w.x >= place[0] - 10 else None)(walk.find_window_by_id(palette.id)),
                         20, f"the {title} palette moved aside")


def type_palette_text(walk, palette, text):
    """Types text into the Texts palette's Text field, right of its label in the first row below
    the buttons, and leaves the field so that the palette takes it."""
    walk.click(palette.x + 150, palette.y + 57)
    walk.type(text)
    walk.key("Tab")


def place_with_tool(walk, tools, tool, place):
    """Picks tool by its button and clicks at place once the pointer has rested there, then takes the
    pointer out of the view, and the cross-hair or the preview that follows it with it: what stays
    is what was placed."""
    x, y = TOOL_BUTTONS[tool]
    walk.click(tools.x + x + 16, tools.y + y + 16)
    walk.move(*place)
    walk.settle(0.5)
    walk.click(*place)
    walk.move(1590, 990)


def fingerprint(shot, rect, cells=(24, 16)):
    """The picture inside rect reduced to a grid of mean grey levels: two windows that show the same
    thing give the same grid, two that show different things differ in some cell."""
    left, top, right, bottom = rect
    columns, rows = cells
    grid = []
    for j in range(rows):
        y0 = top + (bottom - top) * j // rows
        y1 = max(y0 + 1, top + (bottom - top) * (j + 1) // rows)
        for i in range(columns):
            x0 = left + (right - left) * i // columns
            x1 = max(x0 + 1, left + (right - left) * (i + 1) // columns)
            total = 0
            count = 0
            for y in range(y0, y1, 2):
                for x in range(x0, x1, 2):
                    total += sum(shot.pixel(x, y))
                    count += 1
            grid.append(total // (3 * max(1, count)))
    return tuple(grid)


def fingerprints_differ(a, b, tolerance=6):
    return any(abs(p - q) > tolerance for p, q in zip(a, b))


def extent(shot, rect, predicate):
    """The box (left, top, right, bottom) of the pixels of rect that predicate accepts; None when
    there are none."""
    xs = []
    ys = []
    for x, y, rgb in shot.region(rect):
        if predicate(rgb):
            xs.append(x)
            ys.append(y)
    if not xs:
        return None
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1)


# The formats of File > Export..., in the order of its pop-up.
EXPORT_FORMATS = ["PICT bitmap", "PICT vector", "JPEG", "HPGL/2", "VRML", "Take-off"]


def export_save_dialog(walk, doc, item, shots=False):
    """File > Export..., the format of that pop-up item, OK: the save dialog it opens. With shots,
    screenshots of the dialog, the opened list and the chosen format."""
    doc.menu("File", "Export...")
    dialog = walk.wait_window("^Export")
    if shots:
        walk.shot(f"export-dialog-{item}")
    known = set(p[0] for p in walk.popups())
    walk.click(dialog.x + dialog.width * 5 // 8, dialog.y + 25)
    _, left, top, width, height = walk.wait_for(
        lambda: next((p for p in walk.popups() if p[0] not in known and p[4] > 60), None), 20.0,
        "the format list to open")
    if shots:
        walk.shot(f"format-list-{item}")
    # The list shows the formats in rows of equal height.
    walk.click(left + width // 3, top + (2 * item + 1) * height // (2 * len(EXPORT_FORMATS)))
    walk.settle(0.5)
    if shots:
        walk.shot(f"format-chosen-{item}")
    walk.key("Return")
    walk.wait_closed(dialog, 30)
    return walk.wait_window("^Save")
