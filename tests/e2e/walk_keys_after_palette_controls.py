"""The keys and the menus of the document window after a click on a control of a palette or a
settings window, as a person meets it on a room of four walls: after the OpenGL palette's Lines
radio button and its None button, the View menu's zooms and views are enabled; after the Draw
faces box of the Perspective settings and a click on the document window's title bar, the view key
7 turns the plan into the perspective, the status line moving on from the settings command; after a
click into the wall palette's Width field and a click on the document window's title bar, the view
key 1 turns the perspective back into the plan and the field is left as it was."""

import sys

from kuvwalk import check, run
from kuvroom import start_with_room
from kuvscreen import fingerprint, fingerprints_differ, menu_place, open_tool_palette

# The OpenGL palette's radio buttons, from the top left of its inside.
RADIO = {"None": (15, 16), "Lines": (107, 16)}
# The Perspective settings page's Draw faces box, from the top left of the settings window's inside.
DRAW_FACES = (236, 182)


def text_span(shot, rect):
    """The width of the text in a field's inside rect, in pixels: its dark letters, or the highlight
    behind them while they are selected."""
    left, top, right, bottom = rect
    columns = [x for x in range(left, right) if shot.count((x, top, x + 1, bottom), lambda p: min(p) < 200) > 0]
    return columns[-1] - columns[0] + 1 if columns else 0


def body(walk):
    doc, tools, _ = start_with_room(walk)
    window = doc.window
    view = doc.view_rect
    status = doc.status_rect
    away = doc.view_point(0.02, 0.98)

    def view_menu_enabled(name):
        menu, _ = menu_place("View", "Zoom In")
        rows = doc.open_menu(menu)
        walk.keep(walk.shot("menu", keep=False), name)
        walk.key("Escape")
        return {label: rows[menu_place("View", label)[1]].enabled
                for label in ("Zoom In", "Fit All", "Plan", "Perspective")}

    def click_and_see(point, rect, name, what):
        before = walk.shot(name + "-before", keep=False)
        walk.click(*point)
        return walk.wait_screen(name, lambda s: s.count_differing(before, rect) > 3, what=what)

    doc.menu("Window", "OpenGL Palette")
    palette = walk.wait_window("^OpenGL display$")
    walk._xdotool("windowmove", palette.id, "1250", "400")
    palette = walk.wait_for(lambda: next((w for w in walk.windows() if w.id == palette.id and w.x > 1200), None),
                            20, "the OpenGL palette at its new place")
    for mode in ("Lines", "None"):
        x, y = palette.x + RADIO[mode][0], palette.y + RADIO[mode][1]
        click_and_see((x, y), (x - 8, y - 8, x + 8, y + 8), f"01-{mode.lower()}-clicked",
                      f"the {mode} radio button to show itself chosen")
        enabled = view_menu_enabled(f"02-view-menu-after-{mode.lower()}")
        walk.note(f"View menu after {mode}: {enabled}")
        check(all(enabled.values()),
              f"after the OpenGL palette's {mode} button the View menu's items are enabled: {enabled} "
              f"(see 02-view-menu-after-{mode.lower()}.png)")

    before = {w.id for w in walk.windows()}
    doc.menu("Settings", "Perspective...")
    settings = walk.wait_for(lambda: next((w for w in walk.windows() if w.id not in before), None), 30,
                             "the Perspective settings window")
    walk._xdotool("windowmove", settings.id, "770", "330")
    settings = walk.wait_for(lambda: next((w for w in walk.windows() if w.id == settings.id and w.x > 700), None),
                             20, "the settings window at its new place")
    x, y = settings.x + DRAW_FACES[0], settings.y + DRAW_FACES[1]
    click_and_see((x, y), (x - 8, y - 8, x + 8, y + 8), "03-draw-faces-ticked", "the Draw faces box to show its tick")

    walk.move(*away)
    plan = walk.shot("04-plan")
    walk.click(window.x + 200, window.y - 10)
    walk.move(*doc.view_point(0.5, 0.5))
    walk.key("7")
    walk.move(*away)
    walk.wait_screen("05-key7-perspective",
                     lambda s: s.count_differing(plan, status) > 20
                     and fingerprints_differ(fingerprint(s, view), fingerprint(plan, view)),
                     what="the key 7 typed after a click on the title bar to show the perspective and move the "
                          "status line on from the settings command")
    walk.check_alive("after the view key")

    palette = open_tool_palette(walk, tools, "wall", "Wall blocks", place=(1050, 700))
    width_field = (palette.x + 102, palette.y + 50, palette.x + 185, palette.y + 64)
    walk.click(palette.x + 144, palette.y + 57)
    walk.key("ctrl+a")
    walk.move(*away)
    clicked = walk.shot("06-width-field-selected")
    check(text_span(clicked, width_field) > 15, "the Width field shows the wall width (see 06-width-field-selected.png)")
    walk.click(window.x + 200, window.y - 10)
    walk.move(*doc.view_point(0.5, 0.5))
    walk.key("1")
    walk.move(*away)
    back = walk.wait_screen("07-key1-plan",
                            lambda s: fingerprints_differ(fingerprint(s, view), fingerprint(clicked, view)),
                            what="the key 1 typed after a click on the title bar to bring the plan back")
    check(text_span(back, width_field) >= text_span(clicked, width_field) - 4,
          "the key 1 went to the plan, not into the wall palette's Width field over its selected width "
          "(see 07-key1-plan.png)")
    walk.check_alive("after the second view key")


if __name__ == "__main__":
    sys.exit(run("keys_after_palette_controls", body))
