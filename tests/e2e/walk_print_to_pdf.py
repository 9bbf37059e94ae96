"""File > Print... on a machine without a printer: the print dialog offers a PDF file, and the file
it writes holds one page with the room's four walls where they stand on the sheet, nothing inside
the room, and the program goes on."""

import glob
import os
import re
import subprocess
import sys

from kuvwalk import check, run
from kuvscreen import DocumentWindow, menu_bar

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "..", "fixtures", "kuvdoc", "room-four-walls.hex")
PRINT_COMMAND = 177


def hex_fixture_bytes(path):
    """The bytes of a hex fixture: two-digit hex bytes, XX*N for N copies, '#' to the end of a line a note."""
    data = bytearray()
    with open(path) as f:
        for line in f:
            for token in line.split("#", 1)[0].split():
                value, _, count = token.partition("*")
                data += bytes([int(value, 16)]) * (int(count) if count else 1)
    return bytes(data)


def menu_command(title, label):
    for menu_title, items in menu_bar():
        for command, item_label in items:
            if menu_title == title and item_label == label:
                return command
    return None


def printed_page(pdf, folder):
    """The page count, the page's size in millimetres and its pixels in grey at 100 dots an inch."""
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
    pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    size = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", info, re.M)
    stem = os.path.join(folder, "printed-page")
    subprocess.run(["pdftoppm", "-r", "100", "-gray", "-singlefile", pdf, stem], check=True)
    with open(stem + ".pgm", "rb") as f:
        raw = f.read()
    fields = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", raw)
    width, height = int(fields.group(1)), int(fields.group(2))
    grey = raw[fields.end():fields.end() + width * height]
    return pages, float(size.group(1)) * 25.4 / 72, float(size.group(2)) * 25.4 / 72, (width, height, grey)


def ink_near(picture, fx, fy, reach=6):
    width, height, grey = picture
    cx, cy = round(fx * width), round(fy * height)
    return any(grey[y * width + x] < 200
               for y in range(max(cy - reach, 0), min(cy + reach + 1, height))
               for x in range(max(cx - reach, 0), min(cx + reach + 1, width)))


def sheet_place(width_mm, height_mm):
    """Where a point of the room, in metres from its centre, lies on the sheet (as fractions of its
    width and height) at 1:100, a metre being 10 mm of paper, the room centred on the sheet."""
    return lambda x_m, y_m: (0.5 + x_m * 10 / width_mm, 0.5 - y_m * 10 / height_mm)


def check_room_centred(picture, width_mm, height_mm, where=""):
    """The room of four walls, 10 m by 8 m, printed at 1:100 around the sheet's centre: ink on each
    wall, none inside the room."""
    at = sheet_place(width_mm, height_mm)
    for name, x_m, y_m in [("south wall", 0, -3.9), ("north wall", 0, 3.9), ("west wall", -4.9, 0),
                           ("east wall", 4.9, 0)]:
        check(ink_near(picture, *at(x_m, y_m)), f"the printed page shows the {name}{where}")
    check(not ink_near(picture, *at(0, 0)), "the printed page is blank inside the room")


def body(walk):
    # A File > Print... that no longer sends the print command is a broken menu, not a walk to skip.
    check(menu_command("File", "Print...") == PRINT_COMMAND,
          "File > Print... sends the print command 177 (resources/menus/128.txt)")
    room = walk.file("room.kf01")
    with open(room, "wb") as f:
        f.write(hex_fixture_bytes(FIXTURE))
    walk.start(room)
    doc = DocumentWindow(walk, walk.wait_window("^room"))
    walk.shot("01-room")

    doc.menu("File", "Print...")
    dialog = walk.wait_window("^Print")
    walk.shot("02-print-dialog")
    # Without a printer the dialog's printer is a PDF file, named after the document's folder.
    walk.key("Return")
    walk.wait_no_window(f"^{re.escape(dialog.title)}$")
    walk.wait_for(lambda: glob.glob(os.path.join(walk.files, "*.pdf")), 60, "the PDF file")
    pdf = glob.glob(os.path.join(walk.files, "*.pdf"))[0]
    walk.wait_for(lambda: os.path.getsize(pdf) > 0, 30, "the PDF file written")
    walk.check_alive("after printing")
    walk.shot("03-printed")

    pages, width_mm, height_mm, picture = printed_page(pdf, walk.out)
    check(pages == 1, f"the room fills one sheet, the PDF has {pages} pages")

    check_room_centred(picture, width_mm, height_mm)

    walk.key("ctrl+q")
    check(walk.wait_exit() == 0, "the program quits cleanly after printing")


if __name__ == "__main__":
    sys.exit(run("print_to_pdf", body))
