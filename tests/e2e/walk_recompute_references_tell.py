"""Settings > Recompute Drawing References tells what it did. A layout shows a model's plan drawing:
chosen plainly, the command leaves that copied plan as it is and says so in an alert, naming it and
how to refill it; chosen with Alt held, it refills the plan and says how many in the status line,
with no alert; with the model's file gone, it keeps the plan as drawn before and names it in an
alert with the reason. The library palette the missing file opens leaves the menu bar free."""

import os
import sys

from kuvwalk import check, run
from kuvroom import parked, room_walls, walls_seen
from kuvscreen import DocumentWindow, menu_place
from walk_layout_paste_once import make_layout
from walk_opening_tools_in_plan import leave_alt_clicks_to_programs
from walk_every_window_reached import TITLE_BAR, framed, overlap


def close_alerts(walk, name, before=None, first_wait=8):
    """Waits for alerts the program shows, each one shot and closed with Return; answers the shots."""
    before = before if before is not None else {w.id for w in walk.windows(untitled=True) if w.width >= 700}
    alerts = []
    while True:
        try:
            alert = walk.wait_for(lambda: next((w for w in walk.windows(untitled=True)
                                                if w.id not in before and w.width < 700 and w.title in ("", "KuV")),
                                               None), first_wait if not alerts else 3, "an alert")
        except Exception:
            return alerts
        alerts.append(walk.shot(f"{name}-alert-{len(alerts) + 1}"))
        before.add(alert.id)
        walk.activate(alert)
        walk.key("Return")
        walk.wait_closed(alert, 30)


def body(walk):
    layout_file, _ = make_layout(walk)
    walk.start(layout_file)
    leave_alt_clicks_to_programs(walk)
    layout = DocumentWindow(walk, walk.wait_window("^sheet", 60))
    walls = room_walls(layout)
    parked(walk)
    walk.wait_screen("01-reopened", lambda s: all(walls_seen(s, walls)), 60, "the reopened layout's plan")

    def recompute(name, alt):
        """Chooses the command, with Alt held or not; answers the alerts it brought, each shot and
        closed, and a shot of the window after them."""
        walk.activate(layout.window)
        before = {w.id for w in walk.windows(untitled=True)}
        if alt:
            # Alt held from before the menu opens: pressed over an open menu it would close it.
            menu_index, item_index = menu_place("Settings", "Recompute Drawing References")
            walk._xdotool("keydown", "alt")
            walk.settle(0.5)
            row = layout.open_menu(menu_index)[item_index]
            walk.click(row.left + 12, row.middle)
            walk._xdotool("keyup", "alt")
        else:
            layout.menu("Settings", "Recompute Drawing References")
        alerts = close_alerts(walk, name, before)
        parked(walk)
        after = walk.wait_screen(name, lambda s: all(walls_seen(s, walls)), 30, "the plan still on the sheet")
        return alerts, after

    alerts, plain = recompute("02-plain", alt=False)
    check(len(alerts) == 1, f"the plain command names the copied plan it left as it was in one alert, not {len(alerts)}")

    alerts, forced = recompute("03-with-alt", alt=True)
    check(not alerts, "with Alt held every reference is refilled: no alert")
    check(forced.count_differing(plain, layout.status_rect) > 20, "the status line tells how many were recomputed")

    # The layout opened again once the model's file is gone: its library cannot be read, and the
    # plan shows as it was stored.
    walk.activate(layout.window)
    walk.key("ctrl+s")
    walk.settle(2.0)
    walk.key("ctrl+q")
    walk.wait_exit()
    os.rename(walk.file("model.kf01"), walk.file("model-moved.kf01"))
    walk.start(layout_file)
    told = close_alerts(walk, "04-opening-without-library", before=set(), first_wait=30)
    walk.note(f"{len(told)} alerts while the layout opened without its library")
    layout = DocumentWindow(walk, walk.wait_window("^sheet", 60))
    # The missing library opens the 2-D symbols palette to choose another, in a free place: never
    # over the document's title and menu bars nor on another palette.
    symbols_id = walk.wait_window("^2-D symbols$", 30).id
    symbols = framed(walk.wait_at_rest(symbols_id, "the 2-D symbols palette at rest"))
    shown = walk.find_window_by_id(layout.window.id)
    heading = (shown.x, shown.y - TITLE_BAR, shown.x + shown.width, shown.y + layout.menubar_height)
    walk.note(f"2-D symbols palette at {symbols}, the layout's title and menu bars at {heading}")
    for other in walk.windows():
        if other.id not in (shown.id, symbols_id):
            check(not overlap(symbols, framed(other)), f"the 2-D symbols palette opened over {other.title}")
    check(not overlap(symbols, heading), "the 2-D symbols palette opened over the layout's title or menu bar")
    parked(walk)
    walk.wait_screen("04-opened-without-library", lambda s: all(walls_seen(s, walls)), 60, "the stored plan")
    alerts, _ = recompute("05-library-gone", alt=True)
    check(len(alerts) == 1, "with its library's file gone the plan is left as it was, and one alert says so")
    walk.check_alive("after the recomputes")


if __name__ == "__main__":
    sys.exit(run("recompute_references_tell", body))
