"""The typed-point dialog of a Control+click keeps its coordinate forms in step as a person types: a
length typed in X and left with Tab is shown in the unit's format, and Length, Plan X and Radius show
it too; an angle of 90 degrees typed in Angle and left with Tab puts the radius in Plan Y and Y.
The fields are compared by their pixels: two fields showing the same text look the same."""

import sys

from kuvwalk import check, run
from kuvscreen import TOOL_BUTTONS, start_plan

# Text areas inside the dialog window (from its view description), all 90 pixels wide, inset from the
# fields' frames so that the keyboard focus frame is left out.
FIELDS = {
    "x": (44, 16), "y": (44, 42), "z": (44, 68), "length": (84, 120),
    "plan x": (234, 16), "plan y": (234, 42), "radius": (234, 68), "angle": (234, 94),
}
WIDTH, HEIGHT = 90, 14


def differing(shot, dialog, a, b, tolerance=24):
    """Pixels that differ between the text areas of fields a and b."""
    (ax, ay), (bx, by) = FIELDS[a], FIELDS[b]
    count = 0
    for dy in range(HEIGHT):
        for dx in range(WIDTH):
            p = shot.pixel(dialog.x + ax + dx, dialog.y + ay + dy)
            q = shot.pixel(dialog.x + bx + dx, dialog.y + by + dy)
            if max(abs(p[i] - q[i]) for i in range(3)) > tolerance:
                count += 1
    return count


def same(shot, dialog, *names):
    return all(differing(shot, dialog, names[0], other) == 0 for other in names[1:])


def has_text(shot, dialog, name):
    x, y = FIELDS[name]
    return shot.count_dark((dialog.x + x, dialog.y + y, dialog.x + x + WIDTH, dialog.y + y + HEIGHT)) > 10


def body(walk):
    doc, tools = start_plan(walk)
    walk.activate(tools)
    x, y = TOOL_BUTTONS["wall"]
    walk.click_held(tools.x + x + 16, tools.y + y + 16)
    walk.settle(1.0)

    # The wall's first corner, then its second with Control held: the Point dialog on a point to the
    # right, so that X, Length, Plan X and Radius show one length and Y and Plan Y show none.
    first = doc.view_point(0.3, 0.5)
    walk.click(*first)
    walk._xdotool("keydown", "super")
    walk.click(*doc.view_point(0.5, 0.5))
    walk._xdotool("keyup", "super")
    dialog = walk.wait_window("^Point$")
    # The field the keyboard is in shows a blinking caret: it is never compared while it has one.
    walk.wait_screen("01-point-dialog", lambda s: has_text(s, dialog, "radius")
                     and same(s, dialog, "length", "plan x", "radius"),
                     what="the Point dialog to show the pressed point as one length")

    # A new X, typed as a person types it, then Tab: every field that depends on X follows at once.
    walk.key("ctrl+a")
    walk.type("250")
    typed = walk.wait_screen("02-x-typed", lambda s: differing(s, dialog, "x", "plan x") > 0,
                             what="the typed X to show")
    walk.key("Tab")
    walk.wait_screen("03-x-left", lambda s: differing(s, dialog, "x", "plan x") == 0
                     and s.count_differing(typed, (dialog.x + FIELDS["radius"][0], dialog.y + FIELDS["radius"][1],
                                                   dialog.x + FIELDS["radius"][0] + WIDTH,
                                                   dialog.y + FIELDS["radius"][1] + HEIGHT)) > 0,
                     what="Plan X and Radius to follow the X left with Tab")
    shot = walk.wait_screen("03-x-left", lambda s: same(s, dialog, "x", "length", "plan x", "radius"),
                            what="X shown in its unit, and Length, Plan X and Radius showing it too")
    check(differing(shot, dialog, "x", "y") > 0, "Y keeps showing no length")

    # An angle of 90 degrees, typed in Angle and left with Tab: the point turns onto the plan's y axis.
    ax, ay = FIELDS["angle"]
    walk.click(dialog.x + ax + 40, dialog.y + ay + 6)
    walk.key("ctrl+a")
    walk.type("90")
    walk.key("Tab")
    walk.wait_screen("04-angle-left", lambda s: same(s, dialog, "y", "plan y", "radius", "length")
                     and same(s, dialog, "z", "plan x") and differing(s, dialog, "y", "plan x") > 0,
                     what="Y and Plan Y to take the radius and Plan X to fall to none, after Angle")

    walk.key("Return")
    walk.wait_no_window("^Point$")
    walk.check_alive("after the Point dialog's OK")


if __name__ == "__main__":
    sys.exit(run("point_dialog_fields", body))
