#!/usr/bin/env python3
"""The program printing from its command line with no screen: --print FILE --output OUT.pdf writes a
PDF of one page that shows the document's walls where they stand; with neither a printer nor an output
file it says so in one line on stderr and exits non-zero at once.

Usage: print_command_line.py PROGRAM FIXTURE.hex WORKFOLDER
"""
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

TIMEOUT = 120


def hex_fixture_bytes(path):
    """The bytes of a hex fixture: two-digit hex bytes, XX*N for N copies, '#' to the end of a line a note."""
    data = bytearray()
    for line in Path(path).read_text().splitlines():
        for token in line.split("#", 1)[0].split():
            value, _, count = token.partition("*")
            data += bytes([int(value, 16)]) * (int(count) if count else 1)
    return bytes(data)


def run(program, arguments, folder):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=str(folder / "home"),
               XDG_CONFIG_HOME=str(folder / "home/config"), XDG_DATA_HOME=str(folder / "home/data"),
               XDG_CACHE_HOME=str(folder / "home/cache"), XDG_RUNTIME_DIR=str(folder / "runtime"))
    return subprocess.run([program] + arguments, env=env, capture_output=True, text=True, timeout=TIMEOUT)


def read_pgm(path):
    """Width, height and grey values of a binary PGM file."""
    raw = Path(path).read_bytes()
    fields = re.match(rb"P5\s+(\d+)\s+(\d+)\s+(\d+)\s", raw)
    width, height = int(fields.group(1)), int(fields.group(2))
    return width, height, raw[fields.end():fields.end() + width * height]


def dark_near(picture, fx, fy, reach):
    width, height, grey = picture
    cx, cy = round(fx * width), round(fy * height)
    return any(grey[y * width + x] < 200
               for y in range(max(cy - reach, 0), min(cy + reach + 1, height))
               for x in range(max(cx - reach, 0), min(cx + reach + 1, width)))


def page_size_mm(pdf):
    info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True, check=True).stdout
    pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    size = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", info, re.M)
    return pages, float(size.group(1)) * 25.4 / 72, float(size.group(2)) * 25.4 / 72


def system_has_printers():
    lpstat = shutil.which("lpstat")
    if lpstat is None:
        return False
    listed = subprocess.run([lpstat, "-p"], capture_output=True, text=True)
    return listed.returncode == 0 and "printer" in listed.stdout


def main():
    program, fixture, folder = sys.argv[1], sys.argv[2], Path(sys.argv[3])
    shutil.rmtree(folder, ignore_errors=True)
    (folder / "home").mkdir(parents=True)
    (folder / "runtime").mkdir(mode=0o700)
    document = folder / "room.kf01"
    document.write_bytes(hex_fixture_bytes(fixture))
    failures = []

    pdf = folder / "room.pdf"
    printed = run(program, ["--print", str(document), "--output", str(pdf)], folder)
    if printed.returncode != 0 or not pdf.exists():
        failures.append(f"--print --output: exit {printed.returncode}, stderr {printed.stderr!r}")
    else:
        pages, width_mm, height_mm = page_size_mm(pdf)
        if pages != 1:
            failures.append(f"{pages} pages, not 1")
        subprocess.run(["pdftoppm", "-r", "100", "-gray", "-singlefile", str(pdf), str(folder / "page")], check=True)
        picture = read_pgm(folder / "page.pgm")
        # At 1:100 a metre of the model is 10 mm of paper, from the page's centre (the print origin).
        def at(x_m, y_m):
            return 0.5 + x_m * 10 / width_mm, 0.5 - y_m * 10 / height_mm
        reach = 6  # pixels at 100 dpi: 1.5 mm, the wall's 2 mm thickness around its middle line
        for name, x_m, y_m in [("south wall", 0, -3.9), ("north wall", 0, 3.9), ("west wall", -4.9, 0),
                               ("east wall", 4.9, 0), ("south-west corner", -4.9, -3.9)]:
            if not dark_near(picture, *at(x_m, y_m), reach):
                failures.append(f"no ink at the {name}")
        for name, x_m, y_m in [("middle of the room", 0, 0), ("outside the room", 7, 6)]:
            if dark_near(picture, *at(x_m, y_m), reach):
                failures.append(f"ink in the {name}")

    if system_has_printers():
        print("this machine has printers: printing without --output is not tried")
    else:
        refused = run(program, ["--print", str(document)], folder)
        lines = refused.stderr.strip().splitlines()
        if refused.returncode == 0:
            failures.append("--print without a printer or an output file exits 0")
        if len(lines) != 1 or "--output" not in lines[0]:
            failures.append(f"--print without a printer or an output file says {refused.stderr!r}")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
