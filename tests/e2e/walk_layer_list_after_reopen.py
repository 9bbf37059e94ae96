"""The layer list shows what its Filter field lets through, also after a reopen. Three layers are
added on the layers page (Window > Layers), so that the document has five; typing "3" in the Filter
field lists the one layer whose name holds it. The document is saved with the filter in force and
opened again: the Filter field is empty, and the list shows all five layers."""

import sys

from kuvwalk import check, run
from kuvroom import save_and_reopen
from kuvscreen import is_ink, start_plan

# Places on the layers page, from the page's top left corner: the list (16 pixel rows), the button
# that adds a layer and the Filter field.
LIST = (12, 12, 412, 372)
ROW = 16
NEW_LAYER = (172 + 14, 380 + 14)
FILTER = (138 + 50, 448 + 11)


def page_origin(window):
    return window.x + 216, window.y + 8


def open_layers(walk, doc):
    before = {w.id for w in walk.windows()}
    doc.menu("Window", "Layers")
    window = walk.wait_for(lambda: next((w for w in walk.windows() if w.id not in before), None), 30,
                           "Window > Layers to open the layers page")
    walk.settle(1.0)
    return walk.find_window_by_id(window.id) or window


def listed_rows(shot, window):
    """How many rows of the list show a name: rows with dark letters in them."""
    left, top = page_origin(window)
    rows = 0
    for row in range((LIST[3] - LIST[1]) // ROW):
        y = top + LIST[1] + row * ROW
        if shot.count((left + LIST[0] + 4, y + 2, left + LIST[2] - 80, y + ROW - 2), is_ink) > 8:
            rows += 1
    return rows


def at(window, place):
    left, top = page_origin(window)
    return left + place[0], top + place[1]


def body(walk):
    doc, _ = start_plan(walk)
    layers = open_layers(walk, doc)
    first = walk.wait_screen("01-layers", lambda s: listed_rows(s, layers) >= 1, 30, "the layer list")
    start = listed_rows(first, layers)
    for n in range(3):
        before = {w.id for w in walk.windows(untitled=True)}
        walk.click(*at(layers, NEW_LAYER))
        dialog = walk.wait_for(lambda: next((w for w in walk.windows(untitled=True) if w.id not in before), None),
                               20, "the new layer's name dialog")
        walk.activate(dialog)
        walk.key("Return")
        walk.wait_closed(dialog, 20)
    shot = walk.wait_screen("02-five-layers", lambda s: listed_rows(s, layers) == start + 3, 30,
                            "three layers more in the list")
    total = listed_rows(shot, layers)

    walk.click(*at(layers, FILTER))
    walk.type("3")
    walk.key("Return")
    walk.wait_screen("03-filtered", lambda s: listed_rows(s, layers) == 1, 30, "the filter to list one layer")
    walk.close_window(layers)

    doc = save_and_reopen(walk, doc, "layers.kf01")
    layers = open_layers(walk, doc)
    shot = walk.wait_screen("04-reopened", lambda s: listed_rows(s, layers) >= 1, 30, "the reopened layer list")
    check(listed_rows(shot, layers) == total,
          f"after the reopen the empty Filter field lets every layer through: {listed_rows(shot, layers)} of {total} listed")
    walk.check_alive("after the reopen")


if __name__ == "__main__":
    sys.exit(run("layer_list_after_reopen", body))
