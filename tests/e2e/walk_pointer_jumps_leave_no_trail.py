"""A segment's rubber band and the cross-hair follow the pointer in long jumps across the room, with the
OpenGL faces display and without it: at each jump they are drawn where the pointer is, and where they
lay the jump before the room shows again as it was, before the pointer stops. A move repaints only the
parts of the view the last and the new band and cross-hair cover, so a part left out would show here
as a line left behind."""

import sys

from kuvwalk import check, run
from kuvscreen import TOOL_BUTTONS, fingerprint, is_drawn, is_face
import kuvroom as room

RADIO = {"None": (15, 16), "Faces": (199, 16)}
JUMPS = ((0.85, 0.15), (0.2, 0.3), (0.75, 0.8), (0.45, 0.55), (0.9, 0.6))
# Pixels around the pointer and the band left out of a comparison: the cross-hair may snap a few
# pixels off the pointer.
NEAR = 12


def band_columns(start, end, top, bottom):
    """The columns the band from start to end covers between rows top and bottom."""
    if start[1] == end[1]:
        return min(start[0], end[0]), max(start[0], end[0])
    xs = [start[0] + (end[0] - start[0]) * (y - start[1]) / (end[1] - start[1]) for y in (top, bottom)]
    return int(min(xs)), int(max(xs)) + 1


def band_rows(start, end, left, right):
    """The rows the band from start to end covers between columns left and right."""
    return band_columns((start[1], start[0]), (end[1], end[0]), left, right)


def body(walk):
    doc, tools, walls = room.start_with_room(walk)
    view = doc.view_rect
    walk.click(tools.x + 20, tools.y + 20)
    doc.menu("Window", "OpenGL Palette")
    palette = walk.wait_window("^OpenGL display$")
    walk._xdotool("windowmove", palette.id, "1290", "24")
    palette = walk.wait_for(lambda: (lambda w: w if w and w.x >= 1280 else None)(walk.find_window_by_id(palette.id)),
                            20, "the OpenGL palette moved aside")
    corner = doc.view_point(0.02, 0.98)
    picture = (corner[0] + 4, view[1] + 2, view[2] - 2, corner[1] - 4)

    def steady(name):
        """The view once two looks in a row agree, the pointer in the view's corner."""
        walk.move(*corner)
        last = [None]

        def same(shot):
            now = fingerprint(shot, picture)
            agreed = now == last[0]
            last[0] = now
            return agreed
        return walk.wait_screen(name, same, what="the view to settle")

    def crosshair_at(p):
        row = (p[0] + NEAR, p[1] - 8, view[2] - 4, p[1] + 9)
        column = (p[0] - 8, view[1] + 4, p[0] + 9, p[1] - NEAR)
        return lambda s: (s.count(row, is_drawn) >= row[2] - row[0] - 2
                          and s.count(column, is_drawn) >= column[3] - column[1] - 2)

    def jumps(mode, room_shot):
        x, y = TOOL_BUTTONS["segment"]
        walk.click(tools.x + x + 16, tools.y + y + 16)
        start = doc.view_point(0.1, 0.9)
        walk.click(*start)
        last = None
        for i, (fx, fy) in enumerate(JUMPS):
            p = doc.view_point(fx, fy)
            walk.move(*p)
            shot = walk.wait_screen(f"{mode}-{i}-jump", crosshair_at(p), 30,
                                    f"the cross-hair at the pointer after jump {i} ({mode})")
            if last is not None:
                # Where the last cross-hair's row lay, away from the new cross-hair and the band.
                top, bottom = last[1] - 9, last[1] + 10
                b0, b1 = band_columns(start, p, top, bottom)
                left_out = [(p[0] - NEAR, p[0] + NEAR), (b0 - NEAR, b1 + NEAR)]
                row_trail = sum(shot.count_differing(room_shot, (x0, top, x1, bottom))
                                for x0, x1 in spans(picture[0], picture[2], left_out))
                # And its column, away from the new row and the band.
                left, right = last[0] - 9, last[0] + 10
                r0, r1 = band_rows(start, p, left, right)
                left_out = [(p[1] - NEAR, p[1] + NEAR), (r0 - NEAR, r1 + NEAR)]
                column_trail = sum(shot.count_differing(room_shot, (left, y0, right, y1))
                                   for y0, y1 in spans(picture[1], picture[3], left_out))
                check(row_trail + column_trail < 10,
                      f"after jump {i} ({mode}) the room shows again where the cross-hair lay "
                      f"({row_trail} pixels of its row, {column_trail} of its column differ, see {mode}-{i}-jump)")
            last = p
        walk.key("Escape")
        after = steady(f"{mode}-after")
        trail = after.count_differing(room_shot, picture)
        check(trail < 10, f"once the pointer rests, the {mode} view is the room as before the jumps "
                          f"({trail} pixels differ, {mode}-room vs {mode}-after)")
        walk.click(tools.x + 20, tools.y + 20)

    # Faces first: the move copies back and reads only bands of the kept frame.
    walk.click(palette.x + RADIO["Faces"][0], palette.y + RADIO["Faces"][1])
    walk.click(*doc.view_point(0.95, 0.05))
    walk.wait_screen("faces-shown", lambda s: s.count(room.band(walls[0]), is_face) > 20,
                     what="the walls' faces in the OpenGL display")
    jumps("faces", steady("faces-room"))
    walk.click(palette.x + RADIO["None"][0], palette.y + RADIO["None"][1])
    walk.click(*doc.view_point(0.95, 0.05))
    walk.wait_screen("plain-shown", lambda s: s.count(room.band(walls[0]), is_drawn) > 5,
                     what="the room drawn without OpenGL")
    jumps("plain", steady("plain-room"))
    walk.check_alive("end")


def spans(low, high, left_out):
    """The parts of [low, high) outside every interval of left_out."""
    cuts = sorted((max(low, a), min(high, b)) for a, b in left_out if b > low and a < high)
    at = low
    for a, b in cuts:
        if a > at:
            yield at, a
        at = max(at, b)
    if at < high:
        yield at, high


if __name__ == "__main__":
    sys.exit(run("pointer_jumps_leave_no_trail", body))
