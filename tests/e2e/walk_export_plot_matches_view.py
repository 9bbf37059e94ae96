"""An HPGL/2 plot of what the view shows, drawn by hp2xx, matches the screen: a room of four walls is
drawn and plotted from the plan; then seen in perspective with its hidden lines removed and plotted
again. Each time hp2xx reads the plot without an ignored command, and its picture, laid over the
view's drawing by their bounds, covers the lines on screen and draws none the screen leaves out."""

import os
import shutil
import subprocess
import sys

from kuvwalk import check, run
import kuvroom as room
from kuvscreen import EXPORT_FORMATS
from walk_export_plan_openings import export


def ink_of(rgb, width, height, rect):
    """The pixels of rect = (left, top, right, bottom) away from white, as a set of (x, y) from its
    top left corner."""
    left, top, right, bottom = rect
    ink = set()
    for y in range(top, bottom):
        row = rgb[(y * width + left) * 3:(y * width + right) * 3]
        for i in range(0, len(row), 3):
            if min(row[i], row[i + 1], row[i + 2]) < 160:
                ink.add((i // 3, y - top))
    return ink


def bounds(ink):
    xs = [x for x, _ in ink]
    ys = [y for _, y in ink]
    return min(xs), min(ys), max(xs), max(ys)


def laid_on(ink, onto):
    """ink scaled and moved so that its bounds are those of onto."""
    a, b = bounds(ink), bounds(onto)
    sx = (b[2] - b[0]) / max(1, a[2] - a[0])
    sy = (b[3] - b[1]) / max(1, a[3] - a[1])
    return {(round(b[0] + (x - a[0]) * sx), round(b[1] + (y - a[1]) * sy)) for x, y in ink}


def covered(a, b, reach):
    """The share of a's pixels with a pixel of b within reach."""
    near = {(x + dx, y + dy) for x, y in b for dx in range(-reach, reach + 1) for dy in range(-reach, reach + 1)}
    return sum(1 for p in a if p in near) / max(1, len(a))


def plotted(walk, plot):
    """hp2xx's picture of the plot, read back as ink, and its report."""
    folder, name = os.path.split(plot)
    png = name + ".png"
    # hp2xx keeps file names in fixed buffers: it is given short ones in the plot's folder.
    done = subprocess.run(["hp2xx", "-m", "png", "-f", png, name], cwd=folder, capture_output=True, text=True)
    report = done.stdout + done.stderr
    check(done.returncode == 0, f"hp2xx reads {name}: {report}")
    check("HPGL command(s) ignored: 0" in report, f"hp2xx takes every command of {name}: {report}")
    size = subprocess.run(["identify", "-format", "%w %h", os.path.join(folder, png)], capture_output=True,
                          text=True, check=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    rgb = subprocess.run(["convert", os.path.join(folder, png), "-depth", "8", "rgb:-"], capture_output=True,
                         check=True).stdout
    shutil.copy(os.path.join(folder, png), os.path.join(walk.out, f"hp2xx-{name}.png"))
    return ink_of(rgb, width, height, (0, 0, width, height))


def compare(walk, doc, name, plot):
    # The pointer leaves the view: its cross is no part of the drawing.
    walk.move(doc.window.x + doc.window.width + 40, doc.window.y + 40)
    walk.settle(0.5)
    shot = walk.shot(f"{name}-view")
    view = ink_of(shot.data, shot.width, shot.height, doc.view_rect)
    check(len(view) > 200, f"the {name} view shows the room")
    plot_ink = laid_on(plotted(walk, plot), view)
    shown, drawn = covered(view, plot_ink, 4), covered(plot_ink, view, 4)
    walk.note(f"{name}: {shown:.3f} of the screen's ink is plotted, {drawn:.3f} of the plot's is on screen")
    check(shown > 0.9, f"the {name} plot holds what the screen shows ({shown:.3f})")
    check(drawn > 0.9, f"the {name} plot holds nothing the screen leaves out ({drawn:.3f})")


def body(walk):
    check(shutil.which("hp2xx") is not None, "hp2xx is installed (scripts/install-deps)")
    doc, _, _ = room.start_with_room(walk)

    plan = walk.file("plan.HPGL2")
    export(walk, doc, EXPORT_FORMATS.index("HPGL/2"), plan)
    compare(walk, doc, "plan", plan)

    before = walk.shot("before-perspective")
    doc.menu("View", "Perspective")
    walk.wait_screen("perspective", lambda s: s.count_differing(before, doc.view_rect) > 500,
                     what="the perspective view")
    seen = walk.shot("perspective-all-lines")
    doc.menu("View", "Show Hidden Lines Removed")
    walk.wait_screen("hidden-lines-removed", lambda s: s.count_differing(seen, doc.view_rect) > 50,
                     what="the view with its hidden lines removed")
    hidden = walk.file("hidden.HPGL2")
    export(walk, doc, EXPORT_FORMATS.index("HPGL/2"), hidden)
    compare(walk, doc, "hidden", hidden)
    walk.check_alive("after the plots")


if __name__ == "__main__":
    sys.exit(run("export_plot_matches_view", body))
