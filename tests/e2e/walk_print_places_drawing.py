"""File > Print... of a room whose corner stands at 20 m, 15 m from the origin: the printed page shows
the whole room centred on the sheet at the print scale of 1:100, with white margins around it; after
File > Page Setup... with A3 paper the next print is an A3 page, and the paper stays with the
document: saved, it is the paper the command line prints on."""

import glob
import os
import re
import struct
import sys
import time

from kuvwalk import check, run
from kuvscreen import DocumentWindow
from walk_print_to_pdf import check_room_centred, hex_fixture_bytes, ink_near, printed_page, sheet_place

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "..", "fixtures", "kuvdoc", "room-four-walls.hex")
# Where the room's centre lands: its corner at (20 m, 15 m), its size 10 m by 8 m.
SHIFT_X, SHIFT_Y = 2500000.0, 1900000.0
ROOM_X = (-500000.0, -480000.0, 480000.0, 500000.0)
ROOM_Y = (-400000.0, -380000.0, 380000.0, 400000.0)


def room_far_away():
    """The four-walls room moved by (25 m, 19 m): every x and y of its wall corners, which are all
    among the room's own eight values, moved in place."""
    data = hex_fixture_bytes(FIXTURE)
    for values, shift in ((ROOM_X, SHIFT_X), (ROOM_Y, SHIFT_Y)):
        for v in values:
            data = data.replace(struct.pack("<d", v), struct.pack("<d", v + shift))
    return data


def ink_in(picture, fx0, fx1, fy0, fy1):
    width, height, grey = picture
    for y in range(int(fy0 * height), int(fy1 * height)):
        row = grey[y * width + int(fx0 * width):y * width + int(fx1 * width)]
        if any(g < 200 for g in row):
            return True
    return False


def print_to_pdf(walk, doc, count):
    """File > Print..., accepted as the dialog offers it; the PDF file it writes."""
    before = set(glob.glob(os.path.join(walk.files, "*.pdf")))
    for pdf in before:
        os.remove(pdf)
    doc.menu("File", "Print...")
    dialog = walk.wait_window("^Print")
    walk.shot(f"{count:02d}-print-dialog")
    walk.key("Return")
    walk.wait_no_window(f"^{re.escape(dialog.title)}$")
    walk.wait_for(lambda: glob.glob(os.path.join(walk.files, "*.pdf")), 60, "the PDF file")
    pdf = glob.glob(os.path.join(walk.files, "*.pdf"))[0]
    walk.wait_for(lambda: os.path.getsize(pdf) > 0, 30, "the PDF file written")
    # The file is complete once its size stops changing.
    size = -1
    while size != os.path.getsize(pdf):
        size = os.path.getsize(pdf)
        time.sleep(0.5)
    walk.check_alive("after printing")
    return pdf


def body(walk):
    room = walk.file("room-far.kf01")
    with open(room, "wb") as f:
        f.write(room_far_away())
    walk.start(room)
    doc = DocumentWindow(walk, walk.wait_window("^room-far"))
    walk.shot("01-room")

    pdf = print_to_pdf(walk, doc, 2)
    pages, width_mm, height_mm, picture = printed_page(pdf, walk.out)
    os.replace(os.path.join(walk.out, "printed-page.pgm"), os.path.join(walk.out, "printed-first.pgm"))
    check(pages == 1, f"the room fills one sheet, the PDF has {pages} pages")

    # At 1:100 the 10 m by 8 m room is 100 mm by 80 mm of paper around the sheet's centre.
    check_room_centred(picture, width_mm, height_mm, " where it belongs")
    at = sheet_place(width_mm, height_mm)
    left, top = at(-5.5, 4.5)
    right, bottom = at(5.5, -4.5)
    for name, box in [("above", (0, 1, 0, top)), ("below", (0, 1, bottom, 1)), ("left of", (0, left, 0, 1)),
                      ("right of", (right, 1, 0, 1))]:
        check(not ink_in(picture, *box), f"a white margin {name} the room")

    # Page setup with A3 paper: the paper size field takes the typed name.
    doc.menu("File", "Page Setup...")
    setup = walk.wait_window("^Page Setup")
    walk.shot("03-page-setup")
    choose_a3(walk, setup)
    walk.shot("04-page-setup-a3")
    walk.key("Return")
    walk.wait_no_window(f"^{re.escape(setup.title)}$")

    pdf = print_to_pdf(walk, doc, 5)
    pages, width_mm, height_mm, picture = printed_page(pdf, walk.out)
    check(pages == 1, f"one A3 sheet, the PDF has {pages} pages")
    check(abs(width_mm - 297) < 2 and abs(height_mm - 420) < 2,
          f"the print after page setup is on A3, not {width_mm:.0f} x {height_mm:.0f} mm")
    check(ink_near(picture, 0.5 - 49 / width_mm, 0.5), "the room is centred on the A3 sheet")
    check(ink_near(picture, 0.5 + 49 / width_mm, 0.5), "the room is centred on the A3 sheet")

    # The paper is the document's: saved with it, it is the paper the command line prints on.
    saved = os.path.getmtime(room)
    walk.key("ctrl+s")
    walk.wait_for(lambda: os.path.getmtime(room) != saved, 30, "the document saved")
    walk.key("ctrl+q")
    check(walk.wait_exit() == 0, "the program quits cleanly after printing")
    out = walk.file("command-line.pdf")
    walk.start(extra_args=("--print", room, "--output", out))
    check(walk.wait_exit(120) == 0, "the command line prints the saved document")
    _, width_mm, height_mm, _ = printed_page(out, walk.out)
    check(abs(width_mm - 297) < 2 and abs(height_mm - 420) < 2,
          f"--print uses the document's A3 paper, not {width_mm:.0f} x {height_mm:.0f} mm")


def choose_a3(walk, setup):
    """The page setup dialog opens with its paper size list in focus: the list opened, from its
    first size, typing the name finds A3 (from the current size it would find the next "A3..." after
    it), and Return takes it."""
    walk.activate(setup)
    walk.key("alt+Down")
    walk.settle(0.5)
    walk.key("Home")
    walk.type("A3")
    walk.settle(0.5)
    walk.key("Return")
    walk.settle(0.5)


if __name__ == "__main__":
    sys.exit(run("print_places_drawing", body))
