"""Every item of the Window, Settings and Help menus chosen through the menu bar. Each palette
shown at start, closed with the window manager, comes back through its item; Show or Hide Palettes
hides the other palettes and shows them again, Close Palettes closes them; every page and sheet opens one window with its title bar on the
screen, and items that share a window show different pages in it. Each window is closed with the
window manager: the document stays, and its menus work at once, without a click in the drawing.
Save Settings writes the settings file, Restore Saved Settings asks first, and About shows the
program's name."""

import os
import sys

from kuvwalk import check, run
from kuvscreen import DocumentWindow, fingerprint, fingerprints_differ

PALETTES = {"Tool Palette": "Tools", "Coordinates": "Coordinates", "Working Plane Palette": "Working plane"}

# The items that open a window, with the window's title.
PAGES = [
    ("Window", "OpenGL Palette", "OpenGL display"),
    ("Window", "Layers", "Document lists"),
    ("Window", "Working Environments", "Document lists"),
    ("Window", "Print Settings", "Document settings"),
    ("Window", "Keyboard Shortcuts", "Keyboard shortcuts"),
    ("Settings", "Drawings...", "Document lists"),
    ("Settings", "Display...", "Document settings"),
    ("Settings", "Grid...", "Document settings"),
    ("Settings", "Snap...", "Document settings"),
    ("Settings", "Element Settings...", "Document settings"),
    ("Settings", "Units...", "Document lists"),
    ("Settings", "Dimension Styles...", "Document lists"),
    ("Settings", "Hatch Styles...", "Document lists"),
    ("Settings", "Text Styles...", "Document lists"),
    ("Settings", "Perspective...", "Document settings"),
    ("Settings", "Sections...", "Document lists"),
    ("Settings", "OpenGL...", "Document settings"),
    ("Settings", "Model Box...", "Document settings"),
    ("Settings", "3-D Accessory Libraries...", "Document lists"),
    ("Settings", "Door and Window Frame Libraries...", "Document lists"),
    ("Settings", "Import Preferences...", "Application preferences"),
    ("Settings", "Library Preferences...", "Application preferences"),
    ("Settings", "Colours and Interface...", "Application preferences"),
    ("Settings", "DWG and DXF Preferences...", "Application preferences"),
    ("Help", "About KuV...", "About KuV"),
]

# The least height of a title bar: a window whose inside starts higher has its title bar, and with
# it the means to move the window, above the screen.
TITLE_BAR = 15


def body(walk):
    walk.start()
    doc = DocumentWindow(walk, walk.wait_window("^Plan"))
    for title in PALETTES.values():
        walk.wait_window(f"^{title}$")

    def palettes_shown():
        return {t for t in PALETTES.values() if walk.find_window(f"^{t}$") is not None}

    # The palettes shown at start come back through their items once closed.
    for label, title in PALETTES.items():
        palette = walk.find_window(f"^{title}$")
        walk.close_window(palette, 30)
        doc.menu("Window", label)
        walk.wait_window(f"^{title}$", 30)
    walk.shot("palettes-back")

    # Show or Hide Palettes and Close Palettes act on the other palettes; those three stay.
    doc.menu("Window", "OpenGL Palette")
    walk.wait_window("^OpenGL display$", 30)
    doc.menu("Window", "Show or Hide Palettes")
    walk.wait_no_window("^OpenGL display$", 30)
    walk.shot("palettes-hidden")
    check(palettes_shown() == set(PALETTES.values()), "Show or Hide Palettes keeps the tool, coordinate and plane palettes")
    doc.menu("Window", "Show or Hide Palettes")
    walk.wait_window("^OpenGL display$", 30)
    doc.menu("Window", "Close Palettes")
    walk.wait_no_window("^OpenGL display$", 30)
    check(palettes_shown() == set(PALETTES.values()), "Close Palettes keeps the tool, coordinate and plane palettes")
    doc.menu("Window", "Show or Hide Palettes")
    walk.settle(1.0)
    check(walk.find_window("^OpenGL display$") is None, "a closed palette is not shown again")

    def over_document(window):
        # A dialog or an alert opens where the person is looking: its middle over the document.
        x, y = window.centre()
        left, top, right, bottom = walk.find_window_by_id(doc.window.id).rect
        return left <= x < right and top <= y < bottom

    seen = {}
    for menu, label, title in PAGES:
        before = {w.id for w in walk.windows()}
        # Each choice is made right after the last window closed: a disabled item fails here.
        doc.menu(menu, label)
        window = walk.wait_for(lambda: next((w for w in walk.windows() if w.id not in before), None), 30,
                               f"{menu} > {label} to open its window")
        check(window.title == title, f"{menu} > {label} opens {window.title!r}, not {title!r}")
        check(window.y >= TITLE_BAR, f"{menu} > {label}: the title bar of {title!r} is above the screen ({window})")
        if title == "About KuV":
            check(over_document(window), f"the About box opens over the document, not at {window}")
        name = "page-" + label.strip(".").lower().replace(" ", "-")
        walk.settle(1.0)
        shot = walk.shot(name)
        picture = fingerprint(shot, (window.x, window.y, window.x + window.width, window.y + window.height))
        for other, other_picture in seen.get(title, []):
            check(fingerprints_differ(picture, other_picture),
                  f"{menu} > {label} shows the same page as {other} (see {name}.png)")
        seen.setdefault(title, []).append((label, picture))
        walk.close_window(window, 30)
        walk.check_alive(f"after closing {title}")
        check(walk.find_window_by_id(doc.window.id) is not None, f"closing {title} keeps the document window")
        walk.wait_for(lambda: palettes_shown() == set(PALETTES.values()), 30,
                      f"the palettes to be on screen after {title} closed")

    settings = os.path.join(walk.home, "config", "KuV", "KuVUserDoc.prf")
    if os.path.exists(settings):
        os.remove(settings)
    doc.menu("Settings", "Save Settings")
    walk.wait_for(lambda: os.path.exists(settings) and os.path.getsize(settings) > 0, 30,
                  "Settings > Save Settings to write the settings file")

    before = {w.id for w in walk.windows(untitled=True)}
    doc.menu("Settings", "Restore Saved Settings...")
    question = walk.wait_for(lambda: next((w for w in walk.windows(untitled=True) if w.id not in before), None), 30,
                             "Settings > Restore Saved Settings to ask before it replaces the settings")
    walk.shot("restore-question")
    check(over_document(question), f"the question opens over the document, not at {question}")
    walk.key("Escape")
    walk.wait_closed(question, 30)
    walk.check_alive("after the settings")
    doc.menu("File", "Close")
    check(walk.wait_exit() == 0, "closing the last window ends the program")


if __name__ == "__main__":
    sys.exit(run("menus_windows", body))
