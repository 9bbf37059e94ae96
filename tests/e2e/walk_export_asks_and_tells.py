"""File > Export... asks before it replaces a file and tells why it could not write one. A name typed
without its suffix, whose suffixed file is there, brings the question whether to replace that file:
No keeps its bytes, Yes writes the export over it. An export into a folder that is not there shows
one error alert whose words name the file and the reason, and writes nothing."""

import ctypes
import os
import re
import sys
import time

from kuvwalk import WalkFailure, check, run
from kuvscreen import DocumentWindow, export_save_dialog, EXPORT_FORMATS

PALETTES = ("Tools", "Coordinates", "Working plane")
# The export formats in the order the export dialog's pop-up lists them.
HPGL = EXPORT_FORMATS.index("HPGL/2")
OLD = b"OLD PLOT\n"


def new_windows(walk, before):
    """Windows that were not there before, titled or not (alerts carry no title), palettes aside."""
    return [w for w in walk.windows(untitled=True) if w.id not in before and w.title not in PALETTES]


def is_alert_red(rgb):
    """A pixel of the round red sign of an error alert."""
    r, g, b = rgb
    return r > 180 and g < 90 and b < 90


def clipboard_text(display, timeout=20.0):
    """The text of the X clipboard, asked of its owner as any program asks for a paste."""
    x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
        [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XConvertSelection.argtypes = [ctypes.c_void_p] + [ctypes.c_ulong] * 5
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                       ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                       ctypes.POINTER(ctypes.c_void_p)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    d = x11.XOpenDisplay(display.encode())
    check(d, f"the walk could not reach the X server {display}")
    try:
        window = x11.XCreateSimpleWindow(d, x11.XDefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0)
        clipboard = x11.XInternAtom(d, b"CLIPBOARD", 0)
        utf8 = x11.XInternAtom(d, b"UTF8_STRING", 0)
        prop = x11.XInternAtom(d, b"KUV_WALK_PASTE", 0)
        x11.XConvertSelection(d, clipboard, utf8, prop, window, 0)
        x11.XFlush(d)
        event = (ctypes.c_long * 24)()
        selection_notify = 31
        deadline = time.monotonic() + timeout
        while True:
            while x11.XPending(d):
                x11.XNextEvent(d, event)
                if event[0] & 0xFFFFFFFF == selection_notify:
                    # XSelectionEvent: type, serial, send_event, display, requestor, selection,
                    # target, property: a property of 0 means the owner had no text.
                    if event[7] == 0:
                        return ""
                    kind, fmt = ctypes.c_ulong(), ctypes.c_int()
                    count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
                    x11.XGetWindowProperty(d, window, prop, 0, 1 << 20, 1, 0, ctypes.byref(kind),
                                           ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                                           ctypes.byref(data))
                    if not data.value:
                        return ""
                    text = ctypes.string_at(data.value, count.value).decode("utf-8", "replace")
                    x11.XFree(data)
                    return text
            if time.monotonic() > deadline:
                raise WalkFailure("the clipboard's owner did not answer")
            time.sleep(0.05)
    finally:
        x11.XCloseDisplay(d)


def words_at(shot, window):
    """A dark pixel of the words of an alert, right of its sign and above its button; None when
    none is drawn."""
    left, top, right, bottom = window.x + 60, window.y + 8, window.x + window.width - 8, window.y + window.height - 48
    return next(((x, y) for y in range(top, bottom) for x in range(left, right) if max(shot.pixel(x, y)) < 100), None)


def copied_text(walk, window, shot):
    """The words of an error alert, copied as a person copies them: a click on the words, Ctrl+A and
    Ctrl+C (what the clipboard held before is not taken for them)."""
    ink = words_at(shot, window)
    check(ink is not None, "the alert shows words")
    before = clipboard_text(walk.display)
    walk.click(*ink)
    walk.key("ctrl+a")
    walk.key("ctrl+c")
    return walk.wait_for(lambda: (lambda t: t if t and t != before else None)(clipboard_text(walk.display)), 30,
                         "the alert's words on the clipboard")


def is_warning_yellow(rgb):
    """A pixel of the yellow sign of a warning."""
    r, g, b = rgb
    return r > 200 and g > 160 and b < 90


def files(walk):
    return sorted(os.listdir(walk.files))


def replace_question(walk, doc, answer, tag):
    """Exports to "exists2" typed without its suffix while exists2.HPGL2 is there; answers the
    question with answer ("n" or "y" with Alt); returns the save dialog."""
    before = {w.id for w in walk.windows(untitled=True)}
    save = export_save_dialog(walk, doc, HPGL)
    walk.type(walk.file("exists2"))
    walk.key("Return")
    question = walk.wait_for(lambda: next((w for w in new_windows(walk, before) if w.id != save.id), None), 60,
                             "a question before the existing exists2.HPGL2 is replaced")
    walk.wait_screen(f"{tag}-question", lambda shot: shot.count(question.rect, is_warning_yellow) > 40, 60,
                     "the question, a warning, drawn")
    check(open(walk.file("exists2.HPGL2"), "rb").read() == OLD, "nothing is written before the answer")
    walk.activate(question)
    walk.key(f"alt+{answer}")
    walk.wait_closed(question, 30)
    return save


def body(walk):
    walk.start()
    doc = DocumentWindow(walk, walk.wait_window("^Plan"))
    walk.settle(2.0)
    target = walk.file("exists2.HPGL2")
    with open(target, "wb") as f:
        f.write(OLD)

    # No: the file stays as it was, and the save dialog is there to choose another name.
    save = replace_question(walk, doc, "n", "01-no")
    check(walk.find_window_by_id(save.id) is not None, "after No the save dialog is still there")
    walk.activate(save)
    walk.key("Escape")
    walk.wait_closed(save, 30)
    walk.settle(2.0)
    walk.shot("02-no-written")
    check(open(target, "rb").read() == OLD, "after No the existing file keeps its bytes")
    check(files(walk) == ["exists2.HPGL2"], f"nothing else was written: {files(walk)}")

    # Yes: the export is written over it.
    save = replace_question(walk, doc, "y", "03-yes")
    walk.wait_closed(save, 30)
    walk.wait_for(lambda: open(target, "rb").read() != OLD, 60, "the plot written over exists2.HPGL2")
    walk.settle(1.0)
    walk.shot("04-yes-written")
    check(files(walk) == ["exists2.HPGL2"], f"the plot went to exists2.HPGL2 only: {files(walk)}")
    walk.check_alive("after the replaced plot")

    # A folder that is not there: one error alert, in words naming the file and the reason.
    before = {w.id for w in walk.windows(untitled=True)}
    save = export_save_dialog(walk, doc, HPGL)
    walk.type(walk.file("missing/dir/plot"))
    walk.key("Return")
    walk.wait_closed(save, 30)
    alert = walk.wait_for(lambda: next(iter(new_windows(walk, before)), None), 60, "an alert about the export")
    shot = walk.wait_screen("05-missing-folder", lambda shot: shot.count(alert.rect, is_alert_red) > 40 and
                            words_at(shot, alert) is not None, 60, "an error alert, its words drawn")
    walk.settle(1.0)
    others = new_windows(walk, before)
    check(len(others) == 1, f"one alert and nothing else: {others}")
    text = copied_text(walk, alert, shot)
    walk.note(f"alert: {text!r}")
    check(re.search(r'"plot\.HPGL2" could not be exported', text), f"the alert names the file: {text!r}")
    check("folder it was to be saved in does not exist" in text, f"the alert tells the reason: {text!r}")
    walk.key("Return")
    walk.wait_closed(alert, 30)
    walk.settle(1.0)
    check(not new_windows(walk, before), f"no second alert: {new_windows(walk, before)}")
    check(not os.path.exists(walk.file("missing")), "no folder was made")
    check(files(walk) == ["exists2.HPGL2"], f"nothing else was written: {files(walk)}")
    walk.check_alive("after the failed export")
    walk.key("ctrl+q")
    check(walk.wait_exit() == 0, "the program quits")


if __name__ == "__main__":
    sys.exit(run("export_asks_and_tells", body))
