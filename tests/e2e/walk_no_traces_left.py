"""Nothing a person has finished with stays on the plan: a slanted wall that is selected shows its
red bounding box, and every way of deselecting it (a click on empty paper, Escape in the selection
tool, Shift+click on the wall, choosing another tool) takes all the red away at once, without a
redraw; Escape in the middle of a wall, with the four-corner wall tool and with the chained wall
nodes tool, takes the wall's rubber band away at once, while the pointer stays still, and the
cross-hair stays at the pointer; so does another tool picked by its key (Select All's Ctrl+A) in the
middle of a wall."""

import sys

from kuvwalk import check, run
from kuvroom import is_selected
from kuvscreen import TOOL_BUTTONS, cross_hair_at, drawn_in, open_tool_palette, start_plan


def pick_tool(walk, tools, name):
    walk.activate(tools)
    x, y = TOOL_BUTTONS[name]
    walk.click_held(tools.x + x + 16, tools.y + y + 16)


def shift_click(walk, x, y):
    walk.note(f"shift click {x} {y}")
    walk._xdotool("mousemove", "--sync", str(x), str(y))
    walk._xdotool("keydown", "shift")
    walk._xdotool("click", "1")
    walk._xdotool("keyup", "shift")
    walk.settle()


def deselecting_leaves_no_red(walk, doc, tools):
    P = doc.view_point
    view = doc.view_rect
    red = lambda s: s.count(view, is_selected)
    corners = [P(0.4, 0.3), P(0.45, 0.3), P(0.6, 0.7), P(0.55, 0.7)]
    pick_tool(walk, tools, "wall")
    for c in corners:
        walk.click(*c)
    walk.key("Escape")
    away = P(0.02, 0.98)
    walk.move(*away)
    first_corner = (corners[0][0] - 2, corners[0][1] - 2, corners[0][0] + 2, corners[0][1] + 2)
    wall_drawn = lambda s: drawn_in(s, first_corner, least=3)
    wall = walk.wait_screen("01-slanted-wall", wall_drawn, what="the slanted wall drawn")
    check(red(wall) == 0, "nothing is red before anything is selected (see 01-slanted-wall.png)")

    # The bounding box's corner away from the wall: red only while the wall is selected.
    box_edge = (corners[2][0] - 5, corners[0][1] + 1, corners[2][0] + 1, corners[0][1] + 40)
    middle = ((corners[0][0] + corners[2][0]) // 2 + 2, (corners[0][1] + corners[2][1]) // 2)
    empty_paper = P(0.85, 0.85)

    def select():
        walk.click(*middle)
        walk.move(*away)

    def click_on_paper():
        walk.click(*empty_paper)

    def escape():
        walk.key("Escape")

    def shift_click_on_the_wall():
        shift_click(walk, *middle)

    def another_tool():
        pick_tool(walk, tools, "segment")

    ways = [("click-on-paper", click_on_paper), ("escape", escape), ("shift-click", shift_click_on_the_wall),
            ("another-tool", another_tool)]
    pick_tool(walk, tools, "select")
    for n, (name, deselect) in enumerate(ways):
        select()
        walk.wait_screen(f"{2 + 2 * n:02d}-selected-before-{name}", lambda s: s.count(box_edge, is_selected) > 10,
                         what="the selected wall's red bounding box")
        deselect()
        walk.move(*away)
        walk.wait_screen(f"{3 + 2 * n:02d}-deselected-by-{name}", lambda s: red(s) == 0,
                         what=f"no red left on the plan after deselecting by {name}")
        check(wall_drawn(walk.shot(f"{3 + 2 * n:02d}-wall-after-{name}")),
              f"the wall is still drawn after deselecting by {name}")


def key_takes_the_rubber_band(walk, doc, start_tool, name, first, key="Escape"):
    """Clicks two points with the tool start_tool picked, moves the pointer, presses key and
    waits, the pointer still, for the band from the second point to the pointer to go."""
    P = doc.view_point
    view = doc.view_rect
    start_tool()
    a, b = P(0.15, first), P(0.35, first)
    pointer = P(0.3, first + 0.35)
    walk.click(*a)
    walk.click(*b)
    walk.move(*pointer)
    middle = ((b[0] + pointer[0]) // 2, (b[1] + pointer[1]) // 2)
    probe = (middle[0] - 4, middle[1] - 4, middle[0] + 4, middle[1] + 4)
    walk.wait_screen(f"{name}-1-rubber-band", lambda s: drawn_in(s, probe, least=2),
                     what=f"the {name} rubber band from the second click to the pointer")
    walk.key(key)
    walk.wait_screen(f"{name}-2-after-{key}", lambda s: not drawn_in(s, probe, least=2),
                     what=f"the {name} rubber band gone after {key}, the pointer still")
    walk.wait_screen(f"{name}-3-cross-hair", lambda s: cross_hair_at(s, view, pointer),
                     what=f"the cross-hair still at the pointer after {key} with the {name} tool")


def body(walk):
    doc, tools = start_plan(walk)

    def four_corner_wall():
        pick_tool(walk, tools, "wall")

    def chained_wall_nodes():
        palette = open_tool_palette(walk, tools, "wall", "Wall blocks")
        walk.click_held(palette.x + 19 + 6 * 32, palette.y + 19)

    deselecting_leaves_no_red(walk, doc, tools)
    # The wall group's button shows the last wall tool picked: the chained one comes last.
    key_takes_the_rubber_band(walk, doc, four_corner_wall, "wall", 0.1)
    key_takes_the_rubber_band(walk, doc, chained_wall_nodes, "chained-walls", 0.15)
    # Select All picks the selection tool: the wall begun is given up, and its band with it.
    key_takes_the_rubber_band(walk, doc, chained_wall_nodes, "walls-then-select-all", 0.2, key="ctrl+a")
    walk.check_alive("end")


if __name__ == "__main__":
    sys.exit(run("no_traces_left", body))
