"""A person opens the program and leaves it alone: with one document open and nothing changing, the
program takes almost no processor time and the screen stays as it is. The idle work still runs
when it has something to do: holding Alt (Option) shows the alternate pictures of the tool
palette's buttons, and letting it go (and moving the pointer, which tells the program of it) brings
the normal ones back.

The processor time is the program's own, read from /proc/PID/stat over 10 s. The threshold, half a
percent of one processor, is the one asked of the optimised program; the sanitizer build this walk
runs measures the same near-zero figure once the program sleeps (before, when the idle timer woke
60 times a second, both builds measured 2.5 to 3.5 %), so no allowance is made for it."""

import sys
import time

from kuvwalk import check, run
from kuvscreen import start_plan

MEASURED = 10.0
LIMIT = 0.005


def body(walk):
    doc, tools = start_plan(walk)
    walk.activate(doc.window)
    # The pointer rests on the desktop: nothing follows it.
    walk.move(1590, 990)
    walk.settle(2.0)
    before = walk.shot("01-left-alone")

    start = walk.cpu_seconds()
    began = time.monotonic()
    time.sleep(MEASURED)
    used = (walk.cpu_seconds() - start) / (time.monotonic() - began)
    walk.note(f"idle: {used:.2%} of a processor over {MEASURED:.0f} s")
    after = walk.shot("02-after-ten-seconds")
    check(used < LIMIT, f"the program takes {used:.2%} of a processor with nothing to do (at most {LIMIT:.1%})")
    screen = (0, 0, before.width, before.height)
    check(after.count_differing(before, screen) == 0,
          "the screen changed while nobody touched the program (see 01-left-alone.png and 02-after-ten-seconds.png)")

    palette = (tools.x, tools.y, tools.x + tools.width, tools.y + tools.height)
    walk._xdotool("keydown", "alt")
    try:
        walk.wait_screen("03-alt-held", lambda s: s.count_differing(before, palette) > 40,
                         what="the tool palette's buttons to show their alternate pictures while Alt is held")
    finally:
        walk._xdotool("keyup", "alt")
    # The window system tells the program of the modifiers with the next event it sends it.
    walk.move(*doc.view_point(0.05, 0.95))
    walk.wait_screen("04-alt-let-go", lambda s: s.count_differing(before, palette) == 0,
                     what="the tool palette's normal pictures back once Alt is let go")
    walk.check_alive("after idling")


if __name__ == "__main__":
    sys.exit(run("idle_costs_nothing", body))
