"""Every button of the Tools palette clicked twice, as people click: once quickly, once held a moment
(long enough for a group button to open its pop-up copy while it is down). Both clicks pick the tool
the button shows: the status line names the same tool after each, and the palette's buttons show the
same pictures after each, whether the tool is the first of its group, another one, or one that its
group's palette does not hold. First, with a room copied to the clipboard, a click on the selection
tool's button only picks the tool: nothing is pasted."""

import sys

from kuvwalk import check, run
from kuvroom import room_state, start_with_room
from kuvscreen import TOOL_BUTTONS


def body(walk):
    doc, tools, walls = start_with_room(walk)
    away = doc.view_point(0.02, 0.98)
    palette = (tools.x, tools.y, tools.width, tools.height)

    def picked(name):
        """The status line and the palette once the pick has been taken in: the pointer rests in the
        view so that no help tag or hilite lies over either."""
        walk.move(*away)
        walk.settle(0.8)
        return walk.shot(name, keep=False)

    walk.activate(doc.window)
    for keys in ("ctrl+a", "ctrl+c", "ctrl+shift+a"):
        walk.key(keys)
    walk.activate(tools)
    x, y = TOOL_BUTTONS["select"]
    walk.click(tools.x + x + 16, tools.y + y + 16)
    walk.move(*away)
    # A paste takes effect within the click's handling: the picture after it has settled shows it.
    walk.settle(1.5)
    shot = walk.shot("00-selection-tool")
    check(room_state(shot, walls) == ["wall"] * 4,
          "a click on the selection tool's button pastes nothing (a paste would select its copies)")

    for tool, (x, y) in TOOL_BUTTONS.items():
        centre = (tools.x + x + 16, tools.y + y + 16)
        walk.activate(tools)
        walk.click(*centre)
        quick = picked(f"{tool}-quick")
        walk.key("Escape")
        walk.activate(tools)
        walk.click_held(*centre, 0.5)
        held = picked(f"{tool}-held")
        walk.key("Escape")
        status = held.count_differing(quick, doc.status_rect)
        buttons = held.count_differing(quick, palette)
        if status or buttons:
            walk.keep(quick, f"{tool}-quick")
            walk.keep(held, f"{tool}-held")
        check(status == 0, f"a held click on {tool} picks the tool a quick click picks ({status} pixels differ "
                           "on the status line)")
        check(buttons == 0, f"a held click on {tool} leaves the button showing its tool ({buttons} pixels "
                            "of the palette differ)")
    walk.check_alive("after every button")


if __name__ == "__main__":
    sys.exit(run("group_buttons_keep_their_tool", body))
