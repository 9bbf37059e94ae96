"""Every button a new user meets shows a picture, never its command number: the palettes on screen
at start, the palettes of the tools with the most buttons (opened by a double click on their tool
button), and the settings windows whose pages and lists show pictures. A button whose picture is
missing shows its number in dark red; no window shows one, and each shows the pictures' blue
strokes."""

import sys

from kuvwalk import check, run
from kuvscreen import TOOL_BUTTONS, start_plan

# Opened by a double click on their button in the tool palette, with the palette's title.
TOOL_PALETTES = [("dimension", "Dimensions"), ("wall", "Wall blocks"), ("accessory", "3-D accessories"),
                 ("outline", "Outlines and rooms"), ("wide", "Widening"), ("move", "Transformations"),
                 ("frame", "Door and window frames")]

# Settings windows with picture buttons: the layer list's buttons and the display page's kinds of
# element, each beside its window's list of pages with their pictures.
PAGES = [("Window", "Layers", "Document lists"), ("Settings", "Display...", "Document settings")]


def is_number_ink(rgb):
    """A pixel of a missing picture's number: its dark red (192, 0, 0) smoothed into the button's
    light grey, so green and blue stay equal and red rises with them along that blend. The
    pictures' own red (190, 40, 40) blends along another line, and a colour swatch of the dark red
    is not smoothed."""
    r, g, b = rgb
    return abs(g - b) <= 1 and 15 <= g <= 150 and abs(r - (192 + g * 44 / 236)) <= 3


def is_picture_stroke(rgb):
    """The blue of the pictures' strokes (what a click gives or acts on), smoothed into the paper."""
    r, g, b = rgb
    return b > 140 and b - r > 60 and b - g > 30


def check_pictures(walk, window, name):
    walk.move(window.x + window.width + 40, window.y + window.height + 40)
    shot = walk.shot(name)
    rect = (window.x, window.y, window.x + window.width, window.y + window.height)
    numbered = strokes = 0
    for _, _, rgb in shot.region(rect):
        numbered += is_number_ink(rgb)
        strokes += is_picture_stroke(rgb)
    # A number of five digits leaves about 70 such pixels.
    check(numbered < 10, f"{window.title!r} shows a button with its number instead of a picture "
                         f"({numbered} pixels of red digits, see {name}.png)")
    check(strokes >= 40, f"{window.title!r} shows its buttons' pictures ({strokes} stroke pixels, see {name}.png)")


def new_window(walk, before, what):
    return walk.wait_for(lambda: next((w for w in walk.windows() if w.id not in before), None), 30, what)


def body(walk):
    doc, tools = start_plan(walk)
    for title in ("Tools", "Working plane"):
        check_pictures(walk, walk.wait_window(f"^{title}$"), "start-" + title.lower().replace(" ", "-"))

    for button, title in TOOL_PALETTES:
        before = {w.id for w in walk.windows()}
        x, y = TOOL_BUTTONS[button]
        walk.dclick(tools.x + x + 16, tools.y + y + 16)
        palette = new_window(walk, before, f"the {title} palette to open")
        check(palette.title == title, f"a double click on the {button} tool opens {palette.title!r}, not {title!r}")
        walk.settle(0.5)
        check_pictures(walk, palette, "palette-" + button)
        walk.close_window(palette, 30)

    for menu, label, title in PAGES:
        before = {w.id for w in walk.windows()}
        doc.menu(menu, label)
        page = new_window(walk, before, f"{menu} > {label} to open its window")
        check(page.title == title, f"{menu} > {label} opens {page.title!r}, not {title!r}")
        walk.settle(0.5)
        check_pictures(walk, page, "page-" + label.strip(".").lower().replace(" ", "-"))
        walk.close_window(page, 30)

    walk.check_alive("at the end")


if __name__ == "__main__":
    sys.exit(run("button_pictures", body))
