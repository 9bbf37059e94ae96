#!/usr/bin/env python3
"""Makes the keyboard-shortcut sheet, a PDF, from sheet.txt and the menu bar resource.

  make_sheet.py OUT.pdf            writes the sheet
  make_sheet.py --check OUT.pdf    fails when OUT.pdf is not what this script makes now
The PDF is written byte for byte the same from the same sources: no dates, no random identifiers.
"""
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
PAGE_W, PAGE_H = 595, 842
MARGIN = 56
LEADING = 14
KEY_COLUMN = 170


def menu_entries():
    """(key text, item text) of every menu item that has a Command key."""
    entries = []
    menu = None
    for line in (HERE.parent / "menus" / "128.txt").read_text().splitlines():
        line = line.strip()
        if not line or line.startswith("//") or line == "-":
            continue
        if line.startswith("menu "):
            menu = line.split('"')[1]
            continue
        parts = line.split('"')
        if len(parts) < 3:
            continue
        text = parts[1]
        rest = parts[2].split()
        if not rest:
            continue
        key = rest[0]
        modifiers = rest[1].split(",") if len(rest) > 1 else []
        if "single" in modifiers:
            continue  # a key typed alone, listed with the drawing view's keys above
        names = ["Ctrl"] + [{"shift": "Shift", "option": "Alt", "control": "Meta"}[m] for m in modifiers]
        entries.append(("+".join(names + [key.upper()]), "%s: %s" % (menu, text.rstrip("."))))
    return entries


def sections():
    result = []
    for line in (HERE / "sheet.txt").read_text().splitlines():
        if not line or line.startswith("#"):
            continue
        if line.startswith("= "):
            result.append((line[2:], []))
        else:
            key, action = line.split("\t", 1)
            result[-1][1].append((key, action))
    result.append(("Menu commands", menu_entries()))
    return result


def escape(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


def pages():
    """The content streams, one per page."""
    streams, ops = [], []
    y = PAGE_H - MARGIN

    def text(x, size, font, s):
        ops.append("BT /%s %d Tf %d %d Td (%s) Tj ET" % (font, size, x, y, escape(s)))

    def new_page():
        nonlocal ops, y
        if ops:
            streams.append("\n".join(ops))
        ops, y = [], PAGE_H - MARGIN

    text(MARGIN, 18, "F2", "KuV keyboard shortcuts")
    y -= 2 * LEADING
    for title, rows in sections():
        if y < MARGIN + 3 * LEADING:
            new_page()
        text(MARGIN, 12, "F2", title)
        y -= LEADING + 4
        for key, action in rows:
            if y < MARGIN:
                new_page()
            text(MARGIN, 10, "F2", key)
            text(MARGIN + KEY_COLUMN, 10, "F1", action)
            y -= LEADING
        y -= LEADING
    new_page()
    return streams


def pdf():
    streams = pages()
    objects = ["<< /Type /Catalog /Pages 2 0 R >>", None,
               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
               "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>"]
    kids = []
    for content in streams:
        data = content.encode("latin-1")
        objects.append("<< /Length %d >>\nstream\n%s\nendstream" % (len(data), content))
        content_id = len(objects)
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Contents %d 0 R "
                       "/Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> >>" % (PAGE_W, PAGE_H, content_id))
        kids.append("%d 0 R" % len(objects))
    objects[1] = "<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join(kids), len(kids))
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += ("%d 0 obj\n%s\nendobj\n" % (number, body)).encode("latin-1")
    xref = len(out)
    out += ("xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)).encode("latin-1")
    for offset in offsets:
        out += ("%010d 00000 n \n" % offset).encode("latin-1")
    out += ("trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)).encode("latin-1")
    return bytes(out)


if __name__ == "__main__":
    if sys.argv[1] == "--check":
        made = pdf()
        if pathlib.Path(sys.argv[2]).read_bytes() != made:
            sys.exit("%s is out of date: run resources/shortcuts/make_sheet.py %s" % (sys.argv[2], sys.argv[2]))
    else:
        pathlib.Path(sys.argv[1]).write_bytes(pdf())
