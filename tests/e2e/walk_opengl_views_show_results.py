"""The room seen through the OpenGL display, as a person works with it: View > Hidden Lines and
View > Section show the hidden-line picture and the section, the same as with the OpenGL display
off, and the picture stays while the pointer moves over it; the Zoom Window rectangle follows a
held drag; the cross-hair and a segment's rubber band are thin lines, the band in the cross-hair's
black rather than the walls' green."""

import sys

from kuvwalk import check, run
from kuvscreen import TOOL_BUTTONS, fingerprint, fingerprints_differ, is_drawn, is_face, is_wall
import kuvroom as room

# The OpenGL palette's radio buttons, inside the palette.
RADIO = {"None": (15, 16), "Faces": (199, 16)}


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
    # Right of and above the pointer's corner: the cross-hair's two lines stay out of it.
    picture = (corner[0] + 4, view[1] + 2, view[2] - 2, corner[1] - 4)

    def steady(name):
        """The view's picture once two looks in a row agree, the pointer in the view's corner."""
        walk.move(*corner)
        last = [None]

        def same(shot):
            now = fingerprint(shot, picture)
            agreed = now == last[0]
            last[0] = now
            return agreed
        shot = walk.wait_screen(name, same, what="the view to settle")
        return last[0], shot

    def changed(name, before, what):
        walk.move(*corner)
        walk.wait_screen(name, lambda s: fingerprints_differ(fingerprint(s, picture), before), 120, what)
        return steady(name)

    def display(mode):
        walk.click(palette.x + RADIO[mode][0], palette.y + RADIO[mode][1])
        walk.click(*doc.view_point(0.95, 0.05))

    # Without OpenGL: the hidden-line picture of the parallel view, to compare with.
    doc.menu("View", "Parallel View")
    plain, _ = steady("00-parallel")
    doc.menu("View", "Hidden Lines")
    hidden, _ = changed("01-hidden-lines", plain, "the hidden-line picture without OpenGL")
    doc.menu("View", "Section")
    section, _ = changed("02-section", hidden, "the section without OpenGL")
    doc.menu("View", "Plan")

    # With OpenGL faces: the same hidden-line picture replaces the faces, and stays under the pointer.
    display("Faces")
    walk.wait_screen("03-plan-faces", lambda s: s.count(room.band(walls[0]), is_face) > 20,
                     what="the walls' faces in the OpenGL display")
    doc.menu("View", "Parallel View")
    faces, _ = changed("04-parallel-faces", plain, "the parallel view in faces")
    doc.menu("View", "Hidden Lines")
    hidden_gl, _ = changed("05-hidden-lines-faces", faces, "the hidden-line picture over the OpenGL display")
    check(not fingerprints_differ(hidden_gl, hidden),
          "with OpenGL on, View > Hidden Lines shows the picture it shows with OpenGL off (05 vs 01)")
    for fx, fy in ((0.5, 0.5), (0.3, 0.7), (0.8, 0.3)):
        walk.move(*doc.view_point(fx, fy))
    after, _ = steady("06-hidden-after-moves")
    check(not fingerprints_differ(after, hidden_gl), "the hidden-line picture stays while the pointer moves (06)")
    doc.menu("View", "Section")
    section_gl, _ = changed("07-section-faces", hidden_gl, "the section over the OpenGL display")
    check(not fingerprints_differ(section_gl, section),
          "with OpenGL on, View > Section shows the section it shows with OpenGL off (07 vs 02)")
    doc.menu("View", "Plan")
    walk.wait_screen("08-plan-faces", lambda s: s.count(room.band(walls[0]), is_face) > 20,
                     what="the faces again in the plan")
    plan, plan_shot = steady("08-plan-faces")
    # The cross-hair drawn over the kept faces leaves no trail once the pointer is back in its corner:
    # a one-pixel line left behind would hardly move a fingerprint, so the pixels are compared.
    for fx, fy in ((0.5, 0.5), (0.3, 0.7), (0.8, 0.3)):
        walk.move(*doc.view_point(fx, fy))
    _, after_shot = steady("08b-plan-faces-after-moves")
    trail = sum(1 for (_, _, p), (_, _, q) in zip(plan_shot.region(picture), after_shot.region(picture)) if p != q)
    check(trail < 20, f"the faces show no cross-hair trail after the pointer moved ({trail} pixels changed, 08 vs 08b)")

    # The Zoom Window rectangle follows a held drag, and the zoom happens on release.
    doc.menu("View", "Zoom Window")
    a, b = doc.view_point(0.1, 0.1), doc.view_point(0.6, 0.6)
    walk._xdotool("mousemove", "--sync", str(a[0]), str(a[1]))
    walk._xdotool("mousedown", "1")
    for i in range(1, 9):
        walk._xdotool("mousemove", "--sync", str(a[0] + (b[0] - a[0]) * i // 8), str(a[1] + (b[1] - a[1]) * i // 8))
    top_edge = (a[0] + 20, a[1] - 1, b[0] - 20, a[1] + 2)
    left_edge = (a[0] - 1, a[1] + 15, a[0] + 2, a[1] + 60)
    walk.wait_screen("09-zoom-window-held",
                     lambda s: s.count(top_edge, is_drawn) > (top_edge[2] - top_edge[0]) * 0.8
                     and s.count(left_edge, is_drawn) > 40,
                     what="the Zoom Window rectangle during the drag")
    walk._xdotool("mouseup", "1")
    changed("10-zoomed", plan, "the zoom on release")
    doc.menu("View", "Previous Zoom")
    walk.wait_screen("11-previous-zoom", lambda s: s.count(room.band(walls[0]), is_face) > 20,
                     what="the plan back at its zoom")

    # A segment's rubber band and the cross-hair: thin, the band in the cross-hair's colour.
    x, y = TOOL_BUTTONS["segment"]
    walk.click(tools.x + x + 16, tools.y + y + 16)
    start, end = doc.view_point(0.1, 0.9), doc.view_point(0.88, 0.12)
    walk.click(*start)
    walk.move(*end)
    # Sample the band a little way from its start, outside the room, and the cross-hair's lines beyond
    # the band's end.
    sx = start[0] + (end[0] - start[0]) // 8
    band_box = (sx, min(start[1], end[1]) + 2, sx + 1, max(start[1], end[1]) - 2)
    row_box = (end[0] + 8, end[1] - 8, view[2] - 4, end[1] + 9)
    column_box = (end[0] - 8, view[1] + 4, end[0] + 9, end[1] - 8)

    def feedback_shown(shot):
        return (shot.count(band_box, is_drawn) > 0 and shot.count(row_box, is_drawn) >= row_box[2] - row_box[0] - 2
                and shot.count(column_box, is_drawn) >= column_box[3] - column_box[1] - 2)
    shot = walk.wait_screen("12-segment-band", feedback_shown, what="the band and the cross-hair")
    band_pixels = [rgb for _, _, rgb in shot.region(band_box) if is_drawn(rgb)]
    check(len(band_pixels) <= 3, f"the rubber band is a thin line ({len(band_pixels)} pixels across, see 12)")
    check(not any(is_wall(rgb) for rgb in band_pixels) and all(max(rgb) < 120 for rgb in band_pixels),
          f"the rubber band is drawn in the cross-hair's black, not the walls' green ({band_pixels}, see 12)")
    rows = {y for x, y, rgb in shot.region(row_box) if is_drawn(rgb)}
    columns = {x for x, y, rgb in shot.region(column_box) if is_drawn(rgb)}
    check(len(rows) <= 2 and len(columns) <= 2,
          f"the cross-hair's lines are thin ({len(rows)} rows, {len(columns)} columns, see 12)")
    walk.key("Escape")
    walk.check_alive("end")


if __name__ == "__main__":
    sys.exit(run("opengl_views_show_results", body))
