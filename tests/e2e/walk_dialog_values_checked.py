"""Values a property dialog's fields cannot take are refused where they are typed, as the palettes'
fields refuse them. A text placed with the text tool has its dialog opened (select, double click):
orientation 30, "Own height" ticked and -150 typed as the height, then OK. A message says the height
is not taken; once it is answered the Text dialog is still open, with the height it kept, and its OK
then turns the text by 30 degrees the right way up, not mirrored. The starter library's bed, placed
with the 3-D accessory tool, has its dialog opened: Insertion 99 (there are 28 insertion points),
then OK. A message says so, the Accessory dialog is still open after it, and the bed stays where it
was drawn. Last, the palette's "next accessory" button and a click on the bed: the bed gives way to
the library's next entry, drawn in its place."""

import math
import sys

from kuvwalk import check, run
from kuvroom import is_selected
from kuvscreen import TOOL_BUTTONS, open_tool_palette, start_plan


def click_tool(walk, tools, name):
    x, y = TOOL_BUTTONS[name]
    walk.click(tools.x + x + 16, tools.y + y + 16)


def inked(p):
    """A pixel of a drawn element: dark, or strongly coloured (a selected element is red)."""
    return max(p) < 140 or max(p) - min(p) > 90


def sides_of_baseline(shot, origin, degrees, reach=110):
    """The inked pixels near the text's origin on each side of its baseline, turned by the angle:
    (above, below). Glyphs stand above the baseline; a mirrored text hangs below it."""
    ox, oy = origin
    a = math.radians(degrees)
    ux, uy = math.cos(a), -math.sin(a)  # along the baseline, on screen (y down)
    above = below = 0
    for y in range(oy - reach, oy + reach):
        for x in range(ox - 20, ox + reach):
            if not inked(shot.pixel(x, y)):
                continue
            dx, dy = x - ox, y - oy
            along = dx * ux + dy * uy
            if along < -5:
                continue
            side = dx * uy - dy * ux  # > 0: above the baseline
            if side > 2:
                above += 1
            elif side < -2:
                below += 1
    return above, below


def inked_at(shot, rect):
    left, top, right, bottom = rect
    return {(x, y) for y in range(top, bottom) for x in range(left, right) if inked(shot.pixel(x, y))}


def centre(shot, rect):
    """The middle of what is drawn inside rect, whatever its colour (selected or not)."""
    points = inked_at(shot, rect)
    if len(points) < 30:
        return None
    return (sum(x for x, _ in points) / len(points), sum(y for _, y in points) / len(points))


def moved(shot, drawn_centre, rect):
    now = centre(shot, rect)
    return math.inf if now is None else math.hypot(now[0] - drawn_centre[0], now[1] - drawn_centre[1])


def new_window(walk, before):
    return next((w for w in walk.windows(untitled=True) if w.id not in before), None)


def answer_alert(walk, before, what):
    alert = walk.wait_for(lambda: new_window(walk, before), 60, what)
    walk.shot(f"alert-{len(before)}")
    walk.key("Return")
    walk.wait_closed(alert, 30)
    return alert


