"""The layers page as a person meets it: Window > Layers opens a window whose title bar is on the
screen (so it can be dragged), its picture buttons show their pictures, and resting the pointer on
one brings up its help tag."""

import subprocess
import sys

from kuvwalk import SCREEN, check, run
from kuvscreen import DocumentWindow, is_ink


def frame_top(walk, window):
    """How far above the client area the window manager's frame (its title bar) reaches."""
    out = subprocess.run(["xprop", "-id", window.id, "_NET_FRAME_EXTENTS"], env=walk.env,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
    if "=" not in out:
        return 0
    left, right, top, bottom = (int(v) for v in out.split("=", 1)[1].split(","))
    return top


def body(walk):
    walk.start()
    doc = DocumentWindow(walk, walk.wait_window("^Plan"))
    before = {w.id for w in walk.windows()}
    doc.menu("Window", "Layers")
    layers = walk.wait_for(lambda: next((w for w in walk.windows() if w.id not in before), None), 30,
                           "Window > Layers to open the layers page")
    walk.settle(1.0)
    layers = walk.find_window_by_id(layers.id)
    top = frame_top(walk, layers)
    walk.note(f"layers window {layers}, frame top {top}")
    check(top > 0, "the window manager frames the layers window with a title bar")
    check(layers.y - top >= 0, f"the layers window's title bar is on the screen (it starts at y={layers.y - top})")
    check(layers.x >= 0 and layers.x + layers.width <= SCREEN[0] and layers.y + layers.height <= SCREEN[1],
          f"the layers window lies on the screen: {layers}")
    shot = walk.shot("01-layers-page")

    # The page's buttons stand in a block below the layer list: the pictures put ink there.
    page_left = layers.x + 216
    buttons = (page_left + 12, layers.y + 8 + 380, page_left + 12 + 3 * 32 + 28, layers.y + 8 + 380 + 8 * 32)
    check(shot.count(buttons, is_ink) > 200, "the layers page's picture buttons show their pictures")

    # Resting on the first sort button brings up a help tag (a small window the manager does not frame).
    x, y = page_left + 12 + 14, layers.y + 8 + 380 + 14
    walk.move(x - 40, y - 40)
    walk.settle(0.5)
    before_tags = {p[0] for p in walk.popups()}
    walk.move(x, y)
    tag = walk.wait_for(lambda: next((p for p in walk.popups() if p[0] not in before_tags and p[3] > 80), None), 30,
                        "a help tag that says something (a bare \"?\" tag is a few pixels wide)")
    walk.shot("02-help-tag")
    walk.note(f"help tag {tag}")
    check(abs(tag[1] - x) < 300 and abs(tag[2] - y) < 100, "the help tag shows beside the button")
    walk.check_alive("at the end")


if __name__ == "__main__":
    sys.exit(run("layers_page", body))
