"""Two windows on one document, hidden lines removed in one of them only: the room, Viewpoints > New
View Window, the new window moved aside, set to Perspective and Show Hidden Lines Removed. Back in the
plan window, whose HID switch is off:
- View > Redraw keeps its green plan, and its status line never reports a hidden-line run;
- a bitmap picture export keeps the green plan on screen;
- a JPEG export holds the green plan, not the other window's black hidden-line lines."""

import os
import re
import subprocess
import sys

from kuvwalk import check, run
from kuvroom import is_dark, parked, second_window_in_perspective, start_with_room, walls_seen
from kuvscreen import EXPORT_FORMATS, export_save_dialog, is_wall
from walk_export_plan_openings import export

# How long a redraw or a hidden-line run may take under the sanitizer on a loaded machine.
FOLLOW = 60


def plan_kept(shot, doc, walls):
    """The plan window shows the room as a plan: each wall in its green."""
    return all(walls_seen(shot, walls))


def export_jpeg(walk, doc, path):
    """File > Export... as JPEG, answering its options with their defaults."""
    save = export_save_dialog(walk, doc, EXPORT_FORMATS.index("JPEG"))
    walk.type(path)
    walk.key("Return")
    walk.wait_no_window(f"^{re.escape(save.title)}$")
    walk.wait_window("^JPEG Options$")
    walk.key("Return")
    walk.wait_no_window("^JPEG Options$")
    walk.wait_for(lambda: os.path.exists(path) and os.path.getsize(path) > 0, FOLLOW, f"the file {path}")


def picture_inks(walk, path):
    """The green and the dark pixels of a picture file, read through ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True,
                          check=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    data = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    green = dark = 0
    for i in range(0, width * height * 3, 3):
        rgb = data[i], data[i + 1], data[i + 2]
        green += is_wall(rgb)
        dark += is_dark(rgb)
    subprocess.run(["convert", path, os.path.join(walk.out, "exported-plan.png")], check=True)
    return green, dark


def body(walk):
    doc, _, walls = start_with_room(walk)

    _, other, seen = second_window_in_perspective(walk, doc, FOLLOW)
    other.menu("View", "Show Hidden Lines Removed")
    parked(walk)
    hidden = walk.wait_screen("02-second-hidden-lines-removed",
                              lambda s: s.count_differing(seen, other.view_rect) > 50
                              and s.count(other.view_rect, is_wall) < 20, FOLLOW,
                              "the second window with its hidden lines removed, drawn in black")
    check(hidden.count(other.view_rect, is_dark) > 200, "the second window shows the room's visible lines")

    walk.activate(doc.window)
    parked(walk)
    shot = walk.wait_screen("03-plan-worked-in", lambda s: plan_kept(s, doc, walls), FOLLOW,
                            "the plan window to show its green plan")

    doc.menu("View", "Redraw")
    parked(walk)
    redrawn = walk.wait_screen("04-plan-redrawn", lambda s: s.count_differing(shot, doc.status_rect) > 20,
                               FOLLOW, "the plan window's status line to tell the redraw")
    check(plan_kept(redrawn, doc, walls), "View > Redraw keeps the plan window's green plan")
    check(not redrawn.count(doc.view_rect, is_dark) > 400,
          "View > Redraw does not draw the other window's black hidden-line lines in the plan window")

    export(walk, doc, EXPORT_FORMATS.index("PICT bitmap"), walk.file("plan.PICT"))
    # The save dialog closed over the plan: the pointer crosses the plan on its way to the desktop, so
    # that the plan hears it leave and takes its cross-hair away.
    walk.move(*doc.view_point(0.9, 0.9))
    parked(walk)
    walk.wait_screen("05-after-bitmap-export",
                     lambda s: plan_kept(s, doc, walls) and s.count(doc.view_rect, is_dark) < 400, FOLLOW,
                     "the plan window to keep its green plan after a bitmap export, with no hidden-line lines")

    jpeg = walk.file("plan.jpg")
    export_jpeg(walk, doc, jpeg)
    green, dark = picture_inks(walk, jpeg)
    walk.note(f"the JPEG holds {green} green and {dark} dark pixels")
    check(green > 200, "the JPEG of the plan window holds its green plan")
    check(dark < green, "the JPEG of the plan window is not the other window's black hidden-line picture")
    parked(walk)
    after = walk.shot("06-after-jpeg-export")
    check(plan_kept(after, doc, walls), "the plan window keeps its green plan after a JPEG export")
    walk.check_alive("after the exports")


if __name__ == "__main__":
    sys.exit(run("hidden_lines_stay_in_their_window", body))