def text_part(walk, doc, tools):
    palette = open_tool_palette(walk, tools, "text", "Texts", place=(1000, 700))
    walk.click(palette.x + 200, palette.y + 57)
    walk.key("ctrl+a")
    walk.type("Kitchen")
    walk.key("Return")
    walk.click(palette.x + 20, palette.y + 20)  # the text tool
    at = doc.view_point(0.3, 0.6)
    walk.activate(doc.window)
    placed_before = walk.shot("01-before-text")
    walk.click(*at)
    walk.move(*doc.view_point(0.95, 0.95))
    walk.wait_screen("02-text-placed", lambda s: s.count_differing(placed_before, (at[0], at[1] - 40, at[0] + 120,
                                                                                    at[1] + 5)) > 30,
                     what="the text drawn at the click")
    click_tool(walk, tools, "select")
    walk.click(at[0] + 5, at[1] - 3)
    walk.dclick(at[0] + 5, at[1] - 3)
    d = walk.wait_window("^Text$")
    walk.click(d.x + 150, d.y + 145)  # Orientation
    walk.key("ctrl+a")
    walk.type("30")
    walk.click(d.x + 20, d.y + 170)  # Own height
    walk.click(d.x + 220, d.y + 173)  # the height, shown once Own height is ticked
    walk.key("ctrl+a")
    walk._xdotool("type", "--delay", "40", "--", "-150")  # "--": the minus is no option of xdotool's
    walk.shot("03-typed")
    before = {w.id for w in walk.windows(untitled=True)}
    walk.click(d.x + 460, d.y + 398)  # OK
    answer_alert(walk, before, "a message refusing the height -150")
    dialog = walk.wait_window("^Text$")
    check(dialog is not None, "the Text dialog is still open after the message")
    walk.shot("04-dialog-after-alert")
    walk.click(d.x + 460, d.y + 398)  # OK, the height now the one the field kept
    walk.wait_no_window("^Text$")
    # A click on the empty plan deselects the text: a selected text is drawn with the rectangle of
    # its frame box, whose lower side would count as ink below the baseline.
    walk.click(*doc.view_point(0.85, 0.15))
    walk.move(*doc.view_point(0.95, 0.95))
    near = (at[0] - 20, at[1] - 110, at[0] + 110, at[1] + 110)
    turned = walk.wait_screen("05-text-turned", lambda s: sum(sides_of_baseline(s, at, 30)) > 40
                              and s.count(near, is_selected) < 20,
                              what="the text drawn turned by 30 degrees, no longer selected")
    above, below = sides_of_baseline(turned, at, 30)
    walk.note(f"inked above the baseline {above}, below {below}")
    check(above > 3 * below, f"the text stands the right way up, not mirrored below its baseline "
                             f"(above {above}, below {below}; see 05-text-turned.png)")
    walk.check_alive("after the Text dialog")


def accessory_part(walk, doc, tools):
    palette = open_tool_palette(walk, tools, "accessory", "3-D accessories", place=(1000, 300))
    walk.click(palette.x + 20, palette.y + 20)  # placing one accessory: the current entry, the bed
    at = doc.view_point(0.7, 0.35)
    walk.activate(doc.window)
    empty = walk.shot("06-before-bed")
    walk.click(*at)
    walk.move(*doc.view_point(0.95, 0.95))
    around = (at[0] - 90, at[1] - 90, at[0] + 90, at[1] + 90)
    placed = walk.wait_screen("07-bed", lambda s: s.count_differing(empty, around) > 30,
                              what="the bed drawn at the click")
    click_tool(walk, tools, "select")
    walk.click(*at)
    walk.dclick(*at)
    d = walk.wait_window("^Accessory$")
    walk.click(d.x + 400, d.y + 141)  # Insertion
    walk.key("ctrl+a")
    walk.type("99")
    walk.shot("08-typed")
    before = {w.id for w in walk.windows(untitled=True)}
    walk.click(d.x + 400, d.y + 376)  # OK
    answer_alert(walk, before, "a message refusing the insertion point 99")
    check(walk.wait_window("^Accessory$") is not None, "the Accessory dialog is still open after the message")
    walk.shot("09-dialog-after-alert")
    walk.click(d.x + 400, d.y + 376)  # OK, with the insertion point the field kept
    walk.wait_no_window("^Accessory$")
    walk.move(*doc.view_point(0.95, 0.95))
    drawn = centre(placed, around)
    check(drawn is not None, "the bed is drawn (see 07-bed.png)")
    kept = walk.wait_screen("10-bed-kept", lambda s: moved(s, drawn, around) < 4,
                            what="the bed drawn where it was")
    check(moved(kept, drawn, around) < 4, "the bed did not move (see 10-bed-kept.png)")
    walk.check_alive("after the Accessory dialog")

    # The second row's second button gives a placed accessory the next entry of the library list.
    # Compared with the plan once the tool is chosen, so that the bed leaving the selection does not
    # count as its change.
    walk.activate(palette)
    walk.click(palette.x + 52, palette.y + 52)
    walk.activate(doc.window)
    walk.move(*doc.view_point(0.95, 0.95))
    walk.settle(1)
    chosen = walk.shot("11-next-accessory-chosen")
    walk.click(*at)
    walk.move(*doc.view_point(0.95, 0.95))
    walk.wait_screen("12-next-accessory", lambda s: s.count_differing(chosen, around) > 30,
                     what="the bed replaced by the library's next accessory")
    walk.check_alive("after the next accessory")


def body(walk):
    doc, tools = start_plan(walk)
    text_part(walk, doc, tools)
    accessory_part(walk, doc, tools)


if __name__ == "__main__":
    sys.exit(run("dialog_values_checked", body))
